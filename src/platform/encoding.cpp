#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// Converts with iconv, replacing each sequence that does not convert.
std::string Convert(const char* to, const char* from, std::string_view s, const char* repl, size_t nBadSkip, int* pnBad) {
    std::string out;
    if (pnBad) *pnBad = 0;
    if (s.empty()) return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        out.assign(s);
        return out;
    }
    out.reserve(s.size() * 2);
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    char buf[1024];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, size_t(o - buf));
        if (r != size_t(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace and step over the offending bytes.
        if (pnBad) ++*pnBad;
        out += repl;
        size_t step = nBadSkip ? nBadSkip : 1;
        if (nBadSkip == 0) {
            // UTF-8 input: skip the lead byte and its continuation bytes.
            step = 1;
            while (step < inLeft && (uint8_t(in[step]) & 0xC0) == 0x80) ++step;
        }
        if (step > inLeft) step = inLeft;
        in += step;
        inLeft -= step;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* o = buf;
    size_t oLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, size_t(o - buf));
    iconv_close(cd);
    return out;
}

// Code points of every CP932 character: 256 single bytes, then 256 trail bytes per lead byte.
// Built once with one iconv handle; about 50 KB.
class CodePointTable {
public:
    CodePointTable() : m_vCode(256 + 256 * 60, platform::CP932_DEFAULT_CHAR) {
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == iconv_t(-1)) {
            for (int b = 0; b < 0x80; ++b) m_vCode[size_t(b)] = char32_t(b);
            return;
        }
        for (int b = 0; b < 256; ++b) {
            if (!platform::IsSjisLead(uint8_t(b))) m_vCode[size_t(b)] = One(cd, char(b), 0, 1);
        }
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (!platform::IsSjisLead(uint8_t(lead))) continue;
            for (int trail = 0; trail < 256; ++trail) {
                if (platform::IsSjisTrail(uint8_t(trail)))
                    m_vCode[Index(uint8_t(lead), uint8_t(trail))] = One(cd, char(lead), char(trail), 2);
            }
        }
        iconv_close(cd);
    }
    char32_t Single(uint8_t b) const { return m_vCode[b]; }
    char32_t Double(uint8_t lead, uint8_t trail) const { return m_vCode[Index(lead, trail)]; }

private:
    // Lead bytes 0x81-0x9F and 0xE0-0xFC as 0-28 and 29-57.
    static size_t Index(uint8_t lead, uint8_t trail) {
        size_t l = lead <= 0x9F ? size_t(lead - 0x81) : size_t(lead - 0xE0 + 29);
        return 256 + l * 256 + trail;
    }
    static char32_t One(iconv_t cd, char b0, char b1, size_t n) {
        char in[2] = {b0, b1};
        char* pIn = in;
        size_t inLeft = n;
        uint8_t out[8] = {};
        char* pOut = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        size_t r = iconv(cd, &pIn, &inLeft, &pOut, &outLeft);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Exactly one code point, or the character has no Unicode form.
        if (r == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 4) return platform::CP932_DEFAULT_CHAR;
        return char32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24);
    }
    std::vector<char32_t> m_vCode;
};

}  // namespace

namespace platform {

size_t Cp932CodePoint(std::string_view s, char32_t* cp) {
    static const CodePointTable table;
    if (s.empty()) {
        *cp = 0;
        return 0;
    }
    uint8_t b0 = uint8_t(s[0]);
    if (IsSjisLead(b0) && s.size() >= 2 && IsSjisTrail(uint8_t(s[1]))) {
        *cp = table.Double(b0, uint8_t(s[1]));
        return 2;
    }
    // A lead byte without its trail byte has no character of its own.
    *cp = IsSjisLead(b0) ? CP932_DEFAULT_CHAR : table.Single(b0);
    return 1;
}

std::string Cp932ToUtf8(std::string_view s, int* pnBad) {
    // Plain ASCII needs no conversion (most names and texts of the tools).
    bool ascii = true;
    for (unsigned char c : s) ascii = ascii && c < 0x80;
    if (ascii) {
        if (pnBad) *pnBad = 0;
        return std::string(s);
    }
    return Convert("UTF-8", "CP932", s, "\xEF\xBF\xBD", 1, pnBad);
}

std::string Utf8ToCp932(std::string_view s, int* pnBad) {
    bool ascii = true;
    for (unsigned char c : s) ascii = ascii && c < 0x80;
    if (ascii) {
        if (pnBad) *pnBad = 0;
        return std::string(s);
    }
    return Convert("CP932", "UTF-8", s, "?", 0, pnBad);
}

}  // namespace platform

#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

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

}  // namespace

namespace platform {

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

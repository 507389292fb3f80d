/*
 * Formats printf-style text into a fixed work buffer, then provides integer formatting,
 * NUL-trimmed substrings, Shift-JIS character counting and a per-thread linear congruential random
 * sequence. Format, AppendFormat and FormatS all go through FormatV and take its length limit.
 * Each thread keeps its own random state, so threads seeded alike give the same numbers.
 */
#include "core/format.h"

#include <cstdio>
#include <cstring>

#include "platform/encoding.h"

std::string FormatV(const char* fmt, va_list ap, int nBuf) {
    char buf[FORMAT_BUF];
    // An nBuf of 0 or less, or of FORMAT_BUF or more, uses the whole buffer; nBuf 1024 keeps at
    // most 1023 bytes.
    size_t size = nBuf > 0 && nBuf < FORMAT_BUF ? size_t(nBuf) : sizeof buf;
    int n = std::vsnprintf(buf, size, fmt ? fmt : "", ap);
    if (n < 0) return std::string();
    // vsnprintf returns the full length the text needed, so n >= size means the text was cut.
    std::string s(buf);  // at most size - 1 bytes, like the work buffer
    // A text cut at the buffer's end loses a double-byte character split by the cut.
    if (size_t(n) >= size) {
        // Walks whole characters from the start; a lead byte left alone as the last byte is the
        // first half of a cut pair and is dropped.
        size_t i = 0;
        while (i < s.size()) {
            size_t len = IsDoubleByteChar(s.c_str() + i) ? 2 : 1;
            if (len == 1 && i + 1 == s.size() && platform::IsSjisLead(uint8_t(s[i]))) break;
            i += len;
        }
        s.resize(i);
    }
    return s;
}

void Format(std::string& dest, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    // The text is assigned only after formatting, so dest may also be one of the arguments.
    dest = std::move(s);
}

std::string& AppendFormat(std::string& dest, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    dest += FormatV(fmt, ap);
    va_end(ap);
    return dest;
}

std::string FormatS(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

int32_t CountDigits(int32_t v) {
    // The magnitude is taken in unsigned arithmetic, so the smallest int32 counts 10 digits
    // without overflow.
    uint32_t m = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
    int32_t d = 1;
    while (m >= 10) {
        m /= 10;
        ++d;
    }
    return d;
}

void FormatInt(std::string& dest, int32_t value, int32_t width, int zeroPad, int plusSign) {
    int32_t d = CountDigits(value);
    // A width narrower than the number widens to it: 1234 at width 2 gives "1234".
    if (width <= 0 || width < d) width = d;
    // The magnitude in 64 bits, so the smallest int32 has one too.
    int64_t m = value < 0 ? -int64_t(value) : int64_t(value);
    std::string s(size_t(width), '0');
    for (int32_t i = width - 1; i >= 0; --i) {
        s[size_t(i)] = char('0' + m % 10);
        m /= 10;
    }
    // Leading zeros become spaces, but the last digit stays, so 0 still shows as "0"; 5 at width 3
    // gives "  5".
    if (!zeroPad)
        for (size_t i = 0; i + 1 < s.size() && s[i] == '0'; ++i) s[i] = ' ';
    // The sign goes before the padded field: -5 at width 3 with zeroPad gives "-005". A plus sign
    // is also added for 0.
    if (value < 0) s.insert(s.begin(), '-');
    if (plusSign && value >= 0) s.insert(s.begin(), '+');
    dest = std::move(s);
}

int32_t SyncStrLen(std::string& s) {
    // A text holding a NUL is cut there, so its size matches its length as a C string.
    size_t n = s.find('\0');
    if (n != std::string::npos) s.resize(n);
    return int32_t(s.size());
}

std::string StrMid(std::string& src, int32_t start, int32_t count) {
    // A negative start shortens count by the same amount: start -2, count 5 becomes start 0, count
    // 3.
    if (start < 0) {
        count += start;
        start = 0;
        SyncStrLen(src);
    } else {
        SyncStrLen(src);
        if (size_t(start) > src.size()) return std::string();
    }
    if (count == 0) return std::string();
    // A count made negative by a negative start takes the rest of the text.
    if (count < 0 || size_t(start) + size_t(count) > src.size()) return src.substr(size_t(start));
    return src.substr(size_t(start), size_t(count));
}

int IsDoubleByteChar(const char* p) {
    if (!p || !p[0]) return 0;
    return platform::IsSjisLead(uint8_t(p[0])) && platform::IsSjisTrail(uint8_t(p[1])) ? 1 : 0;
}

int32_t CountChars(const char* text) {
    int32_t n = 0;
    for (const char* p = text; p && *p;) {
        if (IsDoubleByteChar(p)) {
            p += 2;
            ++n;
            continue;
        }
        // A newline is not counted as a character.
        if (*p != '\n') ++n;
        ++p;
    }
    return n;
}

namespace {
thread_local uint32_t t_nRandState = 1;
}

void SeedRand(uint32_t seed) { t_nRandState = seed; }

uint32_t RandState() { return t_nRandState; }

int Rand() {
    // Linear congruential step; the result is bits 16 to 30 of the new state.
    t_nRandState = t_nRandState * 214013u + 2531011u;
    return int((t_nRandState >> 16) & 0x7FFF);
}

int32_t RandRange(int32_t a, int32_t b) {
    int64_t lo = a < b ? a : b, hi = a < b ? b : a;
    // Both ends are included and their order does not matter: RandRange(5, 2) gives 2 + Rand() %
    // 4, so 2..5. The 64-bit sum keeps hi - lo + 1 from overflowing.
    return int32_t(lo + int64_t(Rand()) % (hi - lo + 1));
}

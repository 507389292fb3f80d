// Shift-JIS (CP932) <-> UTF-8. The program keeps CP932 bytes everywhere; only the platform
// layer converts, for the file system, the screen, message boxes and tool output.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// CP932 trail byte (0x40-0x7E, 0x80-0xFC).
inline bool IsSjisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// One CP932 character at the start of s: a lead byte with a trail byte after it, else one byte
// (a lone lead byte included). Stores its code point in *cp and returns the bytes used (0 for an
// empty s). A character without a Unicode form gives U+30FB, code page 932's stand-in character.
size_t Cp932CodePoint(std::string_view s, char32_t* cp);
inline constexpr char32_t CP932_DEFAULT_CHAR = 0x30FB;

// Each byte sequence that does not convert becomes U+FFFD; *pnBad counts them.
std::string Cp932ToUtf8(std::string_view s, int* pnBad = nullptr);
// Each character without a CP932 form becomes '?'; *pnBad counts them.
std::string Utf8ToCp932(std::string_view s, int* pnBad = nullptr);

}  // namespace platform

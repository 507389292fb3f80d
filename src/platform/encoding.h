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

// Each byte sequence that does not convert becomes U+FFFD; *pnBad counts them.
std::string Cp932ToUtf8(std::string_view s, int* pnBad = nullptr);
// Each character without a CP932 form becomes '?'; *pnBad counts them.
std::string Utf8ToCp932(std::string_view s, int* pnBad = nullptr);

}  // namespace platform

// printf-style formatting and the string helpers of the program's Shift-JIS byte strings.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>

#define PLAYER_PRINTF(f, a) __attribute__((format(printf, f, a)))

constexpr int FORMAT_BUF = 5120;  // a formatted text holds at most 5119 bytes

// Formats into the 5120-byte work buffer and assigns it (dest may be among the arguments).
void Format(std::string& dest, const char* fmt, ...) PLAYER_PRINTF(2, 3);
std::string& AppendFormat(std::string& dest, const char* fmt, ...) PLAYER_PRINTF(2, 3);
std::string FormatV(const char* fmt, va_list ap, int nBuf = FORMAT_BUF);  // nBuf <= FORMAT_BUF
std::string FormatS(const char* fmt, ...) PLAYER_PRINTF(1, 2);  // returns the text

int32_t CountDigits(int32_t v);
void FormatInt(std::string& dest, int32_t value, int32_t width, int zeroPad, int plusSign);
int32_t SyncStrLen(std::string& s);
std::string StrMid(std::string& src, int32_t start, int32_t count);
int IsDoubleByteChar(const char* p);
int32_t CountChars(const char* text);
// The program's random generator (the Windows C library sequence, state per thread).
void SeedRand(uint32_t seed);
uint32_t RandState();  // the calling thread's state, read only (world digests)
int Rand();  // 0..32767
int32_t RandRange(int32_t a, int32_t b);

// The shared empty member operation.
struct cNoOp { void NoOp() {} };

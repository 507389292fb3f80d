// cFont::Printf of the panels drawn here: formats into the font's 256-byte buffer and draws
// with the main font (the second of g_Font).
#pragma once
#include <cstdarg>

#include "core/format.h"
#include "core/media.h"

constexpr int MAIN_FONT = 1;

inline void MainFontPrintf(DDSURFACEDATA* dst, int x, int y, const char* fmt, ...) PLAYER_PRINTF(4, 5);
inline void MainFontPrintf(DDSURFACEDATA* dst, int x, int y, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap, 256);
    va_end(ap);
    Media().FontDrawText(MAIN_FONT, dst, x, y, s);
}

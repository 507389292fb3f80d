// cFont::Printf of the panels drawn here: formats into the font's 256-byte buffer and draws
// with the main font (the second of g_Font).
#pragma once
#include <cstdarg>

#include "core/format.h"
#include "core/media.h"
#include "gamedata/systemdata.h"

constexpr int MAIN_FONT = 1;

// Names (and the English ranking title) are letters: with the system data's symbol setting, the
// main font's symbols are off while this lives. bName false leaves them as they are.
class cNameLetters {
public:
    explicit cNameLetters(bool bName = true) : m_bOff(bName && g_SystemData.m_nFontOption != 0) {
        if (m_bOff) Media().FontSetSymbol(MAIN_FONT, 0);
    }
    ~cNameLetters() {
        if (m_bOff) Media().FontSetSymbol(MAIN_FONT, 1);
    }
    cNameLetters(const cNameLetters&) = delete;
    cNameLetters& operator=(const cNameLetters&) = delete;

private:
    bool m_bOff;
};

inline void MainFontPrintf(DDSURFACEDATA* dst, int x, int y, const char* fmt, ...) PLAYER_PRINTF(4, 5);
inline void MainFontPrintf(DDSURFACEDATA* dst, int x, int y, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap, 256);
    va_end(ap);
    Media().FontDrawText(MAIN_FONT, dst, x, y, s);
}

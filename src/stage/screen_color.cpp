// The screen-colour transition: the frame tinted toward a colour over a duration, held, pulsed
// or brought back. Direct3D blends the finished frame; 8-bit DirectDraw blends the palette.
#include <algorithm>

#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "stage/stagescene.h"

namespace {
constexpr int TINT_SURFACE = 68;  // filled with the colour and laid over the frame
constexpr int FULL_LEVEL = 255;    // the picture unchanged
}  // namespace

void cScreenColor::Reset() {
    *this = cScreenColor();
    m_nPrevLevel = FULL_LEVEL;
}

void cScreenColor::Start(const cVec<int32_t>& vecParam) {
    auto param = [&](int32_t i) { return vecParam.InRange(i) ? vecParam[size_t(i)] : 0; };
    const int32_t bRestore = param(4) != 0;
    // Nothing to bring back without a transition (8-bit DirectDraw keeps its tinted palette).
    if (bRestore && !(lpDTCon ? m_bActive : m_bActiveDD)) return;
    m_cPrevRed = m_cRed, m_cPrevGreen = m_cGreen, m_cPrevBlue = m_cBlue;
    m_nPrevStrength = m_nStrength;
    m_nPrevLevel = m_nLevel;
    m_cRed = uint8_t(param(0)), m_cGreen = uint8_t(param(1)), m_cBlue = uint8_t(param(2));
    m_nStrength = param(3);
    m_bRestore = bRestore;
    m_nDuration = param(5) * 6;  // tenths of a second
    m_bPulse = param(6);
    m_nPulseCount = param(7);
    m_bActive = 1;
    m_nCounter = m_nPulseCounter = 0;
    if (!bRestore) {
        m_nLevel = 0;
        m_bActiveDD = 1;
    } else {
        m_cRed = m_cPrevRed, m_cGreen = m_cPrevGreen, m_cBlue = m_cPrevBlue;
        m_nStrength = m_nPrevStrength;
        m_nLevel = m_nPrevLevel;
    }
}

void cStageScene::ApplyScreenColor(int32_t bStill) {
    cScreenColor& s = m_ScreenColor;
    if (!s.m_bActive) return;
    const bool bD3D = lpDTCon != nullptr;
    if (!bD3D) {
        if (bStill) return;
        if (g_nBpp != 8) {
            s.m_bActive = s.m_bActiveDD = 0;
            return;
        }
    }
    const int32_t d = s.m_nDuration, c = s.m_nCounter;
    const double t = d != 0 ? std::min(double(c) / double(d), 1.0) : 1.0;
    const bool bDone = c >= d;
    int32_t level;
    if (s.m_bRestore)
        level = d != 0 ? int32_t(t * double(FULL_LEVEL - s.m_nPrevLevel) + double(s.m_nPrevLevel)) : FULL_LEVEL;
    else
        level = int32_t(double(FULL_LEVEL) - t * double(s.m_nStrength) * 2.55);
    const bool bPulseEnd = s.m_bPulse && !s.m_bRestore && bDone;
    if (bPulseEnd) level = FULL_LEVEL;
    s.m_nLevel = level = std::clamp(level, 0, FULL_LEVEL);

    if (bD3D) {
        if (level < FULL_LEVEL) {
            DDSURFACEDATA* tint = &g_sdSurface[TINT_SURFACE];
            DDFillRect(tint, 0, 0, VIEW_W, VIEW_H, 0xFF000000u | DWORD(s.m_cRed) << 16 | DWORD(s.m_cGreen) << 8 | s.m_cBlue);
            DDBltBlend(&g_sdBackBuffer, 0, 0, VIEW_W, VIEW_H, tint, 0, 0, 0, nullptr, level);
        }
    } else if (bPulseEnd) {
        std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
    } else {
        DDBlendPalette(g_palDisplay, 0, 255, level, s.m_cRed, s.m_cGreen, s.m_cBlue, g_palMain);
    }

    if (bPulseEnd) {
        s.m_nCounter = 0;
        if (++s.m_nPulseCounter >= s.m_nPulseCount) s.m_bActive = s.m_bActiveDD = 0;
        return;
    }
    if (bDone) {
        if (s.m_bRestore) s.m_bActive = s.m_bActiveDD = 0;
        // A held tint stays until a transition of strength 0 (DirectDraw keeps the palette).
        else if (!bD3D || s.m_nStrength == 0) s.m_bActive = 0;
    }
    if (!bStill && s.m_bActive) ++s.m_nCounter;
}

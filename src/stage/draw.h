// Drawing of the stage frame that stands apart from the screen: the screen-colour transition,
// characters with their effects and marks, and the work surfaces of the effects.
#pragma once
#include <cstdint>

#include "core/vec.h"

class cChara;
struct DDSURFACEDATA;
struct GRAPHICSOURCE;

// The screen-colour transition of the screen-colour command.
class cScreenColor {
public:
    int32_t m_bActiveDD = 0;
    uint8_t m_cRed = 0, m_cGreen = 0, m_cBlue = 0;
    int32_t m_nStrength = 0;      // percent
    int32_t m_bRestore = 0;
    int32_t m_nDuration = 0;      // frames
    int32_t m_bPulse = 0;
    int32_t m_nPulseCount = 0;
    int32_t m_bActive = 0;
    int32_t m_nCounter = 0;
    int32_t m_nPulseCounter = 0;
    int32_t m_nLevel = 0;         // 0..255
    uint8_t m_cPrevRed = 0, m_cPrevGreen = 0, m_cPrevBlue = 0;
    int32_t m_nPrevStrength = 0;
    int32_t m_nPrevLevel = 0;

    // Zeroed, with the previous level 255 (stage set-up).
    void Reset();
    // A transition from the command's eight values: red, green, blue, strength, restore,
    // duration, pulse, pulse count.
    void Start(const cVec<int32_t>& vecParam);
};

// Work surfaces of the character effects and the mark sheet, chosen with the display mode.
extern DDSURFACEDATA* g_lpFxWork;
extern DDSURFACEDATA* g_lpFxWorkLarge;
extern DDSURFACEDATA* g_lpMarkSheet;
void SelectFxSurfaces();

// Draws a character for this frame with its running effect and its mark; bFreeze draws without
// advancing animations and effects.
void DrawWithEffect(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze);
// Draws a dying character; 1 when its defeat display has ended.
int32_t DrawDefeat(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze);
// Advances the running effect without drawing; 1 when it ended.
int32_t SkipCharaEffect(cChara& c, int32_t bFreeze);
// The character's picture into a work surface at (0, 0) in its on-screen size, without a key.
void BltSpriteToWork(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs);
void BltSpriteToWorkState(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs);
// The mark above a character.
void DrawMark(cChara& c, DDSURFACEDATA* dst);

// The prepared records of character and screen effects. Start-up prepares one of each direction
// per database entry (the tables of db_effect.h); a running effect copies a prepared one.
// Starting, advancing and drawing an effect belong to stage play. m_lpDef points into the
// lists of g_Database, which stay unchanged after start-up.
#pragma once
#include <cstdint>

#include "gamedata/db_effect.h"

// The change of an effect's value per frame: from start to end in p1 x 6 frames. A running
// time of 0 or less (the editor never makes one) reaches the end in one frame.
double EffectStep(int32_t p1, int32_t nStart, int32_t nEnd);

class cCharaEffect {
public:
    int16_t m_nId = 0;                   // table index; 0 no effect
    cCharaEffectData* m_lpDef = nullptr; // entry of the forward or the reverse list
    int32_t m_nMode = 0;                 // 1 backward, 2 back and forth, else forward
    int32_t m_bRepeat = 0;
    int32_t m_bBackward = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_nStart = 0, m_nEnd = 0;
    double m_dValue = 0;
    double m_dStep = 0;     // per frame
    double m_dElapsed = 0;  // tenths of a second, effects that run by time
    int32_t m_nTime = 0;    // running time, tenths of a second
    int32_t m_nCounter = 0;
    int32_t m_nToggle = 0;

    // Prepares this entry from database entry nIndex of m_vCharaEffect (bReverse 0) or of
    // m_vCharaEffectRev (1, whose start and end values it exchanges first).
    void Setup(int16_t nIndex, int32_t bReverse);
};

class cScreenEffect {
public:
    int16_t m_nId = 0;
    cScrEffectData* m_lpDef = nullptr;
    int32_t m_nMode = 0;
    int32_t m_bRepeat = 0;
    int32_t m_bBackward = 0;
    int32_t m_nFrameCount = 0;
    double m_dValue = 0;   // current value, or the elapsed time of kinds 1, 2, 3 and 8
    double m_dValue2 = 0;  // kinds 2 and 3
    double m_dStep = 0;
    int32_t m_nWork1 = 0, m_nWork2 = 0;
    int32_t m_bTimed = 0;  // runs by time: its start equals its end
    double m_dElapsed = 0;
    int32_t m_nTime = 0;

    // As cCharaEffect::Setup, with m_vScrEffect and m_vScrEffectRev.
    void Setup(int16_t nIndex, int32_t bReverse);
};

// Prepared effects, one per table entry: forward and reverse.
extern cVec<cCharaEffect> g_vCharaEffect, g_vCharaEffect2;
extern cVec<cScreenEffect> g_vScrEffect, g_vScrEffect2;

// Refill both tables with one zeroed entry per table entry and prepare entry i of each from
// database entry i. The reverse lists of g_Database must be filled first.
void BuildCharaEffectTables(cVec<cCharaEffect>& normal, cVec<cCharaEffect>& reverse);
void BuildScrEffectTables(cVec<cScreenEffect>& normal, cVec<cScreenEffect>& reverse);

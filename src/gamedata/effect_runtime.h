// The running character and screen effects and their prepared records. Start-up prepares one
// record of each direction per database entry (the tables of db_effect.h); a running effect
// copies a prepared one, moves its value on frame by frame and restarts itself when it repeats
// or plays back and forth. Drawing belongs to stage play, which draws a frame with the values
// as they are and then calls Run. m_lpDef points into the lists of g_Database, which stay
// unchanged after start-up.
#pragma once
#include <cstdint>

#include "gamedata/db_effect.h"

// The change of an effect's value per frame: from start to end in p1 x 6 frames. A running
// time of 0 or less (the editor never makes one) reaches the end in one frame.
double EffectStep(int32_t p1, int32_t nStart, int32_t nEnd);

// What a character and a screen effect share: which prepared record is playing and how. Self
// names its prepared tables (Prepared).
template <class Self, class Def>
class cEffectPlay {
public:
    int16_t m_nId = 0;        // table index; 0 no effect
    Def* m_lpDef = nullptr;   // entry of the forward or the reverse list
    int32_t m_nMode = 0;      // 1 backward, 2 back and forth, else forward
    int32_t m_bRepeat = 0;
    int32_t m_bBackward = 0;  // playing the reverse table
    int32_t m_nFrameCount = 0;

    // Plays prepared entry nId: from the reverse table in mode 1, else from the forward one.
    void Start(int16_t nId, int32_t nMode, int32_t bRepeat);
    // From the beginning again; back-and-forth play turns round first.
    void Restart();
    // Takes the playing state of a prepared record: its definition and every member of Self,
    // but not which effect plays or how (the members above).
    void CopyFrom(const Self& src);
    // The kind of the definition; 0 while none is set.
    int32_t Kind() const { return m_lpDef ? m_lpDef->m_nKind : 0; }

protected:
    // The value has passed its end: restarts and returns 0 when the effect repeats or has yet to
    // play back, else returns 1 (ended).
    int32_t EndOrRestart();
};

class cCharaEffect : public cEffectPlay<cCharaEffect, cCharaEffectData> {
public:
    int32_t m_nStart = 0, m_nEnd = 0;
    double m_dValue = 0;
    double m_dStep = 0;     // per frame
    double m_dElapsed = 0;  // tenths of a second, effects that run by time
    int32_t m_nTime = 0;    // running time, tenths of a second
    int32_t m_nCounter = 0; // wave phase in degrees; blink and translucency frames
    int32_t m_nToggle = 0;  // blink and translucency: 1 shown as it is

    // Prepares this entry from database entry nIndex of m_vCharaEffect (bReverse 0) or of
    // m_vCharaEffectRev (1, whose start and end values it exchanges first).
    void Setup(int16_t nIndex, int32_t bReverse);
    // One frame on; 1 when the effect has ended.
    int32_t Advance();
    // The frame's share of the character's effect after it is drawn (or skipped while hidden):
    // counters and toggles, then Advance unless bFreeze. Returns 1 when the effect ended, and
    // then m_nId is 0. Kind 0 never ends; a kind the player does not know ends at once.
    int32_t Run(int32_t bFreeze);
    static const cVec<cCharaEffect>& Prepared(int32_t bBackward);
};

class cScreenEffect : public cEffectPlay<cScreenEffect, cScrEffectData> {
public:
    double m_dValue = 0;   // current value, or the elapsed time of kinds 1, 2, 3 and 8
    double m_dValue2 = 0;  // kinds 2 and 3: the shake offset, pixels
    double m_dStep = 0;
    // Kind 1: the picture's position. Kinds 2 and 3: m_nWork1 the shake direction (0 toward +).
    // Kinds 6 and 7: m_nWork1 the wave phase in degrees. Kind 8: the blink counter and toggle.
    int32_t m_nWork1 = 0, m_nWork2 = 0;
    int32_t m_bTimed = 0;  // runs by time: its start equals its end
    double m_dElapsed = 0;
    int32_t m_nTime = 0;

    // As cCharaEffect::Setup, with m_vScrEffect and m_vScrEffectRev.
    void Setup(int16_t nIndex, int32_t bReverse);
    // One frame on from nStart toward nEnd by dStep, comparing the truncated value; effects that
    // run by time count m_dElapsed instead. 1 when the effect has ended.
    int32_t Advance(int32_t nStart, int32_t nEnd, double dStep);
    // The frame's share of the stage screen's effect after the screen is drawn with the values as
    // they are: kinds 0 to 13 move on (a blink's toggle turns also when bStill); bStill moves
    // nothing else. Returns 1 when the effect ended, and then m_nId is 0. Kind 0 never ends; a
    // kind the player does not know ends at once.
    int32_t Run(int32_t bStill);
    static const cVec<cScreenEffect>& Prepared(int32_t bBackward);
    // No effect running (stage set-up).
    void Clear();
};

// Prepared effects, one per table entry: forward and reverse.
extern cVec<cCharaEffect> g_vCharaEffect, g_vCharaEffect2;
extern cVec<cScreenEffect> g_vScrEffect, g_vScrEffect2;

// Refill both tables with one zeroed entry per table entry and prepare entry i of each from
// database entry i. The reverse lists of g_Database must be filled first.
void BuildCharaEffectTables(cVec<cCharaEffect>& normal, cVec<cCharaEffect>& reverse);
void BuildScrEffectTables(cVec<cScreenEffect>& normal, cVec<cScreenEffect>& reverse);

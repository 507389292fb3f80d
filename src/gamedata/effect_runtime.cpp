#include "gamedata/effect_runtime.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gamedata/database.h"
#include "gamedata/effect_params.h"

cVec<cCharaEffect> g_vCharaEffect, g_vCharaEffect2;
cVec<cScreenEffect> g_vScrEffect, g_vScrEffect2;

namespace {

constexpr double kSixth = 1.0 / 6;  // a tenth of a second per frame

bool IsFromToCharaKind(int32_t k) { return (k >= 1 && k <= 5) || (k >= 7 && k <= 13) || k == 15 || k == 16; }
bool IsFromToScrKind(int32_t k) { return k >= 4 && k <= 13 && k != 8; }

}  // namespace

double EffectStep(int32_t p1, int32_t nStart, int32_t nEnd) {
    double frames = p1 > 0 ? double(p1) * 6 : 1.0;
    return std::fabs(double(nEnd) - double(nStart)) / frames;
}

void cCharaEffect::Setup(int16_t nIndex, int32_t bReverse) {
    m_nId = nIndex;
    cCharaEffectData& def = bReverse ? g_Database.m_vCharaEffectRev.At(nIndex) : g_Database.m_vCharaEffect.At(nIndex);
    m_lpDef = &def;
    int32_t* p = def.m_nParam;
    int32_t kind = def.m_nKind;
    if (IsFromToCharaKind(kind)) {
        if (bReverse) std::swap(p[1], p[2]);
        m_nTime = p[0];
        m_nStart = p[1];
        m_nEnd = p[2];
        m_dValue = p[1];
        m_dStep = EffectStep(p[0], p[1], p[2]);
        if (kind == 4 || kind == 5) m_nCounter = 0;
    } else if (kind == 6 || kind == 14) {
        // Blink and translucency: the value runs from 0 to the running time.
        m_nStart = 0;
        m_nTime = p[0];
        m_nEnd = p[0];
        m_dValue = 0;
        m_dStep = kSixth;
        m_nCounter = 0;
        m_nToggle = 0;
    }
    if (kind != 0 && m_nStart == m_nEnd) {
        m_dStep = kSixth;
        m_dElapsed = 0;
    }
}

void cScreenEffect::Setup(int16_t nIndex, int32_t bReverse) {
    m_nId = nIndex;
    m_bTimed = 0;
    cScrEffectData& def = bReverse ? g_Database.m_vScrEffectRev.At(nIndex) : g_Database.m_vScrEffect.At(nIndex);
    m_lpDef = &def;
    int32_t* p = def.m_nParam;
    int32_t kind = def.m_nKind;
    if (kind == 1) {
        // Move: from (p2, p3) to (p4, p5); the value counts the elapsed time.
        if (bReverse) {
            std::swap(p[1], p[3]);
            std::swap(p[2], p[4]);
        }
        m_dValue = 0;
        m_dStep = kSixth;
        m_nWork1 = p[1];
        m_nWork2 = p[2];
    } else if (kind == 2 || kind == 3) {
        m_dValue = 0;
        m_dValue2 = 0;
        m_dStep = kSixth;
        m_nWork1 = 0;
    } else if (kind == 8) {
        m_dValue = 0;
        m_dStep = kSixth;
        m_nWork1 = 0;
        m_nWork2 = 0;
    } else if (IsFromToScrKind(kind)) {
        if (bReverse) std::swap(p[1], p[2]);
        m_dValue = p[1];
        m_dStep = EffectStep(p[0], p[1], p[2]);
        if (kind == 6 || kind == 7) m_nWork1 = 0;
        if (p[1] == p[2]) {
            m_bTimed = 1;
            m_dElapsed = 0;
            m_nTime = p[0];
            m_dStep = kSixth;
        }
    }
}

template <class Self, class Def>
void cEffectPlay<Self, Def>::Start(int16_t nId, int32_t nMode, int32_t bRepeat) {
    m_bBackward = nMode == 1 ? 1 : 0;
    CopyFrom(Self::Prepared(m_bBackward).At(nId));
    m_nId = nId;
    m_nMode = nMode;
    m_nFrameCount = 0;
    m_bRepeat = bRepeat;
}

template <class Self, class Def>
void cEffectPlay<Self, Def>::CopyFrom(const Self& src) {
    const cEffectPlay how = *this;
    static_cast<Self&>(*this) = src;
    static_cast<cEffectPlay&>(*this) = how;
    m_lpDef = src.m_lpDef;
}

template <class Self, class Def>
void cEffectPlay<Self, Def>::Restart() {
    if (m_nMode == 2) m_bBackward ^= 1;
    CopyFrom(Self::Prepared(m_bBackward).At(m_nId));
    m_nFrameCount = 0;
}

template <class Self, class Def>
int32_t cEffectPlay<Self, Def>::EndOrRestart() {
    // Back-and-forth play without repeat turns round once: forward, then backward, then ends.
    if (m_bRepeat || (m_nMode == 2 && !m_bBackward)) {
        Restart();
        return 0;
    }
    return 1;
}

template class cEffectPlay<cCharaEffect, cCharaEffectData>;
template class cEffectPlay<cScreenEffect, cScrEffectData>;

const cVec<cCharaEffect>& cCharaEffect::Prepared(int32_t bBackward) { return bBackward ? g_vCharaEffect2 : g_vCharaEffect; }
const cVec<cScreenEffect>& cScreenEffect::Prepared(int32_t bBackward) { return bBackward ? g_vScrEffect2 : g_vScrEffect; }

void cScreenEffect::Clear() {
    m_lpDef = nullptr;
    m_nId = 0;
    m_bRepeat = 0;
    m_bBackward = 0;
    m_bTimed = 0;
}

int32_t cCharaEffect::Advance() {
    bool bGoing;
    if (m_nStart == m_nEnd) {
        m_dElapsed += m_dStep;
        bGoing = m_dElapsed <= m_nTime;
    } else if (m_nStart < m_nEnd) {
        m_dValue += m_dStep;
        bGoing = m_dValue <= m_nEnd;
    } else {
        m_dValue -= m_dStep;
        bGoing = m_dValue >= m_nEnd;
    }
    return bGoing ? 0 : EndOrRestart();
}

int32_t cScreenEffect::Advance(int32_t nStart, int32_t nEnd, double dStep) {
    // The screen compares the value truncated toward zero, where the character compares it exactly.
    bool bGoing;
    if (m_bTimed) {
        m_dElapsed += m_dStep;
        bGoing = m_dElapsed <= m_nTime;
    } else if (nStart > nEnd) {
        m_dValue -= dStep;
        bGoing = std::trunc(m_dValue) >= nEnd;
    } else {
        m_dValue += dStep;
        bGoing = std::trunc(m_dValue) <= nEnd;
    }
    return bGoing ? 0 : EndOrRestart();
}

namespace {

// A wave's phase: one degree a frame, 359 wraps to 0.
void NextPhase(int32_t& nPhase) {
    if (++nPhase >= 360) nPhase = 0;
}

// A blink whose counter has reached its interval (frames) turns its toggle, even in a frame
// that stands still.
void TurnBlink(int32_t& nCounter, int32_t& nToggle, int32_t nInterval) {
    if (nCounter >= nInterval) {
        nCounter = 0;
        nToggle ^= 1;
    }
}

// A double position as an int, truncated; far-off values stop at the int range.
int32_t TruncToInt(double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// What one kind does in a frame besides drawing: Turn runs even when the frame stands still,
// Own before the advance only when it moves. Rows in kind order.
template <class E>
struct cEffectKindStep {
    // How the kind advances: never (it never ends), over its running time (the screen's range
    // (0, P1)) or from P2 to P3 (the screen's (P2, P3)).
    enum Range : int8_t { NEVER, BY_TIME, FROM_TO };
    Range nRange;
    void (*Turn)(E&, const int32_t* p);
    void (*Own)(E&, const int32_t* p);
};

using cCharaStep = cEffectKindStep<cCharaEffect>;
using cScrStep = cEffectKindStep<cScreenEffect>;

void CharaWave(cCharaEffect& e, const int32_t*) { NextPhase(e.m_nCounter); }
void CharaBlinkTurn(cCharaEffect& e, const int32_t* p) { TurnBlink(e.m_nCounter, e.m_nToggle, p[1]); }
void CharaBlinkCount(cCharaEffect& e, const int32_t*) { ++e.m_nCounter; }

// The character's Advance takes its range from the record; the rows say how it was prepared.
constexpr cCharaStep kCharaSteps[CHARA_EFFECT_KINDS] = {
    {cCharaStep::NEVER, nullptr, nullptr},                  // 0 none: never ends
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 1 burst
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 2 split
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 3 split
    {cCharaStep::FROM_TO, nullptr, CharaWave},              // 4 wave
    {cCharaStep::FROM_TO, nullptr, CharaWave},              // 5 wave
    {cCharaStep::BY_TIME, CharaBlinkTurn, CharaBlinkCount}, // 6 blink
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 7 rotation A
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 8 rotation B
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 9 rotation in depth
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 10 circle
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 11 zoom
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 12 lens
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 13 colour change
    {cCharaStep::BY_TIME, CharaBlinkTurn, CharaBlinkCount}, // 14 translucent
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 15 mosaic
    {cCharaStep::FROM_TO, nullptr, nullptr},                // 16 blur
};

// The running time as a divisor: never below its minimum of one tenth.
int32_t ScrTimeDivisor(const cScreenEffect& e, const int32_t* p) { return AtLeastMin(ScrEffectParamDesc(e.Kind(), 0), p[0]); }

// Move: the position for the next frame, on the line from (P2, P3) to (P4, P5) at the time so far.
void ScrMove(cScreenEffect& e, const int32_t* p) {
    const double dTime = ScrTimeDivisor(e, p);
    e.m_nWork1 = TruncToInt((double(p[3]) - p[1]) / dTime * e.m_dValue + p[1]);
    e.m_nWork2 = TruncToInt((double(p[4]) - p[2]) / dTime * e.m_dValue + p[2]);
}

// Shake: P2 the amplitude in pixels, P3 the swings in the running time; 4 x P2 pixels a swing.
void ScrShake(cScreenEffect& e, const int32_t* p) {
    int32_t nTravel = int32_t(uint32_t(p[2]) * uint32_t(p[1]) * 4u);  // wraps as a 32-bit product
    double d = nTravel / (double(ScrTimeDivisor(e, p)) * 6);
    if (e.m_nWork1 == 0) {
        e.m_dValue2 += d;
        if (e.m_dValue2 >= p[1]) {
            e.m_dValue2 = p[1];
            e.m_nWork1 = 1;
        }
    } else {
        e.m_dValue2 -= d;
        if (e.m_dValue2 <= -double(p[1])) {
            e.m_dValue2 = -double(p[1]);
            e.m_nWork1 = 0;
        }
    }
}

void ScrWave(cScreenEffect& e, const int32_t*) { NextPhase(e.m_nWork1); }
void ScrBlinkTurn(cScreenEffect& e, const int32_t* p) { TurnBlink(e.m_nWork1, e.m_nWork2, p[1]); }
void ScrBlinkCount(cScreenEffect& e, const int32_t*) { ++e.m_nWork1; }

constexpr cScrStep kScrSteps[SCR_EFFECT_KINDS] = {
    {cScrStep::NEVER, nullptr, nullptr},                // 0 none: never ends
    {cScrStep::BY_TIME, nullptr, ScrMove},              // 1 move
    {cScrStep::BY_TIME, nullptr, ScrShake},             // 2 shake across
    {cScrStep::BY_TIME, nullptr, ScrShake},             // 3 shake up and down
    {cScrStep::FROM_TO, nullptr, nullptr},              // 4 split
    {cScrStep::FROM_TO, nullptr, nullptr},              // 5 split
    {cScrStep::FROM_TO, nullptr, ScrWave},              // 6 wave
    {cScrStep::FROM_TO, nullptr, ScrWave},              // 7 wave
    {cScrStep::BY_TIME, ScrBlinkTurn, ScrBlinkCount},   // 8 blink
    {cScrStep::FROM_TO, nullptr, nullptr},              // 9 rotation
    {cScrStep::FROM_TO, nullptr, nullptr},              // 10 circle
    {cScrStep::FROM_TO, nullptr, nullptr},              // 11 zoom
    {cScrStep::FROM_TO, nullptr, nullptr},              // 12 lens
    {cScrStep::FROM_TO, nullptr, nullptr},              // 13 mosaic
};

// One frame of a kind's row; 1 when the effect ended. A kind beyond the table ends at once.
template <class E, size_t N, class AdvanceFn>
int32_t RunStep(E& e, const cEffectKindStep<E> (&rows)[N], int32_t bStill, AdvanceFn advance) {
    int32_t nKind = e.Kind();
    int32_t bEnded = 1;
    if (nKind >= 0 && size_t(nKind) < N) {
        const cEffectKindStep<E>& row = rows[nKind];
        const int32_t* p = e.m_lpDef ? e.m_lpDef->m_nParam : nullptr;
        if (row.Turn) row.Turn(e, p);
        bEnded = 0;
        if (!bStill && row.nRange != cEffectKindStep<E>::NEVER) {
            if (row.Own) row.Own(e, p);
            bEnded = advance(row, p);
        }
    }
    if (bEnded) e.m_nId = 0;
    return bEnded;
}

}  // namespace

int32_t cCharaEffect::Run(int32_t bFreeze) {
    return RunStep(*this, kCharaSteps, bFreeze, [this](const cCharaStep&, const int32_t*) { return Advance(); });
}

int32_t cScreenEffect::Run(int32_t bStill) {
    return RunStep(*this, kScrSteps, bStill, [this](const cScrStep& row, const int32_t* p) {
        return row.nRange == cScrStep::BY_TIME ? Advance(0, p[0], m_dStep) : Advance(p[1], p[2], m_dStep);
    });
}

namespace {

template <class E, class D>
void BuildPrepared(cVec<E>& normal, cVec<E>& reverse, const cVec<D>& defs) {
    normal.assign(defs.size(), E());
    reverse.assign(defs.size(), E());
    for (int32_t i = 0; i < defs.Size(); ++i) {
        normal[size_t(i)].Setup(int16_t(i), 0);
        reverse[size_t(i)].Setup(int16_t(i), 1);
    }
}

}  // namespace

void BuildCharaEffectTables(cVec<cCharaEffect>& normal, cVec<cCharaEffect>& reverse) {
    BuildPrepared(normal, reverse, g_Database.m_vCharaEffect);
}

void BuildScrEffectTables(cVec<cScreenEffect>& normal, cVec<cScreenEffect>& reverse) {
    BuildPrepared(normal, reverse, g_Database.m_vScrEffect);
}

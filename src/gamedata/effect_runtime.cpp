#include "gamedata/effect_runtime.h"

#include <cmath>
#include <utility>

#include "gamedata/database.h"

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

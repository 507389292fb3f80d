#include <algorithm>
#include <climits>
#include <cmath>

#include "flow/flowscene.h"
#include "flow/status.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/actors.h"

namespace {
// Replays recorded before this version measured against the other party's stale screen box.
constexpr int32_t DIST_RECT_UPDATE_VERSION = 782;

// The subject of a status condition: the character (0) or its target 1..4; null when empty.
cChara* Subject(cChara& chara, int32_t n) {
    if (n == 0) return &chara;
    if (n < 1 || n > 4) return nullptr;
    return chara.m_vecTarget.InRange(n - 1) ? chara.m_vecTarget[size_t(n - 1)] : nullptr;
}

int32_t StatusCond2(const cCond& c, cChara& chara) {
    int32_t v = 0;
    if (c.m_cLeftObject == 5) {
        if (c.m_cLeftStatus == 0) v = g_Stage.m_bAutoScrollX ? 1 : 0;
        else if (c.m_cLeftStatus == 1) v = g_Stage.m_bAutoScrollY ? 1 : 0;
        else return 0;
    } else {
        const cChara* s = Subject(chara, c.m_cLeftObject);
        if (!s) return 0;
        const cCharaDef& d = s->m_Def;
        switch (c.m_cLeftStatus) {
        case 1: v = d.m_bTransparent; break;
        case 2: v = d.m_bFixedDir; break;
        case 3: v = d.m_cFly != 0; break;
        case 4: v = d.m_cInvincible != 0; break;
        case 5: v = d.m_cScale > 1; break;
        case 6: v = d.m_bScrollSync; break;
        default: return 0;
        }
    }
    return CompareValue(v ? 1 : 0, c.m_sLeftVar, c.m_cCompare);
}

// An owner's list: none holds; an evaluate-once owner that held keeps holding; a pass latches.
template <class Latch>
int32_t EvalLatched(const cVec<cCond>& conds, int32_t nMode, int32_t bOnce, Latch& latch, cChara* chara,
                    int32_t* pFlowVar) {
    if (conds.empty()) return 1;
    if (bOnce && latch) return 1;
    if (!EvalCondList(conds, nMode, chara, pFlowVar)) return 0;
    latch = 1;
    return 1;
}

// Whether the other party's screen box is brought up to date: not for old data, and not in a
// replay recorded before the update came (its own version, not the last file read).
bool UpdatesOtherRect() {
    if (g_SystemData.m_bLegacy782) return false;
    const cFlowScene* s = FlowScene();
    return !s || s->m_nReplayVersion == 0 || s->m_nReplayVersion >= DIST_RECT_UPDATE_VERSION;
}

// Distance kinds 0..5: P's screen box on one axis, inset by its sprite offset, against a range
// from the character's box widened by D: kinds 0/3 both sides, 1/4 the front half (right or
// lower when facing right), 2/5 the back half. The vertical kinds let a walker's box reach its
// sprite's bottom.
int32_t RangeHolds(int32_t nKind, int32_t D, const cChara& chara, const cChara& p) {
    const bool bY = nKind >= 3;
    const SPRITEBOXDATA& a = chara.m_Sprite;
    const SPRITEBOXDATA& b = p.m_Sprite;
    int32_t nLow = 0, nHigh = 0;  // widening below the start, beyond the end
    const bool bRight = chara.m_nDir == 1;
    switch (nKind % 3) {
    case 0: nLow = nHigh = D; break;
    case 1: (bRight ? nHigh : nLow) = D; break;
    default: (bRight ? nLow : nHigh) = D; break;
    }
    cRangeTest t;
    t.m_nPos = bY ? a.top : a.left;
    t.m_nSize = bY ? a.m_nH : a.m_nW;
    t.m_nFront = nLow;
    t.m_nBack = nHigh;
    t.m_bMirror = nKind % 3 == 0;
    t.m_nExtra = bY ? b.top : b.left;
    t.m_nUpper = bY ? b.bottom : b.right;
    t.m_nLower = bY ? b.m_nOfsY : b.m_nOfsX;
    t.m_bStanding = bY;
    t.m_pChara = &p;
    return p.TestRangeOverlap(t);
}
}  // namespace

cChara* HeroChara() { return g_vecHero.empty() ? nullptr : &g_vecHero[0]; }

int32_t CompareValue(int32_t v, int32_t c, int32_t nCompare) { return cCond::Compare(nCompare, v, c) ? 1 : 0; }

int32_t EvalStatusCond3(const cCond& c, cChara& chara) {
    const cChara* s = Subject(chara, c.m_cLeftObject);
    int32_t r = 0;
    if (c.m_cLeftStatus == 4) {
        r = c.m_cLeftObject == 0 || (s && !s->m_bDying);
    } else {
        if (!s) return 0;  // an empty slot fails even when negated
        switch (c.m_cLeftStatus) {
        case 0: r = s->m_nDir == 0; break;
        case 1: r = s->m_nDir == 1; break;
        case 2: r = !(s->m_Def.m_cFly != 0 || (!s->m_bRiding && (s->m_bAirborne || s->m_bJumpStarted))); break;
        case 3: r = s == HeroChara() ? s->IsOnScreen() : s->m_bOnScreen; break;
        default: r = 0; break;
        }
    }
    return c.m_cCompare == 1 ? !r : r;
}

int32_t EvalDistanceCond(const cCond& c, cChara& chara) {
    cChara* p = c.m_cLeftObject == 0 ? HeroChara() : Subject(chara, c.m_cLeftObject);
    if (!p) return 0;
    // A block's condition is also read in the shot loop: its nearest searches learn of the move.
    chara.RefreshScreenRect();
    if (UpdatesOtherRect()) p->RefreshScreenRect();
    const int64_t D = int64_t(c.m_nValue) * 16 + c.m_sRightVar;
    int32_t r = 0;
    if (c.m_cMeasure == 6) {
        const DRECT& a = chara.m_rcBox;
        const DRECT& b = p->m_rcBox;
        const double dx = (a.left + a.right) / 2 - (b.left + b.right) / 2;
        const double dy = (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2;
        r = std::sqrt(dx * dx + dy * dy) <= double(D);
    } else if (c.m_cMeasure < 6) {
        // Screen coordinates stay far inside int32; a larger distance covers everything anyway.
        r = RangeHolds(c.m_cMeasure, int32_t(std::clamp<int64_t>(D, -(INT32_MAX / 4), INT32_MAX / 4)), chara, *p);
    }
    return c.m_cCompare == 1 ? !r : r;
}

int32_t EvalCond(const cCond& c, cChara* chara, int32_t* pFlowVar) {
    (void)pFlowVar;
    switch (c.m_cKind) {
    case COND_COMMON_VAR: {
        const cVec<int32_t>& v = g_SaveData.m_vCommonVal;
        return v.InRange(c.m_sLeftVar) && CompareValue(v[size_t(c.m_sLeftVar)], c.m_nValue, c.m_cCompare);
    }
    case COND_STAGE_VAR: {
        cFlowScene* s = FlowScene();
        return s && CompareValue(s->m_vecStageVal.At(c.m_sLeftVar), c.m_nValue, c.m_cCompare);
    }
    case COND_CHARA_VAR:
        return chara && CompareValue(chara->m_vecVar.At(c.m_sLeftVar), c.m_nValue, c.m_cCompare);
    case COND_STATUS: return EvalStatusCond(c, chara, pFlowVar, c.m_nValue);
    case COND_STATUS2: return chara ? StatusCond2(c, *chara) : 0;
    case COND_STATUS3: return chara ? EvalStatusCond3(c, *chara) : 0;
    case COND_DISTANCE: return chara ? EvalDistanceCond(c, *chara) : 0;
    default: return 0;  // the status evaluation comes with the status operations
    }
}

int32_t EvalCondList(const cVec<cCond>& conds, int32_t nMode, cChara* chara, int32_t* pFlowVar) {
    if (nMode != 0 && nMode != 1) return 0;
    return CondsHold(conds, nMode, [&](const cCond& c) { return EvalCond(c, chara, pFlowVar) != 0; }) ? 1 : 0;
}

int32_t EvalFlowCond(cFlowRun& run, cChara& chara) {
    if (!run.m_pFlow) return 1;
    const cFlow& f = *run.m_pFlow;
    return EvalLatched(f.m_vecCond, f.m_cCondMode, f.m_bCondOnce, run.m_bCondPassed, &chara, &run.m_nVarA);
}

// m_cObjFlag is the object's latch of its appearance conditions.
int32_t EvalCharaCond(cChara& chara) {
    const cCharaDef& d = chara.m_Def;
    return EvalLatched(d.m_vecCond, d.m_cCondMode, d.m_bCondOnce, chara.m_cObjFlag, &chara, nullptr);
}

int32_t EvalItemCond(cItem& item) {
    const cItemDef& d = item.m_Def;
    return EvalLatched(d.m_vecCond, d.m_cCondMode, d.m_bCondOnce, item.m_cObjFlag, HeroChara(), nullptr);
}

int32_t EvalBlockCond(const cPaletteObj& block, uint8_t& bCondHeld) {
    return EvalLatched(block.m_vecCond, block.m_cCondMode, block.m_bCondOnce, bCondHeld, HeroChara(), nullptr);
}

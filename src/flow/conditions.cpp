#include <cmath>

#include "flow/flowscene.h"
#include "flow/status.h"
#include "gamedata/savedata.h"
#include "stagedata/stage.h"

namespace {
cChara* g_pHero = nullptr;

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
}  // namespace

cChara* HeroChara() { return g_pHero; }
void SetHeroChara(cChara* p) { g_pHero = p; }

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
    const double D = double(c.m_nValue) * 16 + c.m_sRightVar;
    int32_t r = 0;
    if (c.m_cMeasure == 6) {
        const DRECT& a = chara.m_rcBox;
        const DRECT& b = p->m_rcBox;
        const double dx = (a.left + a.right) / 2 - (b.left + b.right) / 2;
        const double dy = (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2;
        r = std::sqrt(dx * dx + dy * dy) <= D;
    } else {
        return 0;  // the axis ranges come with the screen boxes of the hero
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
    case COND_STATUS: return EvalStatusCond(c, chara, pFlowVar);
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
    if (!run.m_pFlow || run.m_pFlow->m_vecCond.empty()) return 1;
    if (run.m_pFlow->m_bCondOnce && run.m_bCondPassed) return 1;
    if (!EvalCondList(run.m_pFlow->m_vecCond, run.m_pFlow->m_cCondMode, &chara, &run.m_nVarA)) return 0;
    run.m_bCondPassed = 1;
    return 1;
}

int32_t EvalBlockCond(const cPaletteObj& block, uint8_t& bCondHeld) {
    if (block.m_vecCond.empty()) return 1;
    if (block.m_bCondOnce && bCondHeld) return 1;
    if (!EvalCondList(block.m_vecCond, block.m_cCondMode, HeroChara(), nullptr)) return 0;
    bCondHeld = 1;
    return 1;
}

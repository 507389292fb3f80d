// The stage frame's pass over the characters' distance-condition ranges.
#include "stage/cond_ranges.h"

#include "media/graphics/graphics.h"
#include "stagedata/cond.h"
#include "world/chara.h"
#include "world/cond_range.h"
#include "world/stageworld.h"

namespace {

// Every character of the group lists that shows ranges: alive and on the screen.
template <class F>
void ForVisibleCharas(cStageWorld& world, F f) {
    for (cList<cChara*>& group : world.m_vecCharaGroup)
        for (cChara* c : group)
            if (c && !c->m_bDying && c->IsOnScreen()) f(*c);
}

void DrawDistanceConds(cChara& c, const cVec<cCond>& conds, DDSURFACEDATA* dst) {
    for (const cCond& cond : conds)
        if (cond.m_cKind == COND_DISTANCE) c.DrawCondRange(dst, cond, g_nRangeColorPhase);
}

}  // namespace

void DrawCondRanges(cStageWorld& world, DDSURFACEDATA* dst) {
    if (!RangeColorsCycleByPalette() && ++g_nRangeColorPhase > 31) g_nRangeColorPhase = 0;
    // Conditions that hold for good once they have held show nothing after that.
    DDBeginFillBatch();
    ForVisibleCharas(world, [&](cChara& c) {
        if (!(c.m_Def.m_bCondOnce && c.m_cObjFlag)) DrawDistanceConds(c, c.m_Def.m_vecCond, dst);
    });
    DDEndFillBatch();
    DDBeginFillBatch();
    ForVisibleCharas(world, [&](cChara& c) {
        for (const cFlow& flow : c.m_Def.m_vecFlow)
            if (!(flow.m_bCondOnce && c.m_cObjFlag)) DrawDistanceConds(c, flow.m_vecCond, dst);
    });
    DDEndFillBatch();
}

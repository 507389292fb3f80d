// A character's flows as the world steps them: the frame's flow pass of the hero and of the
// other characters, the runs in order, and the changes a run leaves pending.
#include "gamedata/systemdata.h"
#include "world/hero.h"
#include "world/npc.h"
#include "world/services.h"
#include "world/stageworld.h"

void cChara::FlagFlowRemoval(cFlowRun& run) {
    m_bFlowRemovePending = 1;
    run.m_bRemove = 1;
    run.m_bInterrupted = 1;
}

void cChara::ApplyPendingFlowChanges() {
    if (m_bFlowRemovePending && !FlowsBusy()) {
        m_bFlowRemovePending = 0;
        for (int32_t i = m_vecFlowRun.Size() - 1; i >= 0; --i)
            if (m_vecFlowRun[size_t(i)].m_bRemove) FlowServices().RemoveFlow(*this, i);
    }
    if (m_bGroupResetPending) {
        m_bGroupResetPending = 0;
        for (int32_t i = 0; i < m_vecGroupReset.Size(); ++i)
            if (m_vecGroupReset[size_t(i)]) {
                m_vecGroupReset[size_t(i)] = 0;
                if (m_vecGroupFlag.InRange(i)) m_vecGroupFlag[size_t(i)] = 0;
            }
    }
}

int32_t cChara::StepFlowRuns(int32_t bDeathOnly, int32_t bVanishEnds) {
    cStageWorld& w = StageWorld();
    // Indexing: a command may add or remove flows of this character while it runs.
    for (int32_t i = 0; i < m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = m_vecFlowRun[size_t(i)];
        if (!run.m_bRunning) continue;
        if (run.m_vecCmdRun.empty()) {
            FlowServices().Stop(run, *this);
            continue;
        }
        if (run.m_bSuspended || run.m_bHalted) continue;
        const bool bDeath = run.m_pFlow && run.m_pFlow->m_cTrigger == TRIG_DEATH;
        if (bDeathOnly && !bDeath) continue;
        w.m_lpCurFlowRun = &run;
        w.m_lpCurResult = &run.m_nVarA;
        int32_t bEnded = 0;
        {
            const cFlowBusy busy(this);
            bEnded = FlowServices().Step(*this, run);
        }
        if (bEnded && m_vecFlowRun.InRange(i)) FlowServices().Stop(m_vecFlowRun[size_t(i)], *this);
        if (bVanishEnds && m_bVanished) return 1;
        if (!bDeath && !bDeathOnly && m_nHp <= 0) return 1;
    }
    return 0;
}

int32_t cHero::RunFlows(int32_t bDeathOnly) {
    StageWorld().m_bCheckCharas = 0;  // as for the other characters' passes
    // Where the scroll adds its speed, a flying hero always moves with it.
    StartFrameSpeeds(g_SystemData.m_bScrollAddsSpeed ? m_nFly != 0 : m_bScrollSync != 0);
    m_bJumpRan = 0;
    m_bAnimRequest = 0;
    if (m_nFlyChangeWait > 0 && --m_nFlyChangeWait == 0) m_bRestoreBoxPending = 0;
    // The pass makes the hero the current character and puts the context back afterwards.
    const int32_t r = FlowServices().RunFlowPass(*this, bDeathOnly);
    if (r == 2) return 1;
    ++m_nFlowFrames;
    if (!m_bJumpRan) {
        m_nJumpHold = 0;
        m_bJumpKeyFresh = 1;
        m_bJumpKeyLock = 0;
    }
    return m_nHp <= 0 ? 1 : 0;
}

int32_t cNpc::RunFlows(int32_t bDeathOnly) {
    // Only what this pass's commands hurt or remove calls for the life-zero pass after it.
    StageWorld().m_bCheckCharas = 0;
    StartFrameSpeeds(!g_SystemData.m_bScrollAddsSpeed && m_bScrollSync);
    m_nFrameWork = m_nFrameWork2 = 0;
    m_bAnimRequest = 0;
    if (m_nFlyChangeWait > 0) --m_nFlyChangeWait;
    // The pass makes this the current character and puts the context back on every way out.
    const int32_t r = FlowServices().RunFlowPass(*this, bDeathOnly);
    return r != 0 ? 1 : 0;
}

/*
 * Holds the replaceable flow, stage-play and observer objects, and carries out the flow-list edits
 * that any flow engine inherits. SetFlows, RemoveFlow and CopyFlowRuns change a character's flows
 * or runs and then call RelinkFlowRuns. That call points run i at flow i, its key conditions and
 * its commands, so run pointers are stale after a change until it runs. RunFlowPass drives one
 * frame of a character's flows and then applies the queued changes and the requested animation.
 */
#include "world/services.h"

#include "world/chara.h"
#include "world/hero.h"
#include "world/stageworld.h"

namespace {
cFlowServices g_DefaultFlow;
// The setters fall back to the default object, so this pointer is never null.
cFlowServices* g_pFlow = &g_DefaultFlow;
cStagePlayServices g_DefaultStagePlay;
cStagePlayServices* g_pStagePlay = &g_DefaultStagePlay;
cCmdObserver* g_pCmdObserver = nullptr;

}  // namespace

// The runs change their commands' runtime state, so the character first takes its own copy of
// inherited flows.
void RelinkFlowRuns(cChara& chara) {
    cVec<cFlow>& flows = chara.m_Def.m_vecFlow.Mut();
    for (int32_t i = 0; i < chara.m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = chara.m_vecFlowRun[size_t(i)];
        run.m_nIndex = i;
        // A run past the end of the flow list gets no flow and loses its command runs.
        run.m_pFlow = flows.InRange(i) ? &flows[size_t(i)] : nullptr;
        run.m_vecpKeyCond.clear();
        if (!run.m_pFlow) {
            run.m_vecCmdRun.clear();
            continue;
        }
        // These pointers go into the flow's own list, so they stay valid only until that list
        // changes.
        for (const cKeyCond& k : run.m_pFlow->m_vecKeyCond) run.m_vecpKeyCond.push_back(&k);
        // A run copied from another list may not match: it keeps only the commands that exist.
        if (run.m_vecCmdRun.size() > run.m_pFlow->m_vecCmd.size()) run.m_vecCmdRun.resize(run.m_pFlow->m_vecCmd.size());
        for (int32_t j = 0; j < run.m_vecCmdRun.Size(); ++j)
            run.m_vecCmdRun[size_t(j)].m_pCmd = &run.m_pFlow->m_vecCmd[size_t(j)];
    }
}

void ApplyAnimRequest(cChara& chara) {
    if (chara.m_bAnimRequest) chara.m_AnimSeq.SetAnimIfNew(chara.m_nAnimRequest, 1);
    else if (chara.m_dImpactX == 0 && chara.m_dImpactY == 0) chara.m_AnimSeq.SetAnimIfNew(chara.m_nFly ? 2 : 0, 0);
}

int32_t cFlowServices::RunFlowPass(cChara& chara, int32_t bDeathOnly) {
    cStageWorld& w = StageWorld();
    w.m_lpCurChara = &chara;
    AttachFlowEffects(chara);
    // A vanished character other than the hero ends its pass at once.
    const int32_t bGone = chara.StepFlowRuns(bDeathOnly, dynamic_cast<cHero*>(&chara) ? 0 : 1);
    // Cleared even when HP ran out, so later item commands are not deferred.
    w.ClearFlowContext();
    // A gone character returns before the deferred changes, the move request and the animation.
    if (bGone) return 2;
    if (cHero* pHero = dynamic_cast<cHero*>(&chara)) pHero->ApplyDeferredFlowChanges();
    chara.ApplyPendingFlowChanges();
    chara.TakeMoveRequest();
    ApplyAnimRequest(chara);
    // 1 when the hit points are zero or less after the queued changes.
    return chara.m_nHp <= 0 ? 1 : 0;
}

void cFlowServices::SetFlows(cChara& chara, const cVec<cFlow>& flows, int32_t bInsert, int32_t nPos) {
    cVec<cFlow>& own = chara.m_Def.m_vecFlow.Mut();
    if (!bInsert) {
        own = flows;
        chara.m_vecFlowRun.assign(flows.size(), cFlowRun());
    } else {
        // An out-of-range position, including -1, appends: with 4 flows, nPos 9 inserts at 4.
        size_t at = (nPos < 0 || size_t(nPos) > own.size()) ? own.size() : size_t(nPos);
        own.insert(own.begin() + long(at), flows.begin(), flows.end());
        // Runs are inserted at the same place, so run i still matches flow i.
        chara.m_vecFlowRun.insert(chara.m_vecFlowRun.begin() + long(at), flows.size(), cFlowRun());
    }
    for (int32_t i = 0; i < chara.m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = chara.m_vecFlowRun[size_t(i)];
        // Kept runs keep their command state; only a run whose command count differs, such as a
        // new one, is rebuilt.
        if (run.m_vecCmdRun.size() != own[size_t(i)].m_vecCmd.size())
            run.m_vecCmdRun.assign(own[size_t(i)].m_vecCmd.size(), cCmdRun());
    }
    RelinkFlowRuns(chara);
}

void cFlowServices::RemoveFlow(cChara& chara, int32_t nIndex) {
    if (!chara.m_vecFlowRun.InRange(nIndex)) return;
    // The run is stopped and its effects removed while it is still at nIndex, before the erase
    // shifts the later runs.
    Stop(chara.m_vecFlowRun[size_t(nIndex)], chara);
    chara.RemoveFlowEffects(chara.m_vecFlowRun[size_t(nIndex)].m_nSerial);
    chara.m_vecFlowRun.erase(chara.m_vecFlowRun.begin() + nIndex);
    if (chara.m_Def.m_vecFlow.InRange(nIndex)) chara.m_Def.m_vecFlow.Mut().erase(chara.m_Def.m_vecFlow.Mut().begin() + nIndex);
    RelinkFlowRuns(chara);
}

int32_t cFlowServices::RemoveFlowsByGroup(cChara& chara, uint8_t cIdLetter) {
    int32_t nFirst = -1;
    for (int32_t i = 0; i < chara.m_Def.m_vecFlow.Size();) {
        if (chara.m_Def.m_vecFlow[size_t(i)].m_cIdLetter == cIdLetter) {
            if (nFirst < 0) nFirst = i;
            // i is not advanced because the erase moved the next flow into i: for letters B,A,A,C
            // and 'A', both removals happen at index 1, and 1 is returned.
            RemoveFlow(chara, i);
        } else {
            ++i;
        }
    }
    return nFirst;
}

void cFlowServices::CopyFlowRuns(cChara& chara, const cVec<cFlowRun>& runs) {
    // Assigning a list to itself is skipped, so CopyFlowRuns(c, c.m_vecFlowRun) only re-links.
    if (&chara.m_vecFlowRun != &runs) chara.m_vecFlowRun = runs;
    RelinkFlowRuns(chara);
}

cFlowServices& FlowServices() { return *g_pFlow; }
cFlowServices* SetFlowServices(cFlowServices* p) {
    cFlowServices* old = g_pFlow;
    g_pFlow = p ? p : &g_DefaultFlow;
    return old;
}
cStagePlayServices& StagePlay() { return *g_pStagePlay; }
cStagePlayServices* SetStagePlay(cStagePlayServices* p) {
    cStagePlayServices* old = g_pStagePlay;
    g_pStagePlay = p ? p : &g_DefaultStagePlay;
    return old;
}

cCmdObserver* CmdObserver() { return g_pCmdObserver; }

cCmdObserver* SetCmdObserver(cCmdObserver* p) {
    cCmdObserver* prev = g_pCmdObserver;
    // Unlike the service setters, null is stored and turns watching off.
    g_pCmdObserver = p;
    return prev;
}

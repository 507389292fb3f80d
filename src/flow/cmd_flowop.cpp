// Summons on the tenth-of-a-second beat, and operations on flows (start, end, suspend, resume,
// delete, halt) of the character itself or of a target.
#include "core/media.h"
#include "flow/cmd_bodies.h"
#include "flow/flowscene.h"
#include "flow/runtime.h"
#include "gamedata/systemdata.h"
#include "world/fire.h"
#include "world/spawn.h"

namespace {

int32_t Param(const cFlowCmd& c, int32_t i) { return c.m_vecParam.InRange(i) ? c.m_vecParam[size_t(i)] : 0; }

// Writes A of the current result pair and, under the system setting, clears B. Without a current
// pair nothing is written.
void SetResultA(int32_t v) {
    if (int32_t* r = StageWorld().m_lpCurResult) {
        r[0] = v;
        if (g_SystemData.m_bWarpClearsVarB) r[1] = 0;
    }
}

// The summon's beat and sound; false between beats.
bool SummonBeat(const cChara& chara, cCmdRun& cmd) {
    // The beat is used up even when the caller then finds no shot to summon, so the next attempt
    // still waits a full beat.
    if (!cmd.m_pCmd || !OnBeat(cmd)) return false;
    if (!cmd.m_pCmd->m_bSoundOnScreen || chara.m_bOnScreen) PlayItemSe(cmd.m_pCmd->m_sSound);
    return true;
}

enum : int32_t { OP_START, OP_END, OP_SUSPEND, OP_RESUME, OP_DELETE, OP_HALT };

// owner holds the run and self is the character executing the command. Start, end, suspend and
// halt mark the run interrupted; resume and delete do not. Delete only flags the run for removal,
// and only for the executing character's own runs.
void Operate(int32_t nOp, cFlowRun& run, cChara& owner, cChara& self) {
    cStageWorld& w = StageWorld();
    switch (nOp) {
    case OP_START: {
        // Start restarts from scratch: the run is stopped and its effects are removed before it
        // starts again inside the guard.
        StopRun(run, owner);
        owner.RemoveFlowEffects(run.m_nSerial);
        cFlowContextGuard guard(w);
        w.m_lpCurChara = &owner;  // the owner's group flags
        StartRun(run);
        run.m_bInterrupted = 1;
        break;
    }
    case OP_END:
        StopRun(run, owner);
        owner.RemoveFlowEffects(run.m_nSerial);
        run.m_bInterrupted = 1;
        break;
    case OP_SUSPEND:
        SuspendRun(run);
        owner.SuspendFlowEffects(run.m_nSerial);
        run.m_bInterrupted = 1;
        break;
    case OP_RESUME:
        ResumeRun(run);
        owner.ResumeFlowEffects(run.m_nSerial);
        break;
    case OP_DELETE:
        if (&owner == &self) owner.FlagFlowRemoval(run);
        break;
    case OP_HALT:
        HaltRun(run, owner);
        owner.RemoveFlowEffects(run.m_nSerial);
        run.m_bInterrupted = 1;
        break;
    default: break;
    }
}

}  // namespace

// A character counts when it is present, not vanished, has positive HP and passes the services'
// character condition.
int32_t CountLivingCharas() {
    int32_t n = 0;
    for (const cList<cChara*>& group : StageWorld().m_vecCharaGroup)
        for (const cChara* c : group)
            if (c && !c->m_bVanished && c->m_nHp > 0 && FlowServices().EvalCharaCond(*const_cast<cChara*>(c))) ++n;
    return n;
}

void CmdSummonBlock(cChara& chara, cCmdRun& cmd) {
    if (!SummonBeat(chara, cmd) || !cmd.m_pCmd->m_pShot) return;
    // With parameter 0 set, A receives how many blocks the summon added: 5 appearing before and 8
    // after reports 3.
    const bool bCount = Param(*cmd.m_pCmd, 0) != 0;
    const int32_t before = bCount ? CountAppearingBlocks() : 0;
    SummonPaletteBlock(chara, *cmd.m_pCmd->m_pShot);
    if (bCount) SetResultA(CountAppearingBlocks() - before);
}

void CmdSummonChara(cChara& chara, cCmdRun& cmd) {
    if (!SummonBeat(chara, cmd)) return;
    const bool bCount = Param(*cmd.m_pCmd, 0) != 0;
    // With counting on, A is set even when there is no shot definition, and then reports 0.
    const int32_t before = bCount ? CountLivingCharas() : 0;
    if (cmd.m_pCmd->m_pShot) SummonPaletteChara(chara, *cmd.m_pCmd->m_pShot);
    if (bCount) SetResultA(CountLivingCharas() - before);
}

void CmdSummonItem(cChara& chara, cCmdRun& cmd) {
    if (!SummonBeat(chara, cmd)) return;
    if (cmd.m_pCmd->m_pShot) SummonPaletteItem(chara, *cmd.m_pCmd->m_pShot);
}

void CmdFlowOp(cChara& chara, cCmdRun& cmd) {
    if (!cmd.m_pCmd) return;
    const cFlowCmd& c = *cmd.m_pCmd;
    cStageWorld& w = StageWorld();
    // Parameter 0 picks the operation and parameter 1 picks the runs: 0 is the current run, 1 is
    // every other run of this character, and 2 is the subject's runs with the id letter in
    // parameter 2. Parameter 3 picks the subject (1 to 4 are target slots 0 to 3, otherwise the
    // character itself), and parameter 4 turns on reporting to A.
    const bool bReport = Param(c, 4) != 0;
    if (c.m_pCondList && c.m_pCondList->m_bEnabled &&
        !EvalCondList(c.m_pCondList->m_vecCond, c.m_pCondList->m_cMode, &chara, w.m_lpCurResult)) {
        if (bReport) SetResultA(2);
        return;
    }
    cChara* subject = &chara;
    // The subject is resolved, and an empty slot ends the command with A at 2, even when parameter
    // 1 is 0 or 1, which never use the subject.
    const int32_t nSubject = Param(c, 3);
    if (nSubject >= 1 && nSubject <= 4) {
        subject = TargetInSlot(chara, nSubject - 1);
        if (!subject) {
            if (bReport) SetResultA(2);
            return;
        }
    }
    const int32_t nOp = Param(c, 0), nWhich = Param(c, 1);
    cFlowRun* cur = w.m_lpCurFlowRun;
    if (nWhich == 0) {
        if (cur) Operate(nOp, *cur, chara, chara);
    } else if (nWhich == 1) {
        for (cFlowRun& run : chara.m_vecFlowRun)
            if (&run != cur) Operate(nOp, run, chara, chara);
    } else if (nWhich == 2) {
        const int32_t letter = Param(c, 2);
        cChara& owner = *subject;
        // Deleting another character's flows goes through RemoveFlowsById by letter; letters
        // outside 1 to GROUP_LETTERS - 1 do nothing.
        if (nOp == OP_DELETE && &owner != &chara) {
            if (letter > 0 && letter < GROUP_LETTERS) RemoveFlowsById(owner, uint8_t(letter));
        } else {
            // Runs whose flow has no id letter never match, so letter 0 selects nothing.
            for (cFlowRun& run : owner.m_vecFlowRun)
                if (run.m_pFlow && run.m_pFlow->m_cIdLetter != 0 && run.m_pFlow->m_cIdLetter == letter)
                    Operate(nOp, run, owner, chara);
        }
    }
    // Success is reported even when no run matched.
    if (bReport) SetResultA(1);
}

// The flow runtime: loading a character's flows into runs (loop expansion, durations, speeds,
// attachment schedules), starting, stopping and stepping runs, and the character command table.
#pragma once
#include <cstdint>
#include <string>

#include "core/vec.h"
#include "world/chara.h"
#include "world/flowrun.h"
#include "world/services.h"
#include "world/stageworld.h"

// Saves the flow context of the stage scene and restores it when the scope ends, so a nested
// run, a trigger test or an early exit never leaves it on another character's run.
class cFlowContextGuard {
public:
    explicit cFlowContextGuard(cStageWorld& w = StageWorld())
        : m_World(w), m_pChara(w.m_lpCurChara), m_pRun(w.m_lpCurFlowRun), m_pResult(w.m_lpCurResult),
          m_pCmd(w.m_lpCurCmd) {}
    ~cFlowContextGuard() {
        m_World.m_lpCurChara = m_pChara;
        m_World.m_lpCurFlowRun = m_pRun;
        m_World.m_lpCurResult = m_pResult;
        m_World.m_lpCurCmd = m_pCmd;
    }
    cFlowContextGuard(const cFlowContextGuard&) = delete;
    cFlowContextGuard& operator=(const cFlowContextGuard&) = delete;

private:
    cStageWorld& m_World;
    cChara* m_pChara;
    cFlowRun* m_pRun;
    int32_t* m_pResult;
    cCmdRun* m_pCmd;
};

// Bounds of ExpandLoops, far above what an author writes: loops that copy one another need not end.
constexpr int32_t MAX_LOOP_CMDS = 65536;    // commands in the expanded list
constexpr int32_t MAX_LOOP_ROUNDS = 65536;  // loop commands expanded
// Loop expansion: the first loop command (character kind 39, item kind 24) with R repeats over
// the N commands after it is replaced by R passes of them, until no loop command is left. When
// the next one would pass a bound, it and every later loop command are removed instead and the
// result is 1; else 0.
int32_t ExpandLoops(cVec<cFlowCmd>& cmds);
// The report-log line of a list that ExpandLoops cut: the stage file and the list's owner, as
// OwnerName gives it.
void ReportLoopsCut(const std::string& strOwner);
// How report lines name flow nFlow (from 0) of a character's nFlows or an item:
// chara "NAME" flow N of M (counted from 1), item "NAME".
std::string OwnerName(const cChara& chara, int32_t nFlow, int32_t nFlows);
std::string OwnerName(const std::string& strItem);

// Durations in logic steps and speeds in pixels per logic step at b steps a frame.
int32_t CmdDuration(const cFlowCmd& cmd, int32_t nCopy, int32_t b);
double CmdSpeed(int32_t nSpeed, int32_t nStep, int32_t nCopy, int32_t b);
// An animation's length in frames: its frames up to the first jump or end code.
int32_t AnimLength(int32_t nAnime);

// Loads flows into a character: replace (bInsert 0, flows are its own list), insert before nAt,
// or append (nAt not a valid index).
void SetFlows(cChara& chara, const cVec<cFlow>& flows, int32_t bInsert, int32_t nAt);
void CopyFlowRuns(cChara& chara, const cVec<cFlowRun>& runs);
void RemoveFlow(cChara& chara, int32_t nIndex);
// Index of the first flow removed, -1 when none; letter 0 removes every flow and gives 0.
int32_t RemoveFlowsById(cChara& chara, uint8_t cLetter);

// Runs; the character is the scene's current one.
// Starts within one before-start flow's immediate commands (nested at any depth) past this many
// are skipped, with a report line: flows that start one another would walk every order of them.
constexpr int32_t MAX_NESTED_STARTS = 10000;
void StartRun(cFlowRun& run);
void StopRun(cFlowRun& run, cChara& chara);
void SuspendRun(cFlowRun& run);
void ResumeRun(cFlowRun& run);
void HaltRun(cFlowRun& run, cChara& chara);
// One logic step of a running flow: 1 when its last command has finished.
int32_t StepRun(cFlowRun& run);
void BeginCmd(cCmdRun& cmd);
// 1 when the command has finished.
int32_t ExecCmd(cCmdRun& cmd);
void AttachFlowEffects(cChara& chara);
// The flow part of a character's pass: attachments, one step of every running run (only death
// flows with bDyingOnly), the hero's deferred flow changes, removals, group releases and the
// animation asked for. 0 hit points left, 1 gone, 2 the pass ended early after a run (hit points
// gone, or a character other than the hero vanished). The flow context is put back afterwards.
int32_t RunFlowPass(cChara& chara, int32_t bDyingOnly);

// The command table.
using CharaCmdProc = void (*)(cChara& chara, cCmdRun& cmd);
using MoveInitProc = void (*)(cCmdRun& cmd, cChara& chara);
struct cCharaCmdEntry {
    int32_t nKind;
    const char* pszName;
    CharaCmdProc pBody;  // null: nothing to do in a step
};
constexpr int32_t CHARA_CMD_COUNT = 40;
extern const cCharaCmdEntry CHARA_CMD_PROCS[CHARA_CMD_COUNT];
extern const MoveInitProc MOVE_INIT_PROCS[CHARA_CMD_COUNT];
// Runs the body of the current command's kind on the character.
void ExecCommand(cChara& chara);
// Puts a stand-in in front of a kind's body (null removes it); for tests that record what runs.
CharaCmdProc SetCmdBodyStandIn(int32_t nKind, CharaCmdProc p);

// A source of run serials (tags for the animations a run attaches).
int32_t NextRunSerial();
void ResetRunSerials();

// The flow engine behind the world's calls.
class cFlowEngine : public cFlowServices {
public:
    int32_t Step(cChara& chara, cFlowRun& run) override;
    void Stop(cFlowRun& run, cChara& chara) override { StopRun(run, chara); }
    void SetFlows(cChara& chara, const cVec<cFlow>& flows, int32_t bInsert, int32_t nPos) override {
        ::SetFlows(chara, flows, bInsert, nPos);
    }
    void RemoveFlow(cChara& chara, int32_t nIndex) override { ::RemoveFlow(chara, nIndex); }
    int32_t RemoveFlowsByGroup(cChara& chara, uint8_t cIdLetter) override {
        return RemoveFlowsById(chara, cIdLetter);
    }
    void CopyFlowRuns(cChara& chara, const cVec<cFlowRun>& runs) override { ::CopyFlowRuns(chara, runs); }
    void AttachFlowEffects(cChara& chara) override { ::AttachFlowEffects(chara); }
    void ExpandItemLoops(cVec<cFlowCmd>& cmds, const std::string& strItem) override {
        if (::ExpandLoops(cmds)) ReportLoopsCut(OwnerName(strItem));
    }
    void StartFlowsByTrigger(cChara& chara, int32_t nKind, cChara* pOther, uint8_t cGroup) override;
    int32_t CheckKeyCond(cChara& chara, cInputRecord* pInput, const cKeyCond& cond) override;
    int32_t RunFlowPass(cChara& chara, int32_t bDeathOnly) override { return ::RunFlowPass(chara, bDeathOnly); }
    void ClearFlowFrameFlags(cChara& chara) override;
    int32_t EvalCharaCond(cChara& chara) override;
    int32_t EvalItemCond(cItem& item) override;
    // The hero's queued links on an item command, then the list is emptied.
    void ApplyValLinks(cFlowCmd& cmd, cChara& hero) override;
    int32_t CmdBody(int32_t nKind, cChara& chara, cFlowCmd& cmd) override;
};

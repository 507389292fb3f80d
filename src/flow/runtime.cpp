/*
 * Builds and steps the command runs of a character's flows. SetFlows stores flows in the
 * character, expands their loop commands into plain copies, and builds one cFlowRun per flow with
 * each command's duration, speed and an animation-attachment schedule. StartRun resets a run and,
 * for a before-start flow, executes its immediate commands at once. StepRun advances a run by one
 * frame, and RunFlowPass steps each running run of a character and then applies the changes
 * deferred during the pass. The stage world's current character, run, result and command pointers
 * are shared state: they are set before commands execute and restored by context guards.
 */
#include "flow/runtime.h"

#include <algorithm>
#include <climits>

#include "core/log.h"
#include "flow/param_link.h"
#include "gamedata/db_anime.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/hero.h"
#include "world/services.h"
#include "world/units.h"

namespace {

// Kinds are numbered per list: kind 39 on the character list and kind 24 on the item list are the
// loop commands.
constexpr int32_t LOOP_KIND_CHARA = 39;
constexpr int32_t LOOP_KIND_ITEM = 24;
constexpr int32_t FIRST_IMMEDIATE_KIND = 16;  // kinds below never run in a before-start flow
constexpr int32_t MSG_KIND = 19;
constexpr int32_t ARRANGE_KIND = 38;
constexpr int32_t JUMP_KIND = 10;
constexpr int32_t SWORD_KIND = 12;
// Longest command: about 124 days at 4 steps a frame, far beyond any stage.
constexpr int64_t MAX_DURATION = int64_t(1) << 30;

// Serials tell runs apart for the effects tied to them; ResetRunSerials sets the counter back to
// 0.
int32_t g_nRunSerial = 0;
// This list also stops a run from restarting itself while its own commands execute.
cVec<const cFlowRun*> g_vecInStart;  // before-start flows inside their immediate commands

// Before-start flows that start one another: N of them that each start every other one would
// walk every order of them (about N! starts), so the starts nested in one outermost start are
// counted and those past MAX_NESTED_STARTS skipped, with one report line.
struct cNestedStarts {
    int32_t nCount = 0;
    int32_t bReported = 0;
    const cChara* pChara = nullptr;  // the outermost start's character and flow, for the report
    int32_t nFlow = 0;
};
cNestedStarts g_NestedStarts;

int32_t ClampDuration(int64_t n) {
    // For example, a time of 32767 at 4 steps a frame gives 786408, far below the bound; only
    // large copy increments can reach it.
    return int32_t(std::clamp<int64_t>(n, -MAX_DURATION, MAX_DURATION));
}

bool IsLoop(const cFlowCmd& c) {
    return (c.m_cList == 0 && c.m_cKind == LOOP_KIND_CHARA) || (c.m_cList == 1 && c.m_cKind == LOOP_KIND_ITEM);
}

// A parameter the command does not have reads as 0.
int32_t Param(const cFlowCmd& c, int32_t i) { return c.m_vecParam.InRange(i) ? c.m_vecParam[size_t(i)] : 0; }

// A loop command over the nAfter commands that follow it: R passes of its first N; nCopies
// commands are added (0 when R is 1 or less or N is 0 or less).
struct cLoopSpan {
    int32_t R, N;
    int64_t nCopies;
};
cLoopSpan LoopSpan(const cFlowCmd& loop, int32_t nAfter) {
    // N is limited to the commands that are left. For example, 3 passes over 5 commands with only
    // 2 after the loop give N = 2 and 4 copies.
    const int32_t R = Param(loop, 0), N = std::min(Param(loop, 1), nAfter);
    return {R, N, N > 0 && R > 1 ? int64_t(N) * (R - 1) : 0};
}

bool IsChainMessage(const cFlowCmd& c) {
    // These messages decide m_bMsgChain in StepRun.
    return c.m_cKind == MSG_KIND && Param(c, 15) == 0 && Param(c, 6) == 0;
}

cVec<int8_t>& Letters(cVec<int8_t>& v) {
    // Short flag vectors are grown so that any group letter below GROUP_LETTERS can be indexed;
    // they are never shrunk.
    if (v.Size() < GROUP_LETTERS) v.resize(GROUP_LETTERS, 0);
    return v;
}

// The attachment schedule of one run (commands with their own animation).
void BuildAttachments(cFlowRun& run, int32_t b) {
    run.m_vecAnimAttach.clear();
    const cVec<cCmdRun>& cmds = run.m_vecCmdRun;
    int64_t t = 0;
    for (int32_t i = 0; i < cmds.Size(); ++i) {
        const cFlowCmd& c = *cmds[size_t(i)].m_pCmd;
        // When the command has a move, its animation counts as its own only with animation kind 2.
        const bool bOwn = c.m_pMove ? (c.m_pMove->m_cAnimKind == 2 && c.m_sAnime != 0) : c.m_sAnime != 0;
        if (bOwn) {
            const int32_t L = AnimLength(c.m_sAnime);
            // rest starts as the animation's length in steps; walking backwards, it loses the
            // duration of each earlier command that does not run with the next, until it is used
            // up.
            int64_t rest = int64_t(L) * b;
            for (int32_t j = i - 1; j >= 0 && rest > 0; --j)
                if (!cmds[size_t(j)].m_pCmd->m_bRunWithNext) rest -= cmds[size_t(j)].m_nDuration;
            cAnimAttach a;
            a.m_sAnime = c.m_sAnime;
            // The command length is its time times 6, clamped to the int16 range.
            a.m_sCmdLength = int16_t(std::clamp<int32_t>(c.m_sTime * 6, INT16_MIN, INT16_MAX));
            // Jump and sword commands do not hold their animation.
            a.m_bHold = (c.m_cKind == JUMP_KIND || c.m_cKind == SWORD_KIND) ? 0 : 1;
            if (rest <= 0) {
                // The earlier commands cover the whole animation, so it starts L*b before this
                // command. For example, t = 100, L = 10 and b = 4 give start frame 60, and the
                // animation plays in full.
                a.m_nStartFrame = a.m_nStartFrame2 = ClampDuration(t - int64_t(L) * b);
                a.m_sSkip = 0;
                a.m_sLength = int16_t(std::min<int32_t>(L, INT16_MAX));
            } else {
                // The earlier time is too short, so the start frame is left as constructed and the
                // animation is cut instead. For example, rest = 20 with b = 4 skips 5 ticks of L =
                // 10, leaving a length of 5.
                const int32_t skip = int32_t(std::min<int64_t>(rest / b, L));
                a.m_sSkip = int16_t(std::min<int32_t>(skip, INT16_MAX));
                a.m_sLength = int16_t(std::min<int32_t>(L - skip, INT16_MAX));
            }
            run.m_vecAnimAttach.push_back(a);
        }
        // t counts only commands that do not run with the next, the same rule as the walk above.
        if (!c.m_bRunWithNext) t += cmds[size_t(i)].m_nDuration;
    }
}

void BuildRun(cChara& chara, cFlowRun& run, cFlow& flow, int32_t nIndex, int32_t bInsert) {
    const int32_t b = StepsI();
    const int32_t n = chara.m_sCopyNo;
    // The run is rebuilt from scratch. It keeps pointers into flow's key conditions and commands,
    // so it is valid only while flow stays in place; inserts therefore relink afterwards.
    run = cFlowRun();
    run.m_nIndex = nIndex;
    run.m_pFlow = &flow;
    run.m_nSerial = NextRunSerial();
    for (const cKeyCond& k : flow.m_vecKeyCond) run.m_vecpKeyCond.push_back(&k);
    run.m_vecCmdRun.assign(flow.m_vecCmd.size(), cCmdRun());
    for (int32_t j = 0; j < flow.m_vecCmd.Size(); ++j) {
        cFlowCmd& c = flow.m_vecCmd[size_t(j)];
        cCmdRun& cr = run.m_vecCmdRun[size_t(j)];
        cr.m_pCmd = &c;
        // The copy number n adds the time and speed increments once per copy.
        cr.m_nDuration = CmdDuration(c, n, b);
        if (c.m_pMove) {
            const cEdMove& m = *c.m_pMove;
            cr.m_dSpeed = CmdSpeed(m.m_sSpeed, m.m_sSpeedInc, n, b);
            if (m.m_bInertia) cr.m_dMaxSpeed = m.m_sMaxSpeed * 0.1 / b;
            cr.m_cMode = int8_t(m.m_cDirChoice);
        }
        // Kind-specific set-up runs only for character-list commands whose entry in
        // MOVE_INIT_PROCS is not null.
        if (c.m_cList == 0 && c.m_cKind < CHARA_CMD_COUNT && MOVE_INIT_PROCS[c.m_cKind])
            MOVE_INIT_PROCS[c.m_cKind](cr, chara);
    }
    // Only inserted flows set the key edge, and a flow with key hold gets 0.
    if (bInsert) run.m_bKeyEdge = flow.m_bKeyHold ? 0 : 1;
    BuildAttachments(run, b);
}

// What RemoveFlowsById removes, flagged for the end of the character's pass instead.
int32_t FlagFlowsById(cChara& chara, uint8_t cLetter) {
    // Letter 0 matches every run, so it returns 0 even when the character has no runs.
    int32_t nFirst = cLetter == 0 ? 0 : -1;
    for (int32_t i = 0; i < chara.m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = chara.m_vecFlowRun[size_t(i)];
        if (cLetter != 0 && !(run.m_pFlow && run.m_pFlow->m_cIdLetter == cLetter)) continue;
        if (nFirst < 0) nFirst = i;
        chara.FlagFlowRemoval(run);
    }
    return nFirst;
}

// Starts inside a before-start flow's commands count; false for those past the bound, the first
// of which is reported.
bool AdmitNestedStart() {
    cNestedStarts& n = g_NestedStarts;
    // Starts made outside any before-start flow are never counted.
    if (g_vecInStart.empty()) return true;
    if (n.nCount < MAX_NESTED_STARTS) {
        ++n.nCount;
        return true;
    }
    if (!n.bReported && n.pChara)
        ReportLogF("%s : %s: before-start flows that start one another more than %d times; the starts past that are skipped",
                   g_Stage.m_strPath.c_str(), OwnerName(*n.pChara, n.nFlow, n.pChara->m_vecFlowRun.Size()).c_str(),
                   MAX_NESTED_STARTS);
    // The flag is set even when no character was recorded, so no report can follow later in the
    // same outermost start.
    n.bReported = 1;
    return false;
}

// Loop expansion of flows that are or become the character's flows nFirst on, of nFlows.
void ExpandFlowLoops(const cChara& chara, cVec<cFlow>& flows, int32_t nFirst, int32_t nFlows) {
    for (int32_t k = 0; k < flows.Size(); ++k)
        if (ExpandLoops(flows[size_t(k)].m_vecCmd)) ReportLoopsCut(OwnerName(chara, nFirst + k, nFlows));
}

}  // namespace

// The counter is post-incremented, so the first serial after a reset is 0.
int32_t NextRunSerial() { return g_nRunSerial++; }
void ResetRunSerials() { g_nRunSerial = 0; }

int32_t ExpandLoops(cVec<cFlowCmd>& cmds) {
    // One loop at a time, in time for the commands it makes: what lies before the first loop
    // command is final, so the rest waits reversed on a stack whose top is the next command, and a
    // loop's copies are pushed on top of its body.
    const auto first = std::find_if(cmds.begin(), cmds.end(), IsLoop);
    if (first == cmds.end()) return 0;
    cVec<cFlowCmd> rest;
    rest.reserve(size_t(cmds.end() - first));
    // The tail is moved over in reverse, so rest.back() is the first loop command.
    for (auto it = cmds.end(); it != first;) rest.push_back(std::move(*--it));
    cmds.erase(first, cmds.end());
    int32_t nRounds = 0, bCut = 0;
    while (!rest.empty()) {
        cFlowCmd& top = rest.back();
        if (!IsLoop(top)) {
            cmds.push_back(std::move(top));
        } else if (!bCut) {
            // nAfter is the number of commands still on the stack below this loop command.
            const cLoopSpan span = LoopSpan(top, rest.Size() - 1);
            // This is the size the list would reach with this loop expanded. For example, 10
            // finished commands, 6 waiting and 4 copies give 20.
            const int64_t nSize = int64_t(cmds.Size()) + rest.Size() - 1 + span.nCopies;
            if (nRounds >= MAX_LOOP_ROUNDS || (span.nCopies > 0 && nSize > MAX_LOOP_CMDS)) {
                // Once the cut starts, later loop commands fall through to the pop below without
                // being expanded, while ordinary commands are still kept.
                bCut = 1;  // this loop command and every later one are removed
                continue;
            }
            ++nRounds;
            rest.pop_back();
            // The body is the N entries just below the top, in reversed order. Pushing them in
            // that order R-1 times puts each copy on top in the same order, and a loop inside the
            // body is copied as a command and expanded when it reaches the top.
            const size_t body = rest.size() - size_t(span.N);
            // Room ahead (and growing by half at least), so the copies come from a body that stays put.
            const size_t nNeed = rest.size() + size_t(span.nCopies);
            if (nNeed > rest.capacity()) rest.reserve(std::max(nNeed, rest.capacity() * 3 / 2));
            for (int32_t r = 1; r < span.R; ++r)
                for (int32_t j = 0; j < span.N; ++j) rest.push_back(rest[body + size_t(j)]);
            continue;
        }
        rest.pop_back();
    }
    // Returns 1 when any loop command was removed; callers report this through ReportLoopsCut.
    return bCut;
}

std::string OwnerName(const cChara& chara, int32_t nFlow, int32_t nFlows) {
    // nFlow is 0-based and printed 1-based, so flow 0 of 3 reads "flow 1 of 3".
    return FormatS("chara \"%s\" flow %d of %d", chara.m_Def.m_strName.c_str(), nFlow + 1, nFlows);
}

std::string OwnerName(const std::string& strItem) { return FormatS("item \"%s\"", strItem.c_str()); }

void ReportLoopsCut(const std::string& strOwner) {
    ReportLogF("%s : %s: loops that do not end within %d commands; the loop commands left are removed",
               g_Stage.m_strPath.c_str(), strOwner.c_str(), MAX_LOOP_CMDS);
}

int32_t CmdDuration(const cFlowCmd& cmd, int32_t nCopy, int32_t b) {
    // For example, time 10, increment 2, copy 3 and b = 4 give (10+6)*4*6 = 384.
    return ClampDuration((int64_t(cmd.m_sTime) + int64_t(cmd.m_sTimeInc) * nCopy) * b * 6);
}

double CmdSpeed(int32_t nSpeed, int32_t nStep, int32_t nCopy, int32_t b) {
    // For example, speed 20, step 5, copy 2 and b = 4 give (20+10)*0.1/4 = 0.75.
    return (double(nSpeed) + double(nStep) * nCopy) * 0.1 / b;
}

int32_t AnimLength(int32_t nAnime) {
    // Ticks are summed up to the first negative pattern. An unknown animation has length 0, and
    // the sum is capped at INT16_MAX to fit the attachment's int16 fields.
    if (!g_vAnimeFrame.InRange(nAnime)) return 0;
    int64_t L = 0;
    for (const cAnimFrame& f : g_vAnimeFrame[size_t(nAnime)]) {
        if (f.m_nPattern < 0) break;
        L += f.m_nTicks;
    }
    return int32_t(std::min<int64_t>(L, INT16_MAX));
}

void SetFlows(cChara& chara, const cVec<cFlow>& flows, int32_t bInsert, int32_t nAt) {
    cVec<cFlow>& own = chara.m_Def.m_vecFlow.Mut();
    // Without bInsert, every run is rebuilt and the old runs' state is lost. With bInsert, only
    // the new flows are built, at nAt or at the end when nAt is out of range.
    if (!bInsert) {
        // The copy is skipped when flows is the character's own list.
        if (&own != &flows) own = flows;
        ExpandFlowLoops(chara, own, 0, own.Size());
        chara.m_vecFlowRun.assign(own.size(), cFlowRun());
        for (int32_t i = 0; i < own.Size(); ++i)
            BuildRun(chara, chara.m_vecFlowRun[size_t(i)], own[size_t(i)], i, 0);
        return;
    }
    cVec<cFlow> add = flows;
    const int32_t at = own.InRange(nAt) ? nAt : own.Size();
    // Loops are expanded before the insert, so the report numbers use the flows' final positions.
    ExpandFlowLoops(chara, add, at, own.Size() + add.Size());
    own.insert(own.begin() + at, add.begin(), add.end());
    chara.m_vecFlowRun.insert(chara.m_vecFlowRun.begin() + at, add.size(), cFlowRun());
    RelinkFlowRuns(chara);  // earlier runs point into the grown list
    for (int32_t k = 0; k < add.Size(); ++k)
        BuildRun(chara, chara.m_vecFlowRun[size_t(at + k)], own[size_t(at + k)], at + k, 1);
    RelinkFlowRuns(chara);
}

void CopyFlowRuns(cChara& chara, const cVec<cFlowRun>& runs) {
    if (&chara.m_vecFlowRun != &runs) chara.m_vecFlowRun = runs;
    RelinkFlowRuns(chara);
}

void RemoveFlow(cChara& chara, int32_t nIndex) {
    if (!chara.m_vecFlowRun.InRange(nIndex)) return;
    cFlowRun& run = chara.m_vecFlowRun[size_t(nIndex)];
    // While the flows are being stepped, an erase would shift runs under the loop, so the removal
    // is only flagged.
    if (chara.FlowsBusy()) {
        chara.FlagFlowRemoval(run);
        return;
    }
    StopRun(run, chara);
    chara.RemoveFlowEffects(run.m_nSerial);
    // The flow to erase is chosen by the run's m_nIndex, read before the run is erased.
    const int32_t at = run.m_nIndex;
    chara.m_vecFlowRun.erase(chara.m_vecFlowRun.begin() + nIndex);
    if (chara.m_Def.m_vecFlow.InRange(at)) chara.m_Def.m_vecFlow.Mut().erase(chara.m_Def.m_vecFlow.Mut().begin() + at);
    RelinkFlowRuns(chara);
}

// Returns the first matching index, -1 when nothing matched, and 0 for letter 0.
int32_t RemoveFlowsById(cChara& chara, uint8_t cLetter) {
    if (chara.FlowsBusy()) return FlagFlowsById(chara, cLetter);
    if (cLetter == 0) {
        for (cFlowRun& run : chara.m_vecFlowRun) {
            StopRun(run, chara);
            chara.RemoveFlowEffects(run.m_nSerial);
        }
        chara.m_vecFlowRun.clear();
        chara.m_Def.m_vecFlow.Mut().clear();
        return 0;
    }
    int32_t nFirst = -1;
    for (int32_t i = 0; i < chara.m_vecFlowRun.Size();) {
        const cFlow* f = chara.m_vecFlowRun[size_t(i)].m_pFlow;
        if (f && f->m_cIdLetter == cLetter) {
            if (nFirst < 0) nFirst = i;
            // i is not advanced, because the erase moves the next run into position i.
            RemoveFlow(chara, i);
        } else {
            ++i;
        }
    }
    return nFirst;
}

void StartRun(cFlowRun& run) {
    // A command that starts its own before-start flow again finds it here and leaves it alone.
    if (VecContains(g_vecInStart, &run)) return;
    // A start that is skipped leaves the run's state untouched.
    if (!AdmitNestedStart()) return;
    cStageWorld& w = StageWorld();
    run.m_bRunning = 1;
    run.m_nStep = 0;
    run.m_nFrame = 0;
    run.m_bMsgChain = 0;
    for (cCmdRun& c : run.m_vecCmdRun) c.m_bDone = 0;
    run.m_bStartedNow = 1;
    const cFlow* f = run.m_pFlow;
    if (!f) return;
    cChara* chara = w.m_lpCurChara;
    // An always-trigger flow with a group letter marks that letter in two group-flag vectors when
    // it starts.
    if (chara && f->m_cTrigger == TRIG_ALWAYS && f->m_cGroupLetter && f->m_cGroupLetter < GROUP_LETTERS) {
        Letters(chara->m_vecGroupFlag)[f->m_cGroupLetter] = 1;
        Letters(chara->m_vecGroupFlag3)[f->m_cGroupLetter] = 1;
    }
    // Only a before-start flow with commands executes anything now; other flows wait for the pass.
    if (run.m_vecCmdRun.empty() || f->m_cTrigger != TRIG_BEFORE_STAGE_START) return;
    // Its immediate commands, once; the context is put back afterwards.
    if (g_vecInStart.empty()) g_NestedStarts = {0, 0, chara, run.m_nIndex};
    g_vecInStart.push_back(&run);
    {
        // The guard puts back the current pointers after the block, so an enclosing flow continues
        // with its own context.
        cFlowContextGuard guard(w);
        const cFlowBusy busy(chara);
        w.m_lpCurFlowRun = &run;
        w.m_lpCurResult = &run.m_nVarA;
        run.m_bInterrupted = 0;
        for (int32_t i = 0; i < run.m_vecCmdRun.Size(); ++i) {
            cCmdRun& c = run.m_vecCmdRun[size_t(i)];
            // Only run-with-next commands of the immediate kinds execute here; the others are
            // skipped.
            if (c.m_pCmd->m_cKind < FIRST_IMMEDIATE_KIND || !c.m_pCmd->m_bRunWithNext) continue;
            BeginCmd(c);
            if (!ExecCmd(c)) DebugErrorBoxF("使用時間0なので、ここにくることはあり得ないはず！");
            c.m_bDone = 1;
            // An interrupt stops the remaining immediate commands.
            if (run.m_bInterrupted) break;
        }
    }
    g_vecInStart.pop_back();
    // A before-start run never stays running: StopRun clears it and queues its group reset.
    if (chara) StopRun(run, *chara);
    else run.m_bRunning = 0;
}

void StopRun(cFlowRun& run, cChara& chara) {
    // Stopping an already stopped run does nothing, so a group reset is never queued twice.
    if (!run.m_bRunning) return;
    run.m_bRunning = 0;
    // Queued parameter links are dropped so that they cannot reach a later start's commands.
    run.m_listArrange.clear();
    for (cCmdRun& c : run.m_vecCmdRun) c.m_nRemain = 0;
    const cFlow* f = run.m_pFlow;
    if (f && f->m_cGroupLetter && f->m_cGroupLetter < GROUP_LETTERS) {
        Letters(chara.m_vecGroupReset)[f->m_cGroupLetter] = 1;
        chara.m_bGroupResetPending = 1;
    }
    // Unless the legacy setting is on, a flow that is not always-trigger loses its key edge.
    if (f && f->m_cTrigger != TRIG_ALWAYS && !g_SystemData.m_bLegacy875) run.m_bKeyEdge = 0;
}

void SuspendRun(cFlowRun& run) { run.m_bSuspended = 1; }
void ResumeRun(cFlowRun& run) { run.m_bSuspended = 0; }

void HaltRun(cFlowRun& run, cChara& chara) {
    // The flag is set even on a stopped run. The run itself keeps running but RunFlowPass skips
    // it.
    run.m_bHalted = 1;
    if (!run.m_bRunning) return;
    for (cCmdRun& c : run.m_vecCmdRun) c.m_nRemain = 0;
    const cFlow* f = run.m_pFlow;
    if (f && f->m_cGroupLetter && f->m_cGroupLetter < GROUP_LETTERS) {
        Letters(chara.m_vecGroupReset)[f->m_cGroupLetter] = 1;
        chara.m_bGroupResetPending = 1;
    }
}

void BeginCmd(cCmdRun& cmd) {
    // Reset on every begin; for the arrange command, queued links are kept for the next command,
    // and for other commands they are applied and then cleared.
    cmd.m_nRemain = cmd.m_nDuration;
    cmd.m_bDone = 0;
    cmd.m_nCount = 0;
    cmd.m_bInit = 0;
    cmd.m_dAngX = cmd.m_dAngY = 0;
    cStageWorld& w = StageWorld();
    if (cCmdObserver* o = CmdObserver(); o && cmd.m_pCmd && w.m_lpCurChara && w.m_lpCurFlowRun) {
        const cFlowRun& run = *w.m_lpCurFlowRun;
        // The index is cmd's offset in the current run's command array, so cmd must belong to that
        // run.
        o->FlowCmdBegun(*w.m_lpCurChara, run.m_nIndex, int32_t(&cmd - run.m_vecCmdRun.data()), cmd.m_pCmd->m_cKind);
    }
    if (cmd.m_pCmd && cmd.m_pCmd->m_cKind != ARRANGE_KIND && w.m_lpCurFlowRun) {
        if (w.m_lpCurChara) ApplyRunValLinks(*cmd.m_pCmd, *w.m_lpCurChara, w.m_lpCurFlowRun);
        w.m_lpCurFlowRun->m_listArrange.clear();
    }
}

int32_t ExecCmd(cCmdRun& cmd) {
    cStageWorld& w = StageWorld();
    w.m_lpCurCmd = &cmd;
    if (w.m_lpCurChara) ExecCommand(*w.m_lpCurChara);
    // A duration of 0 or 1 finishes on the first call, since m_nRemain then falls to 0 or -1.
    if (--cmd.m_nRemain > 0) return 0;
    cmd.m_nRemain = 0;
    return 1;
}

int32_t StepRun(cFlowRun& run) {
    cStageWorld& w = StageWorld();
    const cFlowBusy busy(w.m_lpCurChara);
    w.m_lpCurFlowRun = &run;
    w.m_lpCurResult = &run.m_nVarA;
    run.m_bInterrupted = 0;
    const int32_t n = run.m_vecCmdRun.Size();
    // Each frame, every unfinished command up to m_nStep is visited. Run-with-next commands keep
    // running alongside later ones, while an ordinary command that finishes moves m_nStep on and
    // ends this frame's walk.
    for (int32_t i = 0; i <= run.m_nStep && i < n; ++i) {
        cCmdRun& c = run.m_vecCmdRun[size_t(i)];
        if (c.m_bDone) continue;
        const cFlowCmd& cmd = *c.m_pCmd;
        if (c.m_nRemain == 0) {
            BeginCmd(c);
            // Beginning a command that is neither a chain message nor run-with-next ends the
            // message chain.
            if (!IsChainMessage(cmd) && !cmd.m_bRunWithNext) run.m_bMsgChain = 0;
        }
        if (cmd.m_bRunWithNext) {
            if (ExecCmd(c)) {
                c.m_bDone = 1;
                if (i == n - 1) return 1;
            }
            // Moving past a run-with-next command lets the next command begin in the same frame.
            if (i == run.m_nStep) ++run.m_nStep;
            // A quit during a command's modal phase: nothing after it runs.
            if (run.m_bInterrupted || w.m_bQuitRequest) return 0;
        } else if (ExecCmd(c)) {
            c.m_bDone = 1;
            if (IsChainMessage(cmd)) run.m_bMsgChain = 1;
            if (i == n - 1) return 1;
            ++run.m_nStep;
            break;
        } else if (run.m_bInterrupted) {
            return 0;
        }
    }
    // This also covers a last command that finished on an earlier frame.
    if (n > 0 && run.m_vecCmdRun[size_t(n - 1)].m_bDone) return 1;
    // m_nFrame counts only frames in which the run did not finish; AttachFlowEffects compares
    // start frames with it.
    ++run.m_nFrame;
    return 0;
}

void AttachFlowEffects(cChara& chara) {
    for (const cFlowRun& run : chara.m_vecFlowRun) {
        if (!run.m_bRunning || run.m_bSuspended) continue;
        for (const cAnimAttach& a : run.m_vecAnimAttach) {
            // Each attachment is added on the single frame whose count equals its start frame.
            if (a.m_nStartFrame != run.m_nFrame || !g_vAnimeFrame.InRange(a.m_sAnime)) continue;
            cAnimEffect e;
            e.m_Seq.m_vecAnim.push_back(g_vAnimeFrame[size_t(a.m_sAnime)]);
            e.m_nEffectId = a.m_sAnime;
            e.m_bHold = a.m_bHold;
            e.m_nCounter = a.m_sLength;
            e.m_nRunSerial = run.m_nSerial;
            e.m_Seq.m_nTick = a.m_sSkip;
            // In a holding animation, the first locked frame is stretched by the command length
            // minus one.
            if (a.m_sCmdLength > 1 && a.m_bHold) {
                for (cAnimFrame& f : e.m_Seq.m_vecAnim[0]) {
                    if (f.m_bLock) {
                        f.m_nTicks += a.m_sCmdLength - 1;
                        break;
                    }
                }
            }
            chara.m_listAnimEffect.push_back(std::move(e));
        }
    }
}

int32_t cFlowEngine::Step(cChara& chara, cFlowRun& run) {
    cStageWorld& w = StageWorld();
    // The guard restores the previous context after this one step.
    cFlowContextGuard guard(w);
    w.m_lpCurChara = &chara;
    return StepRun(run);
}

int32_t RunFlowPass(cChara& chara, int32_t bDyingOnly) {
    cStageWorld& w = StageWorld();
    cFlowContextGuard guard(w);
    w.m_lpCurChara = &chara;
    // Only a hero has its deferred changes applied, and only a hero goes on stepping after it
    // vanishes.
    cHero* pHero = dynamic_cast<cHero*>(&chara);
    AttachFlowEffects(chara);
    for (int32_t i = 0; i < chara.m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = chara.m_vecFlowRun[size_t(i)];
        if (!run.m_bRunning) continue;
        if (run.m_vecCmdRun.empty()) {
            StopRun(run, chara);
            continue;
        }
        if (run.m_bSuspended || run.m_bHalted) continue;
        const bool bDeath = run.m_pFlow && run.m_pFlow->m_cTrigger == TRIG_DEATH;
        // With bDyingOnly set, only death-trigger flows are stepped.
        if (bDyingOnly && !bDeath) continue;
        // A command may add or remove runs: the run is looked up again by index.
        if (StepRun(run) && chara.m_vecFlowRun.InRange(i)) StopRun(chara.m_vecFlowRun[size_t(i)], chara);
        if (w.m_bQuitRequest) break;
        // Returning 2 ends the pass early, for a vanished non-hero or for 0 HP outside a death
        // flow; the pending changes below are then not applied in this pass.
        if ((!pHero && chara.m_bVanished) || (!bDyingOnly && !bDeath && chara.m_nHp <= 0)) return 2;
    }
    // The context pointers are cleared before the pending changes are applied, so those changes
    // run with no current flow.
    w.m_lpCurChara = nullptr;
    w.m_lpCurFlowRun = nullptr;
    w.m_lpCurResult = nullptr;
    w.m_lpCurCmd = nullptr;
    if (pHero) pHero->ApplyDeferredFlowChanges();
    chara.ApplyPendingFlowChanges();
    chara.TakeMoveRequest();
    ApplyAnimRequest(chara);
    // Returns 1 when the character ends the pass at 0 HP or less.
    return chara.m_nHp <= 0 ? 1 : 0;
}

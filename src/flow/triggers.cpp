/*
 * Decides which flows of a character start for a trigger. StartFlowsByTrigger filters each run by
 * trigger kind, run state, group letter and id letter, then needs EvalFlowCond and
 * CheckKeySequence to pass before it calls StartRun. The key test matches a run's key conditions
 * against the hero's input, newest condition first, through a per-key cursor that walks back over
 * the recorded entries. Tested, edge, hold and group flags on the runs and the character carry
 * state from one call to the next.
 */
#include <algorithm>
#include <climits>

#include "flow/code_host_world.h"
#include "flow/flowscene.h"
#include "flow/param_link.h"
#include "flow/runtime.h"
#include "gamedata/systemdata.h"
#include "world/actors.h"

namespace {
constexpr int32_t HISTORY = CMDBUF_SIZE;  // entries a cursor may walk back over

// A null buffer, or a position outside it, reads as 0 frames and released.
int32_t Frames(const CMDBUF* b, int32_t pos) { return b && b->InRange(pos) ? (*b)[size_t(pos)].nFrames : 0; }
int32_t IsOn(const CMDBUF* b, int32_t pos) { return b && b->InRange(pos) ? (*b)[size_t(pos)].bOn : 0; }

// Key states written for a right-facing character, seen by one facing left.
constexpr int32_t MIRROR[KEY_STATES] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

// 1 means the key must be pressed, 2 released, and 0 (or a slot past the list) means it is
// ignored.
int32_t Flag(const cKeyCond& c, int32_t i) { return c.m_vecKey.InRange(i) ? c.m_vecKey[size_t(i)] : 0; }

// Mode 0 needs no unmatched key, mode 1 at least one match, and mode 2 exactly one. Any other mode
// never holds.
int32_t Holds(int32_t nMode, int32_t nMatched, int32_t nUnmatched) {
    switch (nMode) {
    case 0: return nUnmatched == 0;
    case 1: return nMatched >= 1;
    case 2: return nMatched == 1;
    default: return 0;
    }
}
}  // namespace

cFlowScene* FlowScene() { return dynamic_cast<cFlowScene*>(&StageWorld()); }

cInputRecord* InputFor(const cChara& chara) {
    if (&chara == HeroChara()) return HeroInput();
    return g_InputRecord.empty() ? nullptr : &g_InputRecord[0];
}
cInputRecord* HeroInput() {
    if (!g_vecHero.empty() && g_vecHero[0].m_pInput) return g_vecHero[0].m_pInput;
    return g_InputRecord.empty() ? nullptr : &g_InputRecord[0];
}

// Keys below DIR_BUF_COUNT are direction buffers. The rest are button buffers counted from 0 after
// them. Null outside either list.
const CMDBUF* KeyBuffer(const cInputRecord& input, int32_t nKey) {
    if (nKey < DIR_BUF_COUNT) return input.m_vecDirBuf.InRange(nKey) ? &input.m_vecDirBuf[size_t(nKey)] : nullptr;
    nKey -= DIR_BUF_COUNT;
    return input.m_vecButtonBuf.InRange(nKey) ? &input.m_vecButtonBuf[size_t(nKey)] : nullptr;
}

int32_t GetInputDir(const cInputRecord& input) {
    for (int32_t k = 0; k < DIR_BUF_COUNT; ++k)
        if (IsOn(KeyBuffer(input, k), 0)) return k;
    return 0;
}

void ClearFlowFrameFlags(cChara& chara) {
    for (cFlowRun& run : chara.m_vecFlowRun) run.m_bTested = run.m_bStartedNow = 0;
    chara.m_vecGroupFlag3.assign(GROUP_LETTERS, 0);
}

void KeyCursorAtPresent(const cInputRecord& input, cKeyCursor& cur) {
    for (int32_t k = 0; k < KEY_STATES; ++k) {
        cur.nPos[k] = 0;
        cur.nElapsed[k] = Frames(KeyBuffer(input, k), 0);
    }
}

void MoveKeyCursor(const cInputRecord& input, cKeyCursor& cur, int32_t n) {
    for (int32_t k = 0; k < KEY_STATES; ++k) {
        const CMDBUF* b = KeyBuffer(input, k);
        int32_t& pos = cur.nPos[k];
        int32_t& e = cur.nElapsed[k];
        // Going back, nElapsed counts the frames of entry pos at or before the cursor, so a
        // deficit spills into older entries. E.g. with lengths 3 and 5, going back 4 from the
        // present gives e = -1, then pos 1 with e = 4. Landing on exactly 0 takes the whole next
        // older entry. The oldest entry, HISTORY - 1, stops the walk.
        if (n <= 0) {
            e += n;
            while (e < 0 && pos < HISTORY - 1) e += Frames(b, ++pos);
            if (e == 0 && pos < HISTORY - 1) e = Frames(b, ++pos);
        } else {
            e += n;
            // The entry moved into reduces the count, not the one left.
            while (Frames(b, pos) < e && pos > 0) e -= Frames(b, --pos);
        }
    }
}

// A pressed key must have been held e frames within m_sHoldMin..m_sHoldMax (at least 1 with
// m_bHoldAny), and a released one for at least one frame. d is how far the step reaches back: the
// shortest matched hold in mode 0, the longest in mode 1, otherwise the last matched key's.
int32_t MatchKeyStep(const cInputRecord& input, const cKeyCursor& cur, const cKeyCond& cond, int32_t bFacingLeft,
                     int32_t& d) {
    d = 0;
    int32_t nMatched = 0, nUnmatched = 0;
    for (int32_t i = 0; i < KEY_STATES; ++i) {
        const int32_t flag = Flag(cond, i);
        if (flag == 0) continue;
        const int32_t k = cond.m_bFacingRelative && bFacingLeft ? MIRROR[i] : i;
        const int32_t e = cur.nElapsed[k];
        const int32_t on = IsOn(KeyBuffer(input, k), cur.nPos[k]);
        bool ok = false;
        if (flag == 1) ok = on && (cond.m_bHoldAny ? e >= 1 : cond.m_sHoldMin <= e && e <= cond.m_sHoldMax);
        else if (flag == 2) ok = !on && e >= 1;
        if (!ok) {
            ++nUnmatched;
            continue;
        }
        if (cond.m_cMode == 0) d = nMatched ? std::min(d, e) : e;
        else if (cond.m_cMode == 1) d = std::max(d, e);
        else d = e;
        ++nMatched;
    }
    return Holds(cond.m_cMode, nMatched, nUnmatched);
}

// Conditions are tested from the newest back. After each match the cursor moves back by that
// step's d, past its entry, so the older condition is tested just before it.
int32_t MatchKeySequence(const cInputRecord& input, const cFlowRun& run, int32_t bFacingLeft) {
    const cVec<const cKeyCond*>& conds = run.m_vecpKeyCond;
    if (conds.empty() || !run.m_pFlow) return 0;
    const int32_t nGap = run.m_pFlow->m_cKeyInterval;
    cKeyCursor cur;
    KeyCursorAtPresent(input, cur);
    int32_t d = 0;
    const int32_t last = conds.Size() - 1;
    for (int32_t j = last; j >= 0; --j) {
        const cKeyCond& c = *conds[size_t(j)];
        if (j == last) {
            if (!MatchKeyStep(input, cur, c, bFacingLeft, d)) return 0;
            // A hold-mode flow that is already held needs only the last condition to keep
            // matching.
            if (run.m_pFlow->m_bKeyHold && run.m_bKeyHold) return 1;
        } else if (!MatchKeyStep(input, cur, c, bFacingLeft, d)) {
            // A failing step may still match up to nGap frames further back, one frame per try.
            if (nGap == 0) return 0;
            bool bFound = false;
            int32_t nTried = 0;
            while (nTried < nGap) {
                MoveKeyCursor(input, cur, -1);
                ++nTried;
                if (MatchKeyStep(input, cur, c, bFacingLeft, d)) {
                    bFound = true;
                    break;
                }
            }
            // If no match is found in the interval, the cursor returns and tries one frame newer.
            // Unless m_bLegacy669 is set, the newer condition must not also match there, so one
            // input cannot serve two steps.
            if (!bFound) {
                MoveKeyCursor(input, cur, nTried);
                MoveKeyCursor(input, cur, 1);
                if (!MatchKeyStep(input, cur, c, bFacingLeft, d)) return 0;
                int32_t dNext = 0;
                if (!g_SystemData.m_bLegacy669 &&
                    MatchKeyStep(input, cur, *conds[size_t(j + 1)], bFacingLeft, dNext))
                    return 0;
            }
        }
        if (j == 0) return 1;
        MoveKeyCursor(input, cur, -d);
    }
    return 0;
}

// Hold-mode flows pass on each call where the sequence matches. Other flows pass on the first
// match only: m_bKeyEdge blocks repeats until the sequence fails once. Direction 0 counts as
// facing left.
int32_t CheckKeySequence(cChara& chara, cFlowRun& run) {
    if (run.m_vecpKeyCond.empty() || !run.m_pFlow) return 1;
    cInputRecord* input = HeroInput();
    const int32_t bLeft = chara.m_nDir == 0 ? 1 : 0;
    if (run.m_pFlow->m_bKeyHold) {
        const int32_t r = input ? MatchKeySequence(*input, run, bLeft) : 0;
        run.m_bKeyHold = r;
        return r;
    }
    run.m_bKeyHold = 0;
    if (!input || !MatchKeySequence(*input, run, bLeft)) {
        run.m_bKeyEdge = 0;
        return 0;
    }
    // A repeated match of an always-triggered flow with a group letter sets that letter's group
    // flag and reset mark, which keeps the group's always-flows from starting. The lists are grown
    // first so the letter can index them.
    if (run.m_bKeyEdge) {
        const uint8_t g = run.m_pFlow->m_cGroupLetter;
        if (run.m_pFlow->m_cTrigger == TRIG_ALWAYS && g && g < GROUP_LETTERS) {
            if (chara.m_vecGroupFlag.Size() < GROUP_LETTERS) chara.m_vecGroupFlag.resize(GROUP_LETTERS, 0);
            if (chara.m_vecGroupReset.Size() < GROUP_LETTERS) chara.m_vecGroupReset.resize(GROUP_LETTERS, 0);
            chara.m_vecGroupFlag[g] = 1;
            chara.m_vecGroupReset[g] = 1;
            chara.m_bGroupResetPending = 1;
        }
        return 0;
    }
    run.m_bKeyEdge = 1;
    return 1;
}

// Reads the newest entries only, with no mirroring and no hold lengths. In mode 1 the first match
// already decides the result.
int32_t CheckKeyCond(const cInputRecord& input, const cKeyCond& cond) {
    int32_t nMatched = 0, nUnmatched = 0;
    for (int32_t i = 0; i < KEY_STATES; ++i) {
        const int32_t flag = Flag(cond, i);
        if (flag == 0) continue;
        const int32_t on = IsOn(KeyBuffer(input, i), 0);
        if ((flag == 1 && on) || (flag == 2 && !on)) {
            ++nMatched;
            if (cond.m_cMode == 1) break;
        } else {
            ++nUnmatched;
        }
    }
    return Holds(cond.m_cMode, nMatched, nUnmatched);
}

void StartFlowsByTrigger(cChara& chara, int32_t nKind, cChara* pOther, uint8_t cLetter) {
    cStageWorld& w = StageWorld();
    cFlowContextGuard guard(w);
    // m_bTested is never read with m_bLegacy525. With m_bLegacy744 it is set as soon as the
    // trigger kind matches, before the state filters. Otherwise it is read after the group and
    // id-letter filters, and set there under m_bLegacy861 or else only when the run starts.
    const bool bNoGuard = g_SystemData.m_bLegacy525 != 0;
    const bool bEarly = g_SystemData.m_bLegacy744 != 0;
    const bool bOnTest = g_SystemData.m_bLegacy861 != 0;
    w.m_lpCurChara = &chara;
    for (int32_t i = 0; i < chara.m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = chara.m_vecFlowRun[size_t(i)];
        const cFlow* f = run.m_pFlow;
        w.m_lpCurResult = &run.m_nVarA;
        if (!f || f->m_cTrigger != nKind) continue;
        if (bEarly && !bNoGuard) {
            if (run.m_bTested) continue;
            run.m_bTested = 1;
        }
        if (run.m_bRunning || run.m_bSuspended || run.m_bHalted || run.m_bStartedNow) continue;
        const uint8_t g = f->m_cGroupLetter;
        if (nKind == TRIG_ALWAYS && g && g < GROUP_LETTERS &&
            ((chara.m_vecGroupFlag.InRange(g) && chara.m_vecGroupFlag[g]) ||
             (chara.m_vecGroupFlag3.InRange(g) && chara.m_vecGroupFlag3[g])))
            continue;
        if (cLetter >= 1 && f->m_cIdLetter != cLetter) continue;
        if (!bEarly && !bNoGuard) {
            if (run.m_bTested) continue;
            if (bOnTest) run.m_bTested = 1;
        }
        // The flow's target slot holds pOther while the flow is tested. It keeps pOther if the
        // flow starts and gets its former target back otherwise.
        if (f->m_bTargetPartner && pOther) {
            const int32_t slot = f->m_cTargetSlot;
            cChara* saved = chara.m_vecTarget.InRange(slot) ? chara.m_vecTarget[size_t(slot)] : nullptr;
            chara.SetTarget(slot, pOther, 1);
            if (!EvalFlowCond(run, chara) || !CheckKeySequence(chara, run)) {
                chara.SetTarget(slot, saved, 1);
                continue;
            }
        } else if (!EvalFlowCond(run, chara) || !CheckKeySequence(chara, run)) {
            continue;
        }
        if (!bOnTest) run.m_bTested = 1;
        const cInputRecord* input = InputFor(chara);
        // Taken from the character's own input, not the hero's.
        run.m_nStartDir = input ? GetInputDir(*input) : 0;
        StartRun(run);
    }
}

void cFlowEngine::StartFlowsByTrigger(cChara& chara, int32_t nKind, cChara* pOther, uint8_t cGroup) {
    ::StartFlowsByTrigger(chara, nKind, pOther, cGroup);
}

int32_t cFlowEngine::CheckKeyCond(cChara& chara, cInputRecord* pInput, const cKeyCond& cond) {
    (void)chara;
    return pInput ? ::CheckKeyCond(*pInput, cond) : 0;
}

void cFlowEngine::ClearFlowFrameFlags(cChara& chara) { ::ClearFlowFrameFlags(chara); }
int32_t cFlowEngine::EvalCharaCond(cChara& chara) { return ::EvalCharaCond(chara); }
int32_t cFlowEngine::EvalItemCond(cItem& item) { return ::EvalItemCond(item); }

void InstallFlowEngine(int32_t bInstall) {
    // These are function-level statics, so installing again reuses the same objects, and removing
    // passes null to both setters. Run serials reset either way; parameter info is built only on
    // install.
    static cFlowEngine s_Engine;
    static cFlowStageDataServices s_StageData;
    SetFlowServices(bInstall ? &s_Engine : nullptr);
    SetStageDataServices(bInstall ? &s_StageData : nullptr);
    InstallWorldCodeHost(bInstall);
    ResetRunSerials();
    if (bInstall) InitParamInfo();
}

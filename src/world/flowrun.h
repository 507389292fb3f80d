// The run state of a character's flows as the world reads it. The flow engine owns the
// behaviour; the world reads these fields for movement, jumps, triggers and effects.
#pragma once
#include <cstdint>
#include <list>

#include "core/vec.h"
#include "stagedata/flow.h"

// The state of one command of a running flow.
struct cCmdRun {
    cFlowCmd* m_pCmd = nullptr;  // the command record (movement record, sound settings)
    int32_t m_bDone = 0;
    int32_t m_nDuration = 0;     // logic steps
    int32_t m_nRemain = 0;       // logic steps left; 0 = not begun
    // Work values of the movement and jump commands.
    int8_t m_cMode = 0;
    int32_t m_nOffX = 0, m_nOffY = 0;  // offsets of the target point
    double m_dSpeed = 0;               // per logic step; a jump's initial speed
    int32_t m_nAngleDeg = 0;
    int32_t m_nRadius = 0;             // also the jump's hold threshold in steps (m_nDelay)
    int32_t m_nAngleFrom = 0, m_nAngleTo = 0;
    struct cPoint {
        double x = 0, y = 0;
        bool operator==(const cPoint&) const = default;
    };
    std::list<cPoint> m_listPoint;
    double m_dVX = 0, m_dVY = 0;       // velocity of this step
    int32_t m_nFaceReq = 0;            // 0 none, 1 face left, 2 face right
    int32_t m_nCount = 0;              // steps elapsed
    int32_t m_bInit = 0;               // first step done (a jump: started)
    double m_dAngX = 0, m_dAngY = 0;
    double m_dMaxSpeed = 0;
    int32_t m_nLastFacing = 0;

    int32_t& Delay() { return m_nRadius; }
    bool operator==(const cCmdRun&) const = default;
};

// The movement record of a command run; null when its command has none.
inline const cEdMove* MoveOf(const cCmdRun& run) { return run.m_pCmd ? run.m_pCmd->m_pMove.Get() : nullptr; }

// What the movement commands ask of a character in one logic step, beside its persistent speed:
// the movement of this step, whether the speeds decay this frame, and the priority of the
// animation request made so far (2 moving, 1 still).
struct cMoveRequest {
    double dMoveX = 0, dMoveY = 0;
    int32_t bDecelX = 1, bDecelY = 1;
    int32_t nAnimPri = 0;
    bool operator==(const cMoveRequest&) const = default;
};
// An animation that a run starts at a fixed frame.
struct cAnimAttach {
    int32_t m_nStartFrame = 0, m_nStartFrame2 = 0;
    int16_t m_sAnime = 0, m_sSkip = 0, m_sLength = 0, m_sCmdLength = 0;
    int32_t m_bHold = 1;
    bool operator==(const cAnimAttach&) const = default;
};

// The run state of one flow of a character, in the order of its flows.
struct cFlowRun {
    int32_t m_nIndex = 0;
    int32_t m_nSerial = 0;        // tags the animation effects this run attaches
    cFlow* m_pFlow = nullptr;     // trigger kind, conditions, commands
    uint8_t m_bCondPassed = 0;
    cVec<const cKeyCond*> m_vecpKeyCond;  // the last one is the jump key
    int32_t m_bKeyHold = 0, m_bKeyEdge = 0;
    cVec<cCmdRun> m_vecCmdRun;    // empty: nothing to run
    cVec<cAnimAttach> m_vecAnimAttach;
    int32_t m_bRunning = 0;
    int32_t m_bSuspended = 0;
    int32_t m_bHalted = 0;        // blocked for good
    int32_t m_bRemove = 0;        // removal requested
    int32_t m_nStep = 0;
    int32_t m_nFrame = 0;
    int32_t m_nStartDir = 0;
    int32_t m_bTested = 0, m_bStartedNow = 0, m_bMsgChain = 0, m_bInterrupted = 0;
    int32_t m_nVarA = 0, m_nVarB = 0;
    std::list<cVec<int32_t>> m_listArrange;
    bool operator==(const cFlowRun&) const = default;
};

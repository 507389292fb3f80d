// The movement machinery shared by the movement commands.
#pragma once
#include <cstdint>

#include "world/chara.h"
#include "world/flowrun.h"

struct cVelocity {
    double vx = 0, vy = 0;
    int32_t nFaceReq = 0;  // 0 none, 1 face left, 2 face right
};

// Speed from distance and time, or time from distance and speed, by the record's timing mode.
void CalcMoveTiming(cCmdRun& cmd, const cFlowCmd& c, int32_t nCopy);
// A direction choice (0..12) as one of 2, 3, 6..11 for this character now.
int32_t ResolveDir(int32_t nChoice, const cChara& chara, int32_t nStartDir);
cVelocity DirVelocity(int32_t nResolved, double s, const cChara& chara);
// Angle 0 points left, angles grow clockwise on the screen (90 up).
cVelocity AngleVelocity(int32_t nResolved, int32_t nAngle, double s, const cChara& chara);
void SetupAngle(cCmdRun& cmd, const cEdMove& m, const cChara& chara);
void SetupTargetOffset(cCmdRun& cmd, const cEdMove& m, const cChara& chara);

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

// Hands a velocity, a facing request and an animation request to the character.
void ApplyMove(double vx, double vy, int32_t nFaceReq, cCmdRun& cmd, const cEdMove& m, int32_t bForce, cChara& chara,
               cMoveRequest& req);
// Velocity toward a target point (tx, ty) by the record's coordinate mode, from the centre of
// the character's screen box in stage coordinates. With end-on-arrival the command's remaining
// steps become the steps to arrival.
cVelocity TargetVelocity(double tx, double ty, double s, cCmdRun& cmd, const cEdMove& m, const cChara& chara);

// The bodies of the character commands, registered in CHARA_CMD_PROCS.
#pragma once
#include <cstdint>

#include "world/chara.h"
#include "world/flowrun.h"

// Movement.
void CmdMoveStraight(cChara& chara, cCmdRun& cmd);
void CmdMoveGroundTurn(cChara& chara, cCmdRun& cmd);
void CmdMoveCircle(cChara& chara, cCmdRun& cmd);
void CmdMoveCharge(cChara& chara, cCmdRun& cmd);
void CmdMoveHoming(cChara& chara, cCmdRun& cmd);
void CmdMoveAvoidOffscreen(cChara& chara, cCmdRun& cmd);
void CmdMoveDisable(cChara& chara, cCmdRun& cmd);
// The target in slot n (0..3); null when the slot is empty or outside.
cChara* TargetInSlot(const cChara& chara, int32_t nSlot);

// Direction, jump, shot and sword.
void CmdDirection(cChara& chara, cCmdRun& cmd);
void CmdJump(cChara& chara, cCmdRun& cmd);
void JumpInit(cCmdRun& cmd, cChara& chara);
void CmdShot(cChara& chara, cCmdRun& cmd);
void CmdSword(cChara& chara, cCmdRun& cmd);
// Summons on the beat and flow operations; the living characters of the group lists.
void CmdSummonBlock(cChara& chara, cCmdRun& cmd);
void CmdSummonChara(cChara& chara, cCmdRun& cmd);
void CmdSummonItem(cChara& chara, cCmdRun& cmd);
void CmdFlowOp(cChara& chara, cCmdRun& cmd);
int32_t CountLivingCharas();

// Warp and target. CmdWarp: 1 moved, 0 refused (bFromCode for the coordinate assignments).
int32_t CmdWarp(cChara& chara, const cFlowCmd& cmd, int32_t bFromCode);
void CmdWarpBody(cChara& chara, cCmdRun& cmd);
void CmdSetTarget(cChara& chara, cCmdRun& cmd);
// Success into the current result pair: A 1 or 2, B 0 under the old rule.
void ReportResult(int32_t bOk);

// Item get (its result into the stage result), graphic, animation set and attached animation.
void CmdGetItem(cChara& chara, cCmdRun& cmd);
void CmdChangeGraphic(cChara& chara, cCmdRun& cmd);
void CmdChangeBaseAnimeSet(cChara& chara, cCmdRun& cmd);
void CmdRunAnime(cChara& chara, cCmdRun& cmd);

// Arrange: a copy of the parameters queued as a link (the run's list, or the hero's for items).
void CmdArrange(cChara& chara, cCmdRun& cmd);

// The tenth-of-a-second beat: 1 at the command's first step and every 6 x b steps after; the
// count advances and wraps.
int32_t OnBeat(cCmdRun& cmd);

// Turning, jumping, shooting and sword swings.
#include <algorithm>

#include "core/media.h"
#include "flow/cmd_bodies.h"
#include "flow/runtime.h"
#include "gamedata/database.h"
#include "world/fire.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {

// Reads parameter i of the run's command. A run without a command, or an index outside the list,
// reads as 0, so an absent parameter behaves like option 0.
int32_t Param(const cCmdRun& cmd, int32_t i) {
    return cmd.m_pCmd && cmd.m_pCmd->m_vecParam.InRange(i) ? cmd.m_pCmd->m_vecParam[size_t(i)] : 0;
}

double BoxCentreX(const cChara& c) { return (c.m_rcBox.left + c.m_rcBox.right) / 2; }

// The command's sound; with the on-screen setting only while the character is visible.
void PlayCmdSound(const cChara& chara, const cFlowCmd& c) {
    if (c.m_bSoundOnScreen && !chara.m_bOnScreen) return;
    PlayItemSe(c.m_sSound);
}

}  // namespace

// The count wraps to 0 once it reaches 6 x StepsI() or has gone negative, and only a call that
// finds it at 0 reports a beat. With StepsI() at 2, the calls report 1, then 0 eleven times, then
// 1 again.
int32_t OnBeat(cCmdRun& cmd) {
    const int32_t nBeat = 6 * StepsI();
    if (cmd.m_nCount >= nBeat || cmd.m_nCount < 0) cmd.m_nCount = 0;
    return cmd.m_nCount++ == 0 ? 1 : 0;
}

void CmdDirection(cChara& chara, cCmdRun& cmd) {
    if (!chara.m_Def.m_bFixedDir || !cmd.m_pCmd) return;
    if (!OnBeat(cmd)) return;
    PlayItemSe(cmd.m_pCmd->m_sSound);
    const int32_t p = Param(cmd, 0);
    switch (p) {
    case 0: chara.m_nDir = 0; break;
    case 1: chara.m_nDir = 1; break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        // Parameters 2 to 9 pair up by slot: 2 and 3 use slot 0, 4 and 5 use slot 1, and so on up
        // to 8 and 9 for slot 3. An even value faces the target and an odd one faces away; an
        // empty slot leaves the direction alone.
        if (const cChara* T = TargetInSlot(chara, (p - 2) / 2)) {
            const int32_t toward = BoxCentreX(*T) > BoxCentreX(chara) ? 1 : 0;
            chara.m_nDir = (p & 1) ? 1 - toward : toward;
        }
        break;
    case 10:
    case 11:
        // 10 faces the side of the last wall and 11 the other side; a wall side other than 0 or 1
        // leaves the direction unchanged.
        if (chara.m_nLastWallSide == 0 || chara.m_nLastWallSide == 1)
            chara.m_nDir = p == 10 ? chara.m_nLastWallSide : 1 - chara.m_nLastWallSide;
        break;
    default: break;
    }
}

void JumpInit(cCmdRun& cmd, cChara& chara) {
    if (!cmd.m_pCmd) return;
    const int8_t h = int8_t(Param(cmd, 2));
    cmd.m_dSpeed = chara.JumpSpeedForHbl(h);
    cmd.Delay() = cChara::JumpHoldSteps(cmd.m_dSpeed);  // the hero's held-key threshold
    // The duration is clamped to fit the command's 16-bit time field, which is written back into
    // the command. The run's step count scales it by 6 x StepsI(): a duration of 3 with StepsI()
    // at 2 gives 36 steps.
    const int32_t t = std::clamp(chara.JumpDurationForHbl(h), 0, 32767);
    cmd.m_pCmd->m_sTime = int16_t(t);
    cmd.m_nDuration = t * StepsI() * 6;
}

void CmdJump(cChara& chara, cCmdRun& cmd) {
    chara.m_bFixScreenX = chara.m_bFixScreenY = 0;
    chara.StartJump(cmd);
    ++cmd.m_nCount;
}

void CmdShot(cChara& chara, cCmdRun& cmd) {
    if (!cmd.m_pCmd || !OnBeat(cmd)) return;
    PlayCmdSound(chara, *cmd.m_pCmd);
    if (cmd.m_pCmd->m_pShot) FireShot(StageWorld().m_listShot, chara, *cmd.m_pCmd->m_pShot);
}

void CmdSword(cChara& chara, cCmdRun& cmd) {
    // Swings only while the count is still 0. The increment at the end makes later calls of this
    // run return here, so one run gives one swing.
    if (!cmd.m_pCmd || cmd.m_nCount != 0) return;
    PlayCmdSound(chara, *cmd.m_pCmd);
    // One swing: its size comes from the first frame of its sword type; it follows its owner
    // from the next step on.
    if (cmd.m_pCmd->m_pShot) {
        cFireState fs;
        fs.m_nKind = CMD_SWORD;
        fs.m_nX = ClampToInt(chara.m_rcBox.left);
        fs.m_nY = ClampToInt(chara.m_rcBox.top);
        FireOne(&StageWorld().m_listShot, fs, chara, *cmd.m_pCmd->m_pShot);
    }
    ++cmd.m_nCount;
}

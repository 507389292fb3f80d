// The bodies that item commands share with the character commands, run for the hero.
#include "flow/cmd_bodies.h"
#include "flow/cmd_stage.h"
#include "flow/code.h"
#include "flow/runtime.h"
#include "flow/status.h"

int32_t cFlowEngine::CmdBody(int32_t nKind, cChara& chara, cFlowCmd& cmd) {
    int32_t* pnResult = StageWorld().m_lpCurResult;  // the item's result pair
    switch (nKind) {
    case CMD_STATUS_OP: CmdStatusOp(chara, cmd, pnResult); return 0;
    case CMD_STATUS_OP2: CmdStatusOp2(chara, cmd, pnResult); return 0;
    case CMD_EXEC_CODE: CmdExecCode(&chara, cmd); return 0;
    case CMD_STAGE_CLEAR: return CmdStageClear(chara, cmd);
    case CMD_GAME_WAIT: CmdGameWait(chara, cmd); return 0;
    case CMD_MESSAGE: CmdMessage(chara, cmd, StageWorld().m_bMessage); return 0;  // the world sets the flag after it
    case CMD_VANISH: CmdVanish(chara, cmd); return 0;
    case CMD_RUN_EFFECT: CmdRunEffect(chara, cmd); return 0;
    case CMD_RUN_CHARA_EFFECT: CmdRunCharaEffect(chara, cmd); return 0;
    case CMD_RUN_SCREEN_EFFECT: CmdRunScreenEffect(chara, cmd); return 0;
    case CMD_SHOW_PICTURE: CmdShowPicture(chara, cmd); return 0;
    case CMD_SCREEN_COLOR: CmdChangeScreenColor(chara, cmd); return 0;
    case CMD_CHANGE_BACKGROUND: CmdChangeBackground(chara, cmd); return 0;
    case CMD_PLAY_SE: CmdPlaySe(cmd, chara); return 0;
    case CMD_PLAY_BGM: CmdPlayBgm(cmd); return 0;
    case CMD_WARP: return CmdWarp(chara, cmd, 0);  // the item reports it
    default: break;
    }
    // The other shared bodies run as a character command of one step.
    if (nKind < 0 || nKind >= CHARA_CMD_COUNT) return 0;
    cStageWorld& w = StageWorld();
    cFlowContextGuard guard(w);
    cCmdRun run;
    run.m_pCmd = &cmd;
    w.m_lpCurCmd = &run;
    if (CharaCmdProc p = CHARA_CMD_PROCS[nKind].pBody) p(chara, run);
    return 0;
}

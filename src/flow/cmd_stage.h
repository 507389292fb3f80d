// The command bodies of the stage clear, game wait, message and vanish commands, and of the
// commands that show or play something (effects, pictures, screen colour, backgrounds, sound,
// music). What is shown or heard goes through the flow presenter.
#pragma once
#include <cstdint>

#include "stagedata/flowcmd.h"
#include "world/chara.h"
#include "world/flowrun.h"

// Parameter i of a command; 0 past the end.
inline int32_t CmdParam(const cFlowCmd& cmd, int32_t i) {
    return cmd.m_vecParam.InRange(i) ? cmd.m_vecParam[size_t(i)] : 0;
}

// The main window asked the stage to end: commands that show something do nothing.
int32_t QuitRequested();

// Stage clear: writes the next stage, the map position, the hero's start and the clear flag
// into the game progress; 1 (the stage is cleared after this logic step).
int32_t CmdStageClear(cChara& chara, const cFlowCmd& cmd);
void CmdGameWait(cChara& chara, const cFlowCmd& cmd);
// bContinued: a message that follows another one opens without the opening sound.
void CmdMessage(cChara& chara, const cFlowCmd& cmd, int32_t bContinued);
void CmdVanish(cChara& chara, const cFlowCmd& cmd);

// The top-left stage position of an effect (or picture) of that size by position mode (0..6)
// and unit (0 cells, 1 pixels).
void CalcEffectPos(double& x, double& y, int32_t w, int32_t h, const cChara& chara, int32_t nMode, int32_t nUnit,
                   int32_t px, int32_t py, int32_t dx, int32_t dy);
void CmdRunEffect(cChara& chara, const cFlowCmd& cmd);
void CmdRunCharaEffect(cChara& chara, const cFlowCmd& cmd);
void CmdRunScreenEffect(cChara& chara, const cFlowCmd& cmd);
void CmdShowPicture(cChara& chara, const cFlowCmd& cmd);
void CmdChangeScreenColor(cChara& chara, const cFlowCmd& cmd);
void CmdChangeBackground(cChara& chara, const cFlowCmd& cmd);
void CmdPlaySe(const cFlowCmd& cmd, cChara& chara);
void CmdPlayBgm(const cFlowCmd& cmd);

// Entries of the character command table.
void StageClearBody(cChara& chara, cCmdRun& run);
void GameWaitBody(cChara& chara, cCmdRun& run);
void MessageBody(cChara& chara, cCmdRun& run);
void VanishBody(cChara& chara, cCmdRun& run);
void RunEffectBody(cChara& chara, cCmdRun& run);
void RunCharaEffectBody(cChara& chara, cCmdRun& run);
void RunScreenEffectBody(cChara& chara, cCmdRun& run);
void ShowPictureBody(cChara& chara, cCmdRun& run);
void ScreenColorBody(cChara& chara, cCmdRun& run);
void BackgroundBody(cChara& chara, cCmdRun& run);
void PlaySeBody(cChara& chara, cCmdRun& run);
void PlayBgmBody(cChara& chara, cCmdRun& run);

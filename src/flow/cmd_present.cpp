// Effects, character and screen effects, pictures, screen colour, backgrounds, sound and music.
#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "flow/cmd_stage.h"
#include "flow/flowscene.h"
#include "flow/presenter.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/services.h"

namespace {

// Entry n of a table; a bad n is reported (fatal path) and gives entry 0, an empty table null.
template <class T>
const T* TableEntry(const cVec<T>& v, int32_t n) {
    if (v.InRange(n)) return &v[size_t(n)];
    if (v.empty()) {
        ReportBadAccess('V', n, 0, int32_t(sizeof(T)));
        return nullptr;
    }
    return &v.At(n);
}

// The centre of a character's sprite on the stage.
void SpriteCentre(double& x, double& y, const cChara& c, double sx, double sy) {
    // Half sizes are taken by shifting, which rounds down: a 33-pixel-wide sprite at left 100 with
    // scroll 0 gives centre x 116.
    x = c.m_Sprite.left + (c.m_Sprite.m_nW >> 1) + sx;
    y = c.m_Sprite.top + (c.m_Sprite.m_nH >> 1) + sy;
}

}  // namespace

// Unit 0 counts in cells of 32 pixels and unit 1 in pixels. Modes 1 and 2 centre the w x h box on
// the character or on the hero, falling back to the character when there is no hero. Mode 3 puts
// the box's top-left at the point and mode 4 its centre at the point or cell centre, both offset
// by the scroll. Modes 5 and 6 do the same from the scroll margins, counted in cells, instead of
// the scroll position. Other modes centre the box at 320, 240 from the scroll.
void CalcEffectPos(double& x, double& y, int32_t w, int32_t h, const cChara& chara, int32_t nMode, int32_t nUnit,
                   int32_t px, int32_t py, int32_t dx, int32_t dy) {
    const cStageWorld& world = StageWorld();
    const double sx = world.m_ScrollX.m_dPos, sy = world.m_ScrollY.m_dPos;
    const int32_t mx = world.m_ScrollX.m_nMargin, my = world.m_ScrollY.m_nMargin;
    const int32_t hw = w >> 1, hh = h >> 1;
    const bool bCells = nUnit == 0;
    // A mode or unit the editor does not write is placed as mode 0.
    if (nMode >= 3 && nUnit != 0 && nUnit != 1) nMode = 0;
    switch (nMode) {
    case 1:
    case 2: {
        const cChara* c = nMode == 1 ? &chara : HeroChara();
        if (!c) c = &chara;
        SpriteCentre(x, y, *c, sx, sy);
        x += -hw + dx;
        y += -hh + dy;
        return;
    }
    case 3:
        x = (bCells ? 32.0 * px : px) + sx + dx;
        y = (bCells ? 32.0 * py : py) + sy + dy;
        return;
    case 4:
        // For cell 2 with a 64-wide effect: 64 + 16 - 32 = 48, plus scroll and offset.
        x = (bCells ? 32.0 * px + 16 : px) + sx - hw + dx;
        y = (bCells ? 32.0 * py + 16 : py) + sy - hh + dy;
        return;
    case 5:
        x = bCells ? 32 * (mx + px) + dx : 32 * mx + px + dx;
        y = bCells ? 32 * (my + py) + dy : 32 * my + py + dy;
        return;
    case 6:
        x = bCells ? 32 * (mx + px) + 16 - hw + dx : 32 * mx + px - hw + dx;
        y = bCells ? 32 * (my + py) + 16 - hh + dy : 32 * my + py - hh + dy;
        return;
    default:
        x = sx + 320 - hw + dx;
        y = sy + 240 - hh + dy;
        return;
    }
}

void CmdRunEffect(cChara& chara, const cFlowCmd& cmd) {
    if (QuitRequested()) return;
    auto P = [&cmd](int32_t i) { return CmdParam(cmd, i); };
    cFlowPresenter& p = FlowPresenter();
    // Parameter 0 of 0 clears every effect; otherwise it is the effect id, cut to 16 bits.
    // Parameter 7 is the size percent; 1 to 5 and 9 feed CalcEffectPos; 6 and 8 go to AddEffect. A
    // nonzero parameter 8 also waits for the effect.
    if (P(0) == 0) {
        p.ClearEffects();
        return;
    }
    const int32_t nId = int16_t(P(0));
    const cEffectDef* def = TableEntry(g_Database.m_vEffect, nId);
    if (!def) return;
    // A size of 0 percent or less would make an effect without pixels.
    const int32_t nScale = std::clamp(P(7), 1, 1000);
    // For a 48-pixel frame at 150 percent: 48 * 150 / 100 = 72.
    const int32_t w = int32_t(std::round(double(def->m_nFrameWidth * nScale) / 100));
    const int32_t h = int32_t(std::round(double(def->m_nFrameHeight * nScale) / 100));
    double x = 0, y = 0;
    CalcEffectPos(x, y, w, h, chara, P(1), P(9), P(2), P(3), P(4), P(5));
    p.AddEffect(nId, x, y, w, h, P(6), P(8));
    if (!P(8)) return;
    int32_t nFrames = 0;
    // The wait length is the sum over all frames of m_nSecond x 6.
    for (const cIntPair& f : def->m_vFrame) nFrames += f.m_nSecond * 6;
    cModalWait wait;
    wait.Set(2, 0, nFrames, 0, nullptr);
    p.RunModal(wait);
}

void CmdRunCharaEffect(cChara& chara, const cFlowCmd& cmd) {
    StagePlay().StartCharaEffect(chara.m_CharaEffect, int16_t(CmdParam(cmd, 0)), CmdParam(cmd, 1), CmdParam(cmd, 2));
}

void CmdRunScreenEffect(cChara& chara, const cFlowCmd& cmd) {
    (void)chara;
    FlowPresenter().StartScreenEffect(int16_t(CmdParam(cmd, 0)), CmdParam(cmd, 1), CmdParam(cmd, 2));
}

void CmdShowPicture(cChara& chara, const cFlowCmd& cmd) {
    if (QuitRequested()) return;
    auto P = [&cmd](int32_t i) { return CmdParam(cmd, i); };
    cFlowPresenter& p = FlowPresenter();
    // Parameter 12 selects a picture by the id in parameter 13. With picture 0, it erases only
    // that picture; otherwise the newly loaded picture replaces it. With both parameters 0 and 12
    // at 0, every picture is erased.
    if (P(0) == 0 && P(12) == 0) {
        p.EraseAllPictures();
        return;
    }
    int32_t hReplace = 0;
    if (P(12)) {
        hReplace = p.FindPicture(P(13));
        if (P(0) == 0) {
            if (hReplace) p.ErasePicture(hReplace);
            return;
        }
    }
    const int32_t nPicture = int16_t(P(0));
    const cPictureDef* def = TableEntry(g_Database.m_vPicture, nPicture);
    if (!def) return;
    int32_t w = 0, h = 0;
    const int32_t hSurface = p.LoadPicture(def->m_strFile, P(7), hReplace, w, h);
    if (!hSurface) {
        // Nothing is shown in the old picture's place either.
        if (hReplace) p.ErasePicture(hReplace);
        // A failed load is logged and reported in an error box, and nothing new is shown.
        ECLogF("%s 読み込み失敗！", def->m_strFile.c_str());
        FatalErrorBoxF("%s 読み込み失敗！", def->m_strFile.c_str());
        return;
    }
    cPictureInit init;
    init.nPicture = nPicture;
    init.nPosMode = P(1), init.nUnit = P(15);
    init.nX = P(2), init.nY = P(3), init.nOffX = P(4), init.nOffY = P(5);
    init.nW = w, init.nH = h;
    init.bScreenFixed = P(11), init.nLayer = P(6), init.nScale = P(7);
    init.nUntil = P(8);
    // Parameter 14 shows the picture for 1 frame; otherwise the length is parameter 9 times 6.
    init.nFrames = P(14) ? 1 : P(9) * 6;
    init.bWait = P(10);
    // Modes 1 and 2 tie the picture to the character or to the hero. When that id finds a
    // character, its box centre is passed along.
    if (P(1) == 1) init.nOwnerId = chara.m_nId;
    else if (P(1) == 2) init.nOwnerId = HeroChara() ? HeroChara()->m_nId : 0;
    init.bUseId = P(12), init.nId = P(13);
    if (const cChara* owner = init.nOwnerId ? FindCharaById(init.nOwnerId) : nullptr) {
        init.bHasCentre = 1;
        init.dCentreX = owner->m_rcBox.left + (owner->m_nBoxW >> 1);
        init.dCentreY = owner->m_rcBox.top + (owner->m_nBoxH >> 1);
    }
    init.bPlaceNow = g_SystemData.m_bLegacy833 ? 0 : 1;
    const int32_t hPicture = p.ShowPicture(init, hSurface, hReplace);
    if (!P(10)) return;
    // Until the stage ends (or an unknown mode): no phase runs and nothing waits.
    cModalWait wait;
    if (P(8) == 0) wait.Set(3, 1, 0, 0, nullptr);
    else if (P(8) == 2) wait.Set(3, 0, init.nFrames, 0, nullptr);
    else return;
    // After the wait the shown picture is erased, so a waited picture lasts only as long as the
    // wait.
    p.RunModal(wait);
    p.ErasePicture(hPicture);
}

void CmdChangeScreenColor(cChara& chara, const cFlowCmd& cmd) {
    (void)chara;
    FlowPresenter().StartScreenColor(cmd.m_vecParam);
}

void CmdChangeBackground(cChara& chara, const cFlowCmd& cmd) {
    (void)chara;
    // Parameter 0 numbers backgrounds from 1. The unsigned subtraction turns 0 and negative values
    // into very large ones, so they are ignored like anything past the list. Parameter 1 picks the
    // action: 0 shows, 1 hides, 2 toggles, and any other value leaves the background alone.
    const uint32_t n = uint32_t(CmdParam(cmd, 0)) - 1u;
    if (n >= uint32_t(g_Stage.m_vecBackground.Size())) return;
    int32_t& bShow = g_Stage.m_vecBackground[n].m_bShow;
    switch (CmdParam(cmd, 1)) {
    case 0: bShow = 1; break;
    case 1: bShow = 0; break;
    case 2: bShow ^= 1; break;
    default: break;
    }
}

void CmdPlaySe(const cFlowCmd& cmd, cChara& chara) {
    // With the on-screen setting, the sound plays only while the character is visible.
    if (!cmd.m_bSoundOnScreen || chara.m_bOnScreen) PlayItemSe(int16_t(CmdParam(cmd, 0)));
}

void CmdPlayBgm(const cFlowCmd& cmd) { FlowPresenter().SendBgmCommand(CmdParam(cmd, 0), CmdParam(cmd, 1)); }

// These bodies adapt the display commands to the command-run signature and do nothing for a run
// without a command.
void RunEffectBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdRunEffect(chara, *run.m_pCmd);
}
void RunCharaEffectBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdRunCharaEffect(chara, *run.m_pCmd);
}
void RunScreenEffectBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdRunScreenEffect(chara, *run.m_pCmd);
}
void ShowPictureBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdShowPicture(chara, *run.m_pCmd);
}
void ScreenColorBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdChangeScreenColor(chara, *run.m_pCmd);
}
void BackgroundBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdChangeBackground(chara, *run.m_pCmd);
}
void PlaySeBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdPlaySe(*run.m_pCmd, chara);
}
void PlayBgmBody(cChara& chara, cCmdRun& run) {
    (void)chara;
    if (run.m_pCmd) CmdPlayBgm(*run.m_pCmd);
}

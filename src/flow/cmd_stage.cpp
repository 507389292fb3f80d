// Stage clear, game wait, message and vanish.
#include "flow/cmd_stage.h"

#include <algorithm>
#include <vector>

#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "flow/flowscene.h"
#include "flow/presenter.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "world/actors.h"
#include "world/sounds.h"

namespace {

// Depth limit for VanishSummoned: links further than this many levels below the executing
// character are not followed.
constexpr int32_t SUMMON_DEPTH_MAX = 1000;

// The last cell of a map axis, never below 0.
int32_t ClampToMap(int32_t v, int32_t nSize) { return std::clamp(v, 0, std::max(nSize - 1, 0)); }

}  // namespace

// Nonzero only when a flow scene exists and its quit request is set. With no scene it returns 0,
// so commands still run.
int32_t QuitRequested() {
    const cFlowScene* s = FlowScene();
    return s && s->m_bQuitRequest;
}

// Parameter 0 picks the next sub-stage. 0 advances by one (sub-stage 3 gives 4), 1 takes parameter
// 1, 2 keeps the sub-stage and names a stage file from the text, and 3 sets 0. Any other mode
// leaves the next stage as it was, but the steps below still run. The function always returns 1.
int32_t CmdStageClear(cChara& chara, const cFlowCmd& cmd) {
    cSaveData& s = g_SaveData;
    switch (CmdParam(cmd, 0)) {
    case 0:
        s.m_nNextSubStage = s.m_nSubStage + 1;
        s.m_strNextStage.clear();
        break;
    case 1:
        s.m_nNextSubStage = CmdParam(cmd, 1);
        s.m_strNextStage.clear();
        break;
    case 2:
        s.m_nNextSubStage = s.m_nSubStage;  // a next stage exists
        if (cmd.m_strText.empty()) {
            ErrorBoxF("ステージファイル %s が不正です。\nステージファイルとして認識できません。", "");
            s.m_strNextStage.clear();
        } else {
            // The trailing '.' stands for the extension the stage-file name builder puts back.
            const size_t nDot = cmd.m_strText.rfind('.');
            // "Forest.stg" becomes "Forest." and "a.b.c" becomes "a.b.". A name without a dot gets
            // npos from rfind, so substr keeps it whole: "Forest" becomes "Forest.".
            s.m_strNextStage = cmd.m_strText.substr(0, nDot) + ".";
        }
        break;
    case 3:
        s.m_nNextSubStage = 0;  // the world is cleared
        s.m_strNextStage.clear();
        break;
    default: break;
    }
    // Only title choices 0 and 1 write the save-after-clear flag and the world-map position. Other
    // choices skip both.
    const int32_t nTitle = g_AppState.m_nTitleChoice;
    if (nTitle == 0 || nTitle == 1) {
        // The system's clear flag forces saving. Otherwise parameter 9 decides.
        if (cFlowScene* scene = FlowScene())
            scene->m_bSaveAfterClear = g_SystemData.m_bClearCmdFlag ? 1 : CmdParam(cmd, 9);
        // Parameter 2 turns on the map move, with cells in parameters 3 and 4 and the direction
        // reset to 0. For width 20, x 25 becomes 19 and x -3 becomes 0. A width of 0 allows only
        // 0.
        if (CmdParam(cmd, 2)) {
            // Clamped at 0 too: the world map indexes its cells by this position.
            s.m_nMapX = ClampToMap(CmdParam(cmd, 3), g_WorldMap.m_nWidth);
            s.m_nMapY = ClampToMap(CmdParam(cmd, 4), g_WorldMap.m_nHeight);
            s.m_nMapDir = 0;
        }
    }
    // Parameter 5 gives the hero an explicit start cell. A direction of 2 copies the hero's
    // current facing, or the executing character's facing when there is no hero. Other direction
    // values are stored as given.
    if (CmdParam(cmd, 5)) {
        s.m_bStartPos = 1;
        s.m_nStartX = CmdParam(cmd, 6);
        s.m_nStartY = CmdParam(cmd, 7);
        const cChara* pHero = HeroChara();
        s.m_nStartDir = CmdParam(cmd, 8) == 2 ? (pHero ? pHero : &chara)->m_nDir : CmdParam(cmd, 8);
    } else {
        s.m_bStartPos = 0;
    }
    // Normalised to 0 or 1.
    s.m_bClearFlag = CmdParam(cmd, 10) != 0;
    return 1;
}

void CmdGameWait(cChara& chara, const cFlowCmd& cmd) {
    (void)chara;
    // The wait is parameter 0 times 6 frames: 5 waits 30 frames. A textless modal window is opened
    // and blocks through RunModal, then is closed by the handle OpenMessage returned.
    const int32_t nFrames = CmdParam(cmd, 0) * 6;
    cMessageWndInit init;
    init.nPosMode = 1;
    init.nUntil = 2;
    init.nFrames = nFrames;
    init.bModal = 1;
    cFlowPresenter& p = FlowPresenter();
    const int32_t h = p.OpenMessage(init, 0, nullptr);
    cModalWait wait;
    wait.Set(0, 0, nFrames, 0, nullptr);
    p.RunModal(wait);
    p.CloseMessage(h);
}

void CmdMessage(cChara& chara, const cFlowCmd& cmd, int32_t bContinued) {
    if (QuitRequested()) return;
    auto P = [&cmd](int32_t i) { return CmdParam(cmd, i); };
    cFlowPresenter& p = FlowPresenter();
    // Parameter 17 forces a one-frame display, overriding parameter 7 x 6 (10 gives 60 frames).
    const int32_t nFrames = P(17) ? 1 : P(7) * 6;
    int32_t nOwner = 0;
    // Position modes 1-3 attach the window to the executing character, and 4-6 to the hero (0
    // without one). Other modes have no owner.
    if (P(0) >= 1 && P(0) <= 3) nOwner = chara.m_nId;
    else if (P(0) >= 4 && P(0) <= 6) nOwner = HeroChara() ? HeroChara()->m_nId : 0;

    int32_t hReplace = 0, hInPlace = 0;
    // With an id (parameter 12), the window open under id parameter 13 is looked up. A close
    // request (parameter 15) closes that window and always returns, even when no window was found.
    // An open window of the same extent as the new text is reinitialised in place. One of a
    // different size is passed to OpenMessage to be replaced.
    if (P(12)) {
        const int32_t h = p.FindMessage(P(13));
        if (h && P(15)) {
            p.CloseMessage(h);
            return;
        }
        if (h) {
            int32_t w = 0, hgt = 0, ow = 0, ohgt = 0;
            // The new text is measured with the choices layout only when both expand (9) and
            // choices (19) are set.
            p.TextExtent(cmd.m_strText, P(9) && P(19), w, hgt);
            p.MessageExtent(h, ow, ohgt);
            if (w == ow && hgt == ohgt) hInPlace = h;
            else hReplace = h;
        } else if (P(15)) {
            return;
        }
    } else if (P(15)) {
        return;
    }

    cMessageWndInit init;
    init.nKind = 1;
    init.strText = cmd.m_strText;
    init.nPosMode = P(0);
    init.nPosUnit = P(18);
    init.nX = P(1), init.nY = P(2), init.nOffX = P(3), init.nOffY = P(4);
    init.bClamp = P(5);
    init.bScreenFixed = P(10);
    init.nUntil = P(6);
    init.nFrames = nFrames;
    init.bModal = P(8);
    init.nCharaId = nOwner;
    init.bNoPopUp = bContinued;
    init.bExpand = P(9), init.bRefresh = P(11), init.nRefreshInterval = P(16), init.bWindow = P(14);
    init.bHasId = P(12), init.nId = P(13);
    init.bChoices = P(19);
    init.bInPlace = hInPlace ? 1 : 0;
    cVec<MSGCHOICE> vecChoice;
    cVec<MSGCHOICE>* pChoices = P(19) ? &vecChoice : nullptr;
    // hWnd is whichever window now shows the text, so the final CloseMessage closes it.
    int32_t hWnd = hInPlace;
    if (hInPlace) p.ReinitMessage(hInPlace, init, pChoices);
    else hWnd = p.OpenMessage(init, hReplace, pChoices);
    // A non-modal message returns right after opening, and its until mode alone governs how long
    // it stays.
    if (!P(8)) return;

    // Until the stage ends (or an unknown mode): the window stays, no phase runs, nothing waits.
    cModalWait wait;
    if (P(6) == 0) {
        // Mode 0 waits with no frame limit and plays the opening sound unless the message
        // continues another. Mode 2 waits nFrames.
        wait.Set(1, 1, 0, bContinued, pChoices);
        if (!bContinued) Media().PlaySe(SE_MESSAGE_OPEN);
    } else if (P(6) == 2) {
        wait.Set(1, 0, nFrames, bContinued, pChoices);
    } else {
        return;
    }
    int32_t nChosen = p.RunModal(wait);
    // vecChoice is filled only when choices were requested. Parameter 20 stores the chosen entry's
    // value in the first result slot. Title choice 4 records nothing for replay.
    if (!vecChoice.empty()) {
        // A value from a replay may lie outside the choices.
        nChosen = std::clamp(nChosen, 0, vecChoice.Size() - 1);
        int32_t* pnResult = StageWorld().m_lpCurResult;
        if (P(20) && pnResult) {
            pnResult[0] = vecChoice[size_t(nChosen)].m_nValue;
            if (g_SystemData.m_bWarpClearsVarB) pnResult[1] = 0;
        }
        if (g_AppState.m_nTitleChoice != 4) p.PushReplayValue(nChosen);
    }
    p.CloseMessage(hWnd);
}

namespace {

struct cVanishCounts {
    int32_t nCharas = 0, nShots = 0;
};

// Counts characters that are active, not vanished and have HP above 0, plus shots not flagged
// dead, over every group. CmdVanish compares two such counts.
cVanishCounts CountLiving(const cStageWorld& w) {
    cVanishCounts n;
    for (const cList<cChara*>& g : w.m_vecCharaGroup)
        for (const cChara* c : g)
            if (c->m_bActive && !c->m_bVanished && c->m_nHp > 0) ++n.nCharas;
    for (const cList<cShot*>& g : w.m_vecShotGroup)
        for (const cShot* s : g)
            if (!s->m_bDead) ++n.nShots;
    return n;
}

// Faction 0 characters are removed by setting HP to 0, and others are flagged vanished. Removing
// anyone other than self makes the world recheck its characters.
void Vanish(cChara& c, const cChara& self) {
    if (c.m_nFaction == 0) c.m_nHp = 0;
    else c.m_bVanished = 1;
    if (&c != &self) StageWorld().m_bCheckCharas = 1;
}

// While the hit check walks the shot lists a shot is only flagged.
void RemoveShots(const std::vector<cShot*>& shots) {
    cStageWorld& w = StageWorld();
    for (cShot* s : shots) {
        if (w.m_bInHitCheck) {
            s->m_bDead = 1;
            continue;
        }
        // Outside the hit check, each shot is found by address with a linear search and erased. A
        // shot missing from m_listShot is skipped.
        for (auto it = w.m_listShot.begin(); it != w.m_listShot.end(); ++it)
            if (&*it == s) {
                EraseShot(w.m_listShot, it);
                break;
            }
    }
}

void RemoveOwnShots(cChara& c) {
    std::vector<cShot*> shots;
    for (const cShotLink& l : c.m_vecShotLink)
        if (l.m_nRelation == LINK_PARENT && l.m_pShot && l.m_pShot->m_bActive) shots.push_back(l.m_pShot);
    RemoveShots(shots);
}

// The summoned characters of c, theirs first (depth first).
void VanishSummoned(cChara& c, const cChara& self, int32_t bShots, int32_t nDepth) {
    // Each grandchild vanishes before its parent. With bShots, a child's own shots go before the
    // child. The root c itself is never vanished here.
    if (nDepth >= SUMMON_DEPTH_MAX) return;
    std::vector<cChara*> children;
    for (const cCharaLink& l : c.m_vecLinkIn)
        if (l.m_nRelation == LINK_PARENT && l.m_pChara && l.m_pChara->m_bActive) children.push_back(l.m_pChara);
    for (cChara* child : children) {
        VanishSummoned(*child, self, bShots, nDepth + 1);
        if (bShots) RemoveOwnShots(*child);
        Vanish(*child, self);
    }
}

}  // namespace

void CmdVanish(cChara& chara, const cFlowCmd& cmd) {
    cStageWorld& w = StageWorld();
    const int32_t nMode = CmdParam(cmd, 0), nGroup = CmdParam(cmd, 1), bAll = CmdParam(cmd, 2);
    const int32_t bReport = CmdParam(cmd, 3);
    const cVanishCounts before = bReport ? CountLiving(w) : cVanishCounts();
    // The group must lie in 0..GROUP_COUNT-1 and also exist in the vector.
    const bool bGroup = nGroup >= 0 && nGroup < GROUP_COUNT;
    switch (nMode) {
    case 0:
        if (bGroup && w.m_vecCharaGroup.InRange(nGroup)) {
            // The members are copied so the loop does not walk the live group list while
            // characters vanish. Unless bAll is set, only on-screen characters are taken.
            std::vector<cChara*> list(w.m_vecCharaGroup[size_t(nGroup)].begin(), w.m_vecCharaGroup[size_t(nGroup)].end());
            for (cChara* c : list)
                if (c->m_bActive && (bAll || c->m_bOnScreen)) Vanish(*c, chara);
        }
        break;
    case 1:
        if (bGroup && w.m_vecShotGroup.InRange(nGroup)) {
            std::vector<cShot*> shots;
            for (cShot* s : w.m_vecShotGroup[size_t(nGroup)])
                if (s->m_bActive && (bAll || s->m_bOnScreen)) shots.push_back(s);
            RemoveShots(shots);
        }
        break;
    // Mode 2 removes summoned characters only and 3 own shots only. Mode 4 removes own shots, then
    // summoned characters with their shots. Mode 5 does the same but keeps self's shots.
    case 2: VanishSummoned(chara, chara, 0, 0); break;
    case 3: RemoveOwnShots(chara); break;
    case 4:
        RemoveOwnShots(chara);
        VanishSummoned(chara, chara, 1, 0);
        break;
    case 5: VanishSummoned(chara, chara, 1, 0); break;
    default: break;
    }
    if (bReport && w.m_lpCurResult) {
        const cVanishCounts after = CountLiving(w);
        // The slots receive the drop in each count: 10 characters before and 7 after gives 3.
        w.m_lpCurResult[0] = before.nCharas - after.nCharas;
        w.m_lpCurResult[1] = before.nShots - after.nShots;
    }
}

void StageClearBody(cChara& chara, cCmdRun& run) {
    // CmdStageClear's 1 becomes the stage result.
    if (run.m_pCmd) StageWorld().m_nStageResult = CmdStageClear(chara, *run.m_pCmd);
}

void GameWaitBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdGameWait(chara, *run.m_pCmd);
}

void MessageBody(cChara& chara, cCmdRun& run) {
    const cFlowRun* pRun = StageWorld().m_lpCurFlowRun;
    // Continued is taken from the current flow run's message chain, and is 0 without a run.
    if (run.m_pCmd) CmdMessage(chara, *run.m_pCmd, pRun ? pRun->m_bMsgChain : 0);
}

void VanishBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) CmdVanish(chara, *run.m_pCmd);
}

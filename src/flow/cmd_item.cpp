// Item get, graphic, animation set, attached animation and arrange commands, and the bodies the
// item commands share with the character commands.
#include "core/log.h"
#include "flow/cmd_bodies.h"
#include "flow/runtime.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "world/actors.h"

namespace {

int32_t Param(const cCmdRun& cmd, int32_t i) {
    return cmd.m_pCmd && cmd.m_pCmd->m_vecParam.InRange(i) ? cmd.m_pCmd->m_vecParam[size_t(i)] : 0;
}

// Items that get items: nesting deeper than this stops (a loop in the data).
constexpr int32_t MAX_ITEM_DEPTH = 8;
// Depth of item gets in progress. It is raised only around RunItemCommands, whose items can get
// items in turn.
int32_t g_nItemDepth = 0;

// Returns the character itself when it is a hero, else the first hero, or null when there are
// none.
cHero* HeroFor(cChara& chara) {
    if (cHero* h = dynamic_cast<cHero*>(&chara)) return h;
    return g_vecHero.empty() ? nullptr : &g_vecHero[0];
}

}  // namespace

// Parameter 0 picks the common palette (0) or the stage palette (1), and parameter 1 picks the
// item in it. The item always goes to the first hero, whichever character runs the command, and
// its command result becomes the stage result.
void CmdGetItem(cChara& chara, cCmdRun& cmd) {
    (void)chara;
    const int32_t pal = Param(cmd, 0);
    const cVec<cItemDef>* defs = pal == 0 ? &g_CommonPalette.m_vecItem : pal == 1 ? &g_Stage.m_vecPalItem : nullptr;
    cHero* hero = g_vecHero.empty() ? nullptr : &g_vecHero[0];
    if (!defs || defs->empty() || !hero) return;
    // Past the depth limit the get is logged and dropped, and the stage result is left unchanged.
    if (g_nItemDepth >= MAX_ITEM_DEPTH) {
        ECLogF("アイテムの取得が深すぎます (%d)", g_nItemDepth);
        return;
    }
    const cItemDef& def = defs->At(Param(cmd, 1));
    cItem item;
    item.InitFromDef(0, def, 0);
    item.m_bActive = 1;
    cStageWorld& w = StageWorld();
    int32_t r = 0;
    {
        cFlowContextGuard guard(w);  // the item's result pair is gone afterwards
        ++g_nItemDepth;
        r = hero->RunItemCommands(item);
        --g_nItemDepth;
    }
    w.m_nStageResult = r;
}

void CmdChangeGraphic(cChara& chara, cCmdRun& cmd) {
    chara.m_Def.m_cGraphicKind = uint8_t(Param(cmd, 0));
    chara.m_Def.m_sGraphicNo = int16_t(Param(cmd, 1));
    // The current graphic number follows the new definition at once.
    chara.m_nGraphicNo = chara.m_Def.m_sGraphicNo;
    chara.m_Def.m_sDrawOffset = int16_t(Param(cmd, 2));
}

void CmdChangeBaseAnimeSet(cChara& chara, cCmdRun& cmd) { chara.SetAnimSet(uint16_t(Param(cmd, 0)), 0); }

void CmdRunAnime(cChara& chara, cCmdRun& cmd) {
    const int32_t n = Param(cmd, 0);
    // A nonzero parameter 1 removes the effects with id n instead of adding one.
    if (Param(cmd, 1) != 0) {
        chara.RemoveEffectsById(n);
        return;
    }
    if (g_vAnimeFrame.empty()) return;
    const cFlowRun* run = StageWorld().m_lpCurFlowRun;
    cAnimEffect e;
    e.m_nEffectId = n;
    // The effect is tagged with the running flow's serial, or -1 outside a flow.
    e.m_nRunSerial = run ? run->m_nSerial : -1;
    e.m_Seq.m_vecAnim.push_back(g_vAnimeFrame.At(n));
    chara.m_listAnimEffect.push_front(std::move(e));
    // The animation is set on the copy inside the list, after the move.
    chara.m_listAnimEffect.front().m_Seq.SetAnim(0, 1);
}

void CmdArrange(cChara& chara, cCmdRun& cmd) {
    if (!cmd.m_pCmd) return;
    // List 0 goes to the current run's arrange list and is dropped outside a run; any other list
    // goes to the hero's link list.
    if (cmd.m_pCmd->m_cList == 0) {
        if (cFlowRun* run = StageWorld().m_lpCurFlowRun) run->m_listArrange.push_back(cmd.m_pCmd->m_vecParam);
    } else if (cHero* hero = HeroFor(chara)) {
        hero->m_listValLink.push_back(cmd.m_pCmd->m_vecParam);
    }
}

// Item commands as the hero runs them: the command loop of an item, the single command, and the
// flow change, deferred while the hero's own flows run.
#include "core/media.h"
#include "gamedata/systemdata.h"
#include "stagedata/flow.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/services.h"
#include "world/stageworld.h"

int32_t cHero::RunItemCommands(cItem& item) {
    cStageWorld& w = StageWorld();
    w.m_bMessage = 0;
    w.m_lpCurResult = &item.m_nVarA;
    // Indexing: the commands may change the item's own list only through flows, never here.
    for (int32_t i = 0; i < item.m_Def.m_vecCmd.Size(); ++i) {
        cFlowCmd& cmd = item.m_Def.m_vecCmd[size_t(i)];
        if (cCmdObserver* o = CmdObserver()) o->ItemCmdBegun(*this, item, i, cmd.m_cKind);
        if (cmd.m_cKind != CMD_ARRANGE - ITEM_CMD_KIND_OFFSET) {
            FlowServices().ApplyValLinks(cmd, *this);
            m_listValLink.clear();
        }
        const int32_t r = RunItemCmd(*this, item, cmd);
        if (m_nHp <= 0) return 2;
        if (r) return r;
    }
    return m_nHp <= 0 ? 2 : 0;
}

void cHero::ApplyDeferredFlowChanges() {
    if (FlowsBusy()) return;  // a run of the hero still steps further up: its own pass applies them
    cVec<cFlowCmd> cmds;
    cmds.swap(m_vecDeferredCmd);
    for (const cFlowCmd& cmd : cmds) ItemCmdFlowChange(*this, cmd, 1);
}

int32_t ItemCmdFlowChange(cHero& hero, const cFlowCmd& cmd, int32_t bApply) {
    // Inside the hero's flows, also when another character's flow started from them got the item.
    if (!bApply && (StageWorld().m_lpCurChara == &hero || hero.FlowsBusy())) {
        hero.m_vecDeferredCmd.push_back(cmd);
        return 0;
    }
    const int32_t nOp = cmd.m_vecParam.InRange(0) ? cmd.m_vecParam[0] : 0;
    const uint8_t cLetter = uint8_t(cmd.m_vecParam.InRange(1) ? cmd.m_vecParam[1] : 0);
    switch (nOp) {
    case 0: FlowServices().SetFlows(hero, cmd.m_vecFlow, 1, -1); return 0;
    case 1: {
        const int32_t p = FlowServices().RemoveFlowsByGroup(hero, cLetter);
        FlowServices().SetFlows(hero, cmd.m_vecFlow, 1, p);
        return 0;
    }
    case 2: return FlowServices().RemoveFlowsByGroup(hero, cLetter);
    default: return nOp - 2;
    }
}

int32_t RunItemCmd(cHero& hero, cItem& item, cFlowCmd& cmd) {
    const int32_t k = cmd.m_cKind;
    if (k == 1) return ItemCmdFlowChange(hero, cmd, 0);
    if (k < 2 || k > 23) return 0;  // 0 none, 24 loop, anything else from a damaged file
    const int32_t r = FlowServices().CmdBody(k + ITEM_CMD_KIND_OFFSET, hero, cmd);
    if (k == 4) StageWorld().m_bMessage = 1;
    if (k == 5 && cmd.m_vecParam.InRange(0) && cmd.m_vecParam[0] != 0) {
        item.m_nVarA = r ? 1 : 2;
        if (g_SystemData.m_bWarpClearsVarB) item.m_nVarB = 0;
    }
    return k == 2 ? 1 : 0;
}

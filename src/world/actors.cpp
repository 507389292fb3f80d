#include "world/actors.h"

#include <cmath>

#include "core/log.h"
#include "core/media.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "stagedata/flow.h"
#include "world/services.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {

// Ids 0 up to this bound resolve through a table; others (only from hand-made characters) walk.
constexpr int32_t TABLE_IDS = 1 << 20;

// Id to the first indexed character of g_listChara with it, in list order.
struct cCharaIndex {
    cVec<cNpc*> m_vecById;
    size_t m_nIndexed = 0;      // characters with m_Place.m_bIndexed, all in g_listChara
    int32_t m_nOutside = 0;     // of those, with ids outside the table
    int32_t m_bDuplicates = 0;  // two indexed characters shared an id
    int32_t m_bStale = 0;

    // Indexed characters that were never told: appended to g_listChara by hand.
    bool InSync(const cList<cNpc>& list) const { return !m_bStale && m_nIndexed == list.size(); }
    void Add(cNpc& c, cList<cNpc>::iterator it) {
        if (c.m_Place.m_bIndexed) return;
        c.m_Place.m_bIndexed = 1;
        c.m_Place.m_nIndexedId = c.m_nId;
        c.m_Place.m_it = it;
        ++m_nIndexed;
        const int32_t nId = c.m_nId;
        if (nId < 0 || nId >= TABLE_IDS) {
            ++m_nOutside;
            return;
        }
        if (size_t(nId) >= m_vecById.size()) m_vecById.resize(size_t(nId) + 1, nullptr);
        cNpc*& slot = m_vecById[size_t(nId)];
        if (slot) m_bDuplicates = 1;
        else slot = &c;
    }
    void Forget(cChara& c) {
        if (!c.m_Place.m_bIndexed) return;
        c.m_Place.m_bIndexed = 0;
        --m_nIndexed;
        const int32_t nId = c.m_Place.m_nIndexedId;
        if (nId < 0 || nId >= TABLE_IDS) {
            --m_nOutside;
            return;
        }
        if (size_t(nId) >= m_vecById.size()) return;
        cNpc*& slot = m_vecById[size_t(nId)];
        if (slot != &c) return;
        slot = nullptr;
        // A later character with the same id takes the slot over: found by the rebuild.
        if (m_bDuplicates) m_bStale = 1;
    }
    void Rebuild(cList<cNpc>& list) {
        m_vecById.clear();
        m_nIndexed = 0;
        m_nOutside = 0;
        m_bDuplicates = m_bStale = 0;
        for (auto it = list.begin(); it != list.end(); ++it) {
            it->m_Place.m_bIndexed = 0;
            Add(*it, it);
        }
    }
    cNpc* Find(cList<cNpc>& list, int32_t nId) {
        if (nId < 0 || nId >= TABLE_IDS) {
            if (!m_nOutside) return nullptr;
            for (cNpc& c : list)
                if (c.m_nId == nId) return &c;
            return nullptr;
        }
        return size_t(nId) < m_vecById.size() ? m_vecById[size_t(nId)] : nullptr;
    }
};

// Defined before g_listChara so that it outlives the characters, which tell it when they go.
cCharaIndex g_CharaIndex;

}  // namespace

cVec<cHero> g_vecHero;
cList<cNpc> g_listChara;
cList<cItem> g_listItem;

cHero* HeroChecked() {
    if (g_vecHero.empty()) {
        ReportBadAccess('V', 0, 0, int32_t(sizeof(cHero)));
        return nullptr;
    }
    return &g_vecHero.At(0);
}

cChara* FindCharaById(int32_t nId) {
    for (cHero& h : g_vecHero)
        if (h.m_nId == nId) return &h;
    return FindListedChara(nId);
}

cNpc* FindListedChara(int32_t nId) {
    cCharaIndex& x = g_CharaIndex;
    if (!x.InSync(g_listChara)) x.Rebuild(g_listChara);
    cNpc* p = x.Find(g_listChara, nId);
    if (p && p->m_nId != nId) {
        // Its id changed after it was indexed.
        x.Rebuild(g_listChara);
        p = x.Find(g_listChara, nId);
    }
    return p;
}

cNpc* FindCharaIn(cList<cNpc>& list, int32_t nId) {
    if (&list == &g_listChara) return FindListedChara(nId);
    for (cNpc& c : list)
        if (c.m_nId == nId) return &c;
    return nullptr;
}

void IndexChara(cList<cNpc>& list, cList<cNpc>::iterator it) {
    if (&list == &g_listChara && it != list.end()) g_CharaIndex.Add(*it, it);
}

cList<cNpc>::iterator ListedNode(cChara& c) {
    if (c.m_Place.m_bIndexed) return c.m_Place.m_it;
    for (auto it = g_listChara.begin(); it != g_listChara.end(); ++it)
        if (&*it == &c) return it;
    return g_listChara.end();
}

void ForgetIndexedChara(cChara& c) { g_CharaIndex.Forget(c); }

cList<cChara*> CharaPointers() {
    cList<cChara*> list;
    for (cNpc& c : g_listChara) list.push_back(&c);
    return list;
}

void cChara::InitLinks(cChara* pParent) {
    if (m_vecTarget.empty()) m_vecTarget.assign(TARGET_SLOTS, nullptr);
    cHero* pHero = HeroChecked();
    m_vecTarget[0] = pHero;
    if (pHero) {
        const cCharaLink link{this, 0};
        if (!VecContains(pHero->m_vecLinkIn, link)) pHero->m_vecLinkIn.push_back(link);
    }
    m_pParent = pParent;
    if (pParent) {
        const cCharaLink link{this, LINK_PARENT};
        if (!VecContains(pParent->m_vecLinkIn, link)) pParent->m_vecLinkIn.push_back(link);
    }
}

int32_t cChara::Defeat() {
    StartFlowsByTrigger(TRIG_DEATH);
    RunFlows(1);
    int64_t nScore = int64_t(g_SaveData.m_nStageScore) + m_Def.m_nScore;
    g_SaveData.m_nStageScore = int32_t(nScore < 0 ? 0 : nScore > 999999 ? 999999 : nScore);
    int32_t nItemResult = 0;
    if (cItem* pItem = GetOwnItem()) {
        if (cHero* pHero = HeroChecked()) nItemResult = StageWorld().ApplyItemEffect(pItem, *pHero);
    }
    if (StageWorld().m_nStageResult == 1 || nItemResult == 1) return 1;
    DetachLinks();
    m_bDying = 1;
    StageWorld().MarkSolidsStale();
    StagePlay().StartCharaEffect(m_CharaEffect, m_Def.m_sDefeatEffect, m_Def.m_cDefeatEffectA, 0);
    return 0;
}

int32_t cStageWorld::ApplyItemEffect(cItem* pItem, cHero& hero) {
    if (!pItem || pItem->m_nGraphicNo == 0 || pItem->m_Def.m_cPickMode == 2 || !pItem->m_bActive) return 0;
    if (pItem->m_Def.m_bPickMessage)
        hero.ShowMessage(pItem->m_Def.m_strName, pItem->m_Def.m_sGraphicNo, pItem->m_Def.m_sGraphicSub);
    PlayItemSe(pItem->m_Def.m_sSound);
    return hero.RunItemCommands(*pItem);
}

namespace {
bool Touches(const DRECT& a, const DRECT& b) {
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}
cList<cItem>::iterator FindItem(int32_t nId) {
    for (auto it = g_listItem.begin(); it != g_listItem.end(); ++it)
        if (it->m_nId == nId) return it;
    return g_listItem.end();
}
}  // namespace

int32_t cStageWorld::PickUpItems(cHero& hero) {
    auto it = g_listItem.begin();
    while (it != g_listItem.end()) {
        cItem& item = *it;
        const int32_t nMode = item.m_Def.m_cPickMode;
        if (!item.m_bActive || item.m_bNoPickup || nMode == 2) {
            ++it;
            continue;
        }
        if (!Touches(hero.m_PickupBox.m_rc, item.m_rcBox)) {
            if (nMode == 1) hero.ForgetTouchedItem(item.m_nId);
            ++it;
            continue;
        }
        // The item's commands may add or erase items: continue by id afterwards.
        cVec<int32_t> vecRest;
        for (auto j = std::next(it); j != g_listItem.end(); ++j) vecRest.push_back(j->m_nId);
        const int32_t nId = item.m_nId;
        hero.StartFlowsByTrigger(TRIG_HIT_ITEM);
        int32_t r = 0;
        bool bApply = true;
        if (nMode == 1) {
            if (!hero.CanRetake(nId)) bApply = false;
            else hero.m_listTouchedItem.push_back(nId);
        }
        if (bApply) {
            auto cur = FindItem(nId);
            if (cur != g_listItem.end()) {
                cHero* pHero = HeroChecked();
                r = ApplyItemEffect(&*cur, pHero ? *pHero : hero);
            }
            if (nMode == 0) {
                cur = FindItem(nId);
                if (cur != g_listItem.end()) g_listItem.erase(cur);
            }
            if (r) return r;
        }
        it = g_listItem.end();
        for (int32_t nNext : vecRest) {
            it = FindItem(nNext);
            if (it != g_listItem.end()) break;
        }
    }
    return 0;
}

int32_t cHero::CanRetake(int32_t nItemId) const {
    for (int32_t n : m_listTouchedItem)
        if (n == nItemId) return 0;
    return 1;
}

void cHero::ForgetTouchedItem(int32_t nItemId) { m_listTouchedItem.remove(nItemId); }

void cHero::ShowMessage(const std::string& text, int32_t nValue1, int32_t nValue2) {
    StagePlay().ShowHeroMessage(m_nId, text, nValue1, nValue2);
}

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
    cVec<cFlowCmd> cmds;
    cmds.swap(m_vecDeferredCmd);
    for (const cFlowCmd& cmd : cmds) ItemCmdFlowChange(*this, cmd, 1);
}

namespace {
const cAnimFrame kItemAnim0[] = {{0, 8, 0}, {1, 8, 0}, {ANIM_LOOP, 0, 0}};
}  // namespace
const cAnimFrame* const g_ItemAnimTable[] = {kItemAnim0, nullptr};

int32_t cItem::InitFromDef(int32_t nId, const cItemDef& def, int32_t bTemporary) {
    m_Def = def;
    if (m_Def.m_cScale == 0) m_Def.m_cScale = 1;
    const int32_t w = g_Stage.m_nItemW, h = g_Stage.m_nItemH;
    Init(nId, 0, 0, 0, m_Def.m_sGraphicNo, g_ItemAnimTable, 0, 16 - w / 2, 16 - h / 2, w, h, 32, 32, 0, 1, 0);
    m_bScrollSync = 0;
    m_nVarA = m_nVarB = 0;
    m_bTemporary = bTemporary;
    if (bTemporary) m_bActive = 1;
    else SetScale(m_Def.m_cScale, 1, 1);
    FlowServices().ExpandLoops(m_Def.m_vecCmd.Mut());  // expanded in the item's own copy
    return 0;
}

int32_t ItemCmdFlowChange(cHero& hero, const cFlowCmd& cmd, int32_t bApply) {
    if (!bApply && StageWorld().m_lpCurChara == &hero) {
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

int32_t cNpc::MoveX() {
    if (m_dInertiaX != 0) {
        m_dSpeedX = m_dInertiaX;
    } else if (m_dImpactX != 0) {
        Decelerate(m_dImpactX, m_bDecelImpactX);
        m_dSpeedX += m_dImpactX;
    }
    const int32_t code = StepX(2);
    OnMovedX();
    return code == EDGE_WORLD ? 4 : code;
}

int32_t cNpc::MoveY() {
    ApplyInertia();
    if (m_dInertiaY == 0 && m_nFly && m_dImpactY != 0) {
        Decelerate(m_dImpactY, m_bDecelImpactY);
        m_dSpeedY += m_dImpactY;
    }
    const int32_t code = StepY(2);
    OnMovedY();
    if (m_nFly && (code == EDGE_WORLD || code == EDGE_WORLD_BOTTOM)) return 8;
    if (!m_nFly && (code == EDGE_BELOW_MAP || code == EDGE_WORLD_BOTTOM)) return 7;
    return code;
}

int32_t cHero::MoveY() {
    ApplyInertia();
    if (m_dInertiaY != 0) {
        ECLogF("MoveY() m_dSpeedY = %lf, m_dImpactY = %lf", m_dSpeedY, m_dInertiaY);
    } else if (m_nFly && m_dImpactY != 0) {
        Decelerate(m_dImpactY, m_bDecelImpactY);
        m_dSpeedY += m_dImpactY;
    }
    const int32_t code = StepY(m_nFly ? 0 : 2);
    OnMovedY();
    if (!m_nFly && (code == EDGE_BELOW_MAP || code == EDGE_WORLD_BOTTOM)) return 7;
    return code;
}

void cHero::StartJump(cCmdRun& run) {
    if (m_nFly || m_bJumpRan) return;
    const cFlowCmd* pCmd = run.m_pCmd;
    auto param = [&](int32_t i) { return pCmd && pCmd->m_vecParam.InRange(i) ? pCmd->m_vecParam[size_t(i)] : 0; };
    const int32_t nKind = param(0);
    const int32_t s = StepsI();
    cFlowRun* pRun = StageWorld().m_lpCurFlowRun;
    const bool bKeyConds = pRun && !pRun->m_vecpKeyCond.empty() && pRun->m_vecpKeyCond.back();
    bool bHeld = nKind == 0;
    if (!bHeld && bKeyConds) bHeld = FlowServices().CheckKeyCond(*this, m_pInput, *pRun->m_vecpKeyCond.back()) != 0;
    if (nKind == 2) {
        const double k = s * 10.0;
        const double fast = param(1) / k, slow = param(3) / k, v = std::fabs(m_dImpactX);
        int32_t h;
        if (v >= fast) h = param(2);
        else if (v <= slow) h = param(4);
        else h = int32_t((param(2) - param(4)) * v / fast + param(4));
        run.m_dSpeed = CalcJumpSpeed(double(h) * 16);
    }
    const int32_t nThreshold = run.Delay();
    if (bHeld && !m_bNoJumpHold) {
        ++m_nJumpHold;
        const bool bCutOpen = !m_bJumpCut || m_bRiding;
        if (m_nJumpHold >= nThreshold && bCutOpen && m_bJumpKeyFresh && !m_bJumpKeyLock && (m_dSpeedY < 0 || m_bRiding)) {
            m_bJumpCut = 1;
            m_bJumpKeyFresh = 0;
        } else if (!m_bAirborne && m_nJumpHold <= s && bCutOpen && m_bJumpKeyFresh && !m_bJumpKeyLock &&
                   !m_bImpactHit && !run.m_bInit && (g_SystemData.m_bJumpAnyStep || !m_bJumpStarted)) {
            if (g_SystemData.m_bJumpAnyStep) m_bJumpStarted = 1;
            // Riding, the jump waits for the frame's last step so the platform's move is done.
            if (!m_bRiding || StageWorld().m_nLogicStep == s) {
                double v = run.m_dSpeed;
                if (m_bRiding) {
                    m_bRiding = 0;
                    if (g_SystemData.m_bJumpAnyStep) v *= 1.0199999809265137;
                }
                m_bJumpStarted = 1;
                m_dSpeedY = v;
                run.m_bInit = 1;
                if (pCmd) PlayItemSe(pCmd->m_sSound);
            }
        }
    } else {
        if (m_nJumpHold > 0 && m_nJumpHold < nThreshold && !m_bJumpCut && !m_bJumpKeyLock && !m_bNoJumpHold &&
            !m_bImpactHit) {
            m_bRiding = 0;
            if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
            m_bJumpCut = 1;
        }
        m_nJumpHold = 0;
        m_bJumpKeyFresh = 1;
        m_bJumpKeyLock = 0;
    }
    if (IsOnGround() && m_dSpeedY >= 0 && (!bKeyConds || !bHeld)) {
        m_nJumpHold = 0;
        m_bJumpKeyFresh = 1;
        m_bJumpKeyLock = 0;
        m_bImpactHit = 0;
        run.m_bInit = 0;
    }
    m_bJumpRan = 1;
}

void cChara::ApplyPendingFlowChanges() {
    if (m_bFlowRemovePending) {
        m_bFlowRemovePending = 0;
        for (int32_t i = m_vecFlowRun.Size() - 1; i >= 0; --i)
            if (m_vecFlowRun[size_t(i)].m_bRemove) FlowServices().RemoveFlow(*this, i);
    }
    if (m_bGroupResetPending) {
        m_bGroupResetPending = 0;
        for (int32_t i = 0; i < m_vecGroupReset.Size(); ++i)
            if (m_vecGroupReset[size_t(i)]) {
                m_vecGroupReset[size_t(i)] = 0;
                if (m_vecGroupFlag.InRange(i)) m_vecGroupFlag[size_t(i)] = 0;
            }
    }
}

int32_t cChara::StepFlowRuns(int32_t bDeathOnly, int32_t bVanishEnds) {
    cStageWorld& w = StageWorld();
    // Indexing: a command may add or remove flows of this character while it runs.
    for (int32_t i = 0; i < m_vecFlowRun.Size(); ++i) {
        cFlowRun& run = m_vecFlowRun[size_t(i)];
        if (!run.m_bRunning) continue;
        if (run.m_vecCmdRun.empty()) {
            FlowServices().Stop(run, *this);
            continue;
        }
        if (run.m_bSuspended || run.m_bHalted) continue;
        const bool bDeath = run.m_pFlow && run.m_pFlow->m_cTrigger == TRIG_DEATH;
        if (bDeathOnly && !bDeath) continue;
        w.m_lpCurFlowRun = &run;
        w.m_lpCurResult = &run.m_nVarA;
        if (FlowServices().Step(*this, run) && m_vecFlowRun.InRange(i)) FlowServices().Stop(m_vecFlowRun[size_t(i)], *this);
        if (bVanishEnds && m_bVanished) return 1;
        if (!bDeath && !bDeathOnly && m_nHp <= 0) return 1;
    }
    return 0;
}

int32_t cHero::RunFlows(int32_t bDeathOnly) {
    StageWorld().m_bCheckCharas = 0;  // as for the other characters' passes
    // Where the scroll adds its speed, a flying hero always moves with it.
    StartFrameSpeeds(g_SystemData.m_bScrollAddsSpeed ? m_nFly != 0 : m_bScrollSync != 0);
    m_nHeroWork1 = m_nHeroWork2 = 0;
    m_bJumpRan = 0;
    m_bAnimRequest = 0;
    if (m_nFlyChangeWait > 0 && --m_nFlyChangeWait == 0) m_bRestoreBoxPending = 0;
    // The pass makes the hero the current character and puts the context back afterwards.
    const int32_t r = FlowServices().RunFlowPass(*this, bDeathOnly);
    if (r == 2) return 1;
    ++m_nFlowFrames;
    if (!m_bJumpRan) {
        m_nJumpHold = 0;
        m_bJumpKeyFresh = 1;
        m_bJumpKeyLock = 0;
    }
    return m_nHp <= 0 ? 1 : 0;
}

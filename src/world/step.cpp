// The world of an attempt: set-up from the loaded stage, the activity pass, the per-frame resets
// and one logic step in the play frame's order.
#include <climits>

#include "core/format.h"
#include "core/media.h"
#include "core/timer.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/services.h"
#include "world/sounds.h"
#include "world/spawn.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {

constexpr int32_t ACTIVE_FLAGS = 60;  // per character group number

// Registers a walk for the lifetime of a loop.
class cWalkGuard {
public:
    cWalkGuard(cStageWorld& w, cCharaWalk& walk) : m_w(w) { m_w.m_vecWalk.push_back(&walk); }
    ~cWalkGuard() { m_w.m_vecWalk.pop_back(); }
    cWalkGuard(const cWalkGuard&) = delete;
    cWalkGuard& operator=(const cWalkGuard&) = delete;

private:
    cStageWorld& m_w;
};

// The solid grid serves the queries for the lifetime of a scope.
class cSolidGridLive {
public:
    explicit cSolidGridLive(cStageWorld& w) : m_w(w) { m_w.m_bSolidGridLive = 1; }
    ~cSolidGridLive() { m_w.m_bSolidGridLive = 0; }
    cSolidGridLive(const cSolidGridLive&) = delete;
    cSolidGridLive& operator=(const cSolidGridLive&) = delete;

private:
    cStageWorld& m_w;
};

// Active and appeared and not dying.
bool TakesPart(const cNpc& c) { return c.m_bActive && c.m_bAppeared && !c.m_bDying; }

bool IsCrushed(const cStageWorld& w, const cChara& c) {
    if (w.m_bContactCrush)
        return (c.m_Contact.m_bLeft && c.m_Contact.m_bRight) || (c.m_Contact.m_bTop && c.m_Contact.m_bBottom);
    return c.IsCrushedX() || c.IsCrushedY();
}

// A result of the step's parts; a quit asked during a modal phase among them ends the frame.
int32_t StepResult(int32_t r, cStageWorld& w) {
    if (w.m_bQuitRequest) return cStageWorld::STEP_FRAME_ENDED;
    if (r == 1) return cStageWorld::STEP_CLEAR;
    if (r == 2) return w.HeroLost();
    return cStageWorld::STEP_GO_ON;
}

// Removes every character of the walk that the test picks.
template <class Pred>
void RemoveCharasIf(cStageWorld& w, Pred pick) {
    cCharaWalk walk{g_listChara.begin()};
    cWalkGuard guard(w, walk);
    while (walk.it != g_listChara.end()) {
        cNpc* c = &*walk.it;
        ++walk.it;
        if (pick(*c)) w.RemoveChara(c);
    }
}

// A character at 0 HP after flows: its defeat, then its removal, or, where defeated characters
// stay, the defeat sound (a defeat that cleared the stage removes it all the same).
int32_t DefeatAndRemove(cStageWorld& w, cChara& c) {
    const int32_t r = w.KillChara(c);
    if (!w.m_bKeepDefeated || r == cStageWorld::STEP_CLEAR) w.RemoveChara(&c);
    else Media().PlaySe(SE_CHARA_DEFEATED);
    return r;
}

}  // namespace

void cStageWorld::RemoveChara(cChara* c) {
    if (!c) return;
    MarkSolidsStale();
    c->DetachLinks();
    LeaveCharaGroup(*c, 0);
    const auto it = ListedNode(*c);
    if (it == g_listChara.end()) return;
    const auto next = std::next(it);
    for (cCharaWalk* w : m_vecWalk)
        if (w->it == it) {
            w->it = next;
            w->bRemoved = 1;
        }
    g_listChara.erase(it);
}

cVec<int32_t> cStageWorld::BuildStepFlags(int32_t nSteps, int32_t nHitChecks) {
    // A count below 0 (no choice of the editor gives one) selects every step, as 0 does.
    cVec<int32_t> v(size_t(nSteps > 0 ? nSteps : 0), nHitChecks <= 0 ? 1 : 0);
    if (nHitChecks <= 0 || nSteps <= 0) return v;
    const double dStep = double(nSteps) / nHitChecks;
    int32_t nSet = 0;
    for (double p = 0; uint32_t(p) < uint32_t(nSteps); p += dStep) {
        v[size_t(uint32_t(p))] = 1;
        ++nSet;
    }
    if (nSet < nHitChecks) v[size_t(nSteps - 1)] = 1;
    return v;
}

void cStageWorld::ClearObjects() {
    // Shots first: they let go of their owners and targets.
    m_listShot.clear();
    m_vecShotGroup.assign(GROUP_COUNT, cList<cShot*>());
    ResetCharaGroups();
    g_listChara.clear();
    g_listItem.clear();
    g_vecHero.clear();
}

void cStageWorld::SetupWorld() {
    ClearObjects();
    m_nNextCharaId = m_nNextItemId = m_nNextShotId = 0;

    cStage& st = g_Stage;
    st.SetSpeedLevel(st.m_nSpeedLevel);
    m_ScrollX = cScrollAxis();
    m_ScrollY = cScrollAxis();
    SetupMap();
    for (const cPaletteObj& blk : st.m_vecBlock)
        if (cMapCell* cell = CellAt(blk.m_sCellX + MAP_MARGIN, blk.m_sCellY + MAP_MARGIN)) {
            cell->m_Block = blk;
            cell->m_bCondHeld = 0;
        }
    m_vecBlockSpawn.clear();

    g_vecHero.reserve(1);
    g_vecHero.emplace_back();
    cHero& hero = g_vecHero[0];
    const int32_t nHero = st.FindHero();
    if (nHero >= 0) {
        cCharaDef& u = st.m_vecChara.At(nHero);
        // A start left by the previous stage's clear: its facing, then (after the home point
        // was taken from the placed cell) its cell.
        const bool bStart = g_SaveData.m_bStartPos != 0;
        if (bStart) u.m_cDir = uint8_t(g_SaveData.m_nStartDir);
        hero.InitFromDef(m_nNextCharaId++, u, (u.m_sCellX + MAP_MARGIN) * 32 + 16, (u.m_sCellY + MAP_MARGIN) * 32 + 16);
        if (bStart) {
            u.m_sCellX = int16_t(g_SaveData.m_nStartX);
            u.m_sCellY = int16_t(g_SaveData.m_nStartY);
        }
        hero.PlaceAtCell(u.m_sCellX, u.m_sCellY, 1);
        const double dx = u.GetCopyOffsetX(0, u.m_cDir), dy = u.GetCopyOffsetY(0, u.m_cDir);
        hero.m_rcBox.left += dx;
        hero.m_rcBox.right += dx;
        hero.m_rcBox.top += dy;
        hero.m_rcBox.bottom += dy;
        if (st.m_bStatusIn) g_SaveData.RestoreHeroExtra(0, hero.m_nHp, hero.m_nSp);
        hero.m_AnimSeq.SetAnim(hero.m_nDir != 0 ? 2 : 0, 1);
    }
    m_ScrollX.m_dPos = hero.m_rcBox.left - 320 + hero.m_Sprite.m_nW / 2;
    m_ScrollX.Clamp();
    m_ScrollY.m_dPos = hero.m_rcBox.top - 240 + hero.m_Sprite.m_nH / 2;
    m_ScrollY.Clamp();
    hero.UpdateScreenRectForEdges();

    // The stage records carry no own-item link: every placed character but the hero comes
    // without an item and every placed item is placed on its own.
    for (int32_t i = 0; i < st.m_vecChara.Size(); ++i) {
        if (i == nHero) continue;
        const cCharaDef& d = st.m_vecChara[size_t(i)];
        SpawnPlacedChara(g_listChara, d.m_sCellX, d.m_sCellY, m_nNextCharaId, d, nullptr);
    }
    for (const cItemDef& d : st.m_vecItem) SpawnPlacedItem(g_listItem, d.m_sCellX, d.m_sCellY, m_nNextItemId, d);

    JoinCharaGroup(hero);
    for (cNpc& c : g_listChara) JoinCharaGroup(c);

    m_bCullCharas = st.m_optChara.IsOn() ? 1 : 0;
    m_bCullBlockCharas = st.m_optBlockChara.IsOn() ? 1 : 0;
    m_bCullItems = st.m_optItem.IsOn() ? 1 : 0;

    m_vecStepFlag = BuildStepFlags(StepsI(), st.m_nHitChecks);

    m_nStageResult = 0;
    if (st.m_bTimeLimit) {
        m_bTimerOff = 0;
        m_nTimer = st.m_nTimeLimit;
    } else {
        m_nTimer = 999;
        m_bTimerOff = 1;
    }
    m_vecActiveFlag.assign(ACTIVE_FLAGS, 0);
    m_nLogicStep = m_nLogicStepTotal = 0;
    g_SaveData.m_nStageScore = 0;
    EveryNth(0, 0);

    hero.InitLinks(nullptr);
    for (cNpc& c : g_listChara) c.InitLinks(nullptr);
}

int32_t cStageWorld::TickTimer(int32_t nDelta) {
    if (m_bTimerOff) return 0;
    if (!EveryNth(1, 60)) return 0;
    const int64_t t = int64_t(m_nTimer) + nDelta;
    if (t > 999) {
        m_nTimer = 999;
        return 0;
    }
    if (t <= 0) {
        m_nTimer = 0;
        return 1;
    }
    m_nTimer = int32_t(t);
    return 0;
}

void cStageWorld::UpdateActivity() {
    // Active when the conditions hold, then visible when on the screen.
    auto setActive = [](cObj& o, bool bHolds) {
        o.m_bActive = bHolds ? 1 : 0;
        o.m_bOnScreen = bHolds ? o.IsOnScreen() : 0;
    };
    if (cHero* pHero = HeroChecked()) {
        pHero->m_bActive = 1;
        pHero->m_bOnScreen = 1;
    }
    m_vecActiveFlag.assign(ACTIVE_FLAGS, 0);
    for (cNpc& c : g_listChara) {
        setActive(c, FlowServices().EvalCharaCond(c) != 0);
        if (c.m_bActive) c.UpdateActive(m_vecActiveFlag);
    }
    // After every range is known: a character of an activity group that is in range appears too.
    for (cNpc& c : g_listChara) c.m_bAppeared = c.m_bActive && c.SetAppeared(m_vecActiveFlag) ? 1 : 0;
    for (cItem& it : g_listItem) setActive(it, FlowServices().EvalItemCond(it) != 0);
    for (cShot& s : m_listShot) setActive(s, true);
}

void cStageWorld::StartStageFlows() {
    // Older data starts them on every character before the first activity pass; newer data on
    // the active ones after it.
    const bool bBeforeActivity = g_SystemData.m_bLegacy827 != 0;
    if (!bBeforeActivity) UpdateActivity();
    if (cHero* pHero = HeroChecked()) pHero->StartFlowsByTrigger(TRIG_BEFORE_STAGE_START);
    RemoveCharasIf(*this, [this, bBeforeActivity](cNpc& c) {
        if (!bBeforeActivity && !c.m_bActive) return false;
        c.StartFlowsByTrigger(TRIG_BEFORE_STAGE_START);
        if (c.m_bVanished) return true;
        if (c.m_nHp < 1) {
            KillChara(c);
            return true;
        }
        return false;
    });
    UpdateActivity();
}

void cStageWorld::BeginFrame() {
    if (cHero* pHero = HeroChecked()) FlowServices().ClearFlowFrameFlags(*pHero);
    for (cNpc& c : g_listChara)
        if (!c.m_bDying) FlowServices().ClearFlowFrameFlags(c);
    if (cHero* pHero = HeroChecked()) pHero->m_MoveReq = cMoveRequest();
    for (cNpc& c : g_listChara) c.m_MoveReq = cMoveRequest();
}

int32_t cStageWorld::HeroLost() {
    Media().PlaySe(SE_HERO_LOST);
    cHero* pHero = HeroChecked();
    if (pHero && pHero->Defeat() == 1) return STEP_CLEAR;
    return STEP_HERO_LOST;
}

int32_t cStageWorld::KillChara(cChara& c) {
    switch (HandleZeroHp(c)) {
    case ZERO_HP_PLAYER_SIDE: return HeroLost();
    case ZERO_HP_CLEARED: return STEP_CLEAR;
    default: return STEP_GO_ON;
    }
}

int32_t cStageWorld::LifeZeroPass() {
    cHero* pHero = HeroChecked();
    if (pHero && pHero->m_nHp <= 0) return HeroLost();
    cCharaWalk walk{g_listChara.begin()};
    cWalkGuard guard(*this, walk);
    while (walk.it != g_listChara.end()) {
        cNpc* c = &*walk.it;
        ++walk.it;
        if (c->m_bVanished) {
            RemoveChara(c);
        } else if (c->m_nHp <= 0) {
            if (const int32_t r = DefeatAndRemove(*this, *c)) return r;
        }
    }
    return STEP_GO_ON;
}

namespace {

// A character killed by the map, a fall, a body or a crush: the defeat sound and its defeat; it
// stays (dying) unless that cleared the stage.
int32_t KilledInStep(cStageWorld& w, cChara& c) {
    Media().PlaySe(SE_CHARA_DEFEATED);
    const int32_t r = w.KillChara(c);
    if (r == cStageWorld::STEP_CLEAR) w.RemoveChara(&c);
    return r;
}

// The moves of a character's step: leaving the world removes it, a deadly wall or a fall kills it.
void MoveChara(cStageWorld& w, cNpc& c, bool& bKilled, bool& bRemove) {
    if (c.MoveX() == MOVE_OFF_WORLD_X) bRemove = true;
    if (w.HitMapX(c) == HIT_KILLED) bKilled = true;
    c.ApplyGravityIfFree();
    const int32_t y = c.MoveY();
    if (y == MOVE_FELL_OFF_MAP) bKilled = true;
    if (y == MOVE_OFF_WORLD_Y) bRemove = true;
}

// The end of a character's step that neither killed it nor ended the frame.
void EndCharaStep(cStageWorld& w, cNpc& c, bool bRemove) {
    if (bRemove) {
        w.RemoveChara(&c);
    } else {
        c.DecayInertiaX();
        c.DecayInertiaY();
    }
}

// One character of step 5 (block) or 7 (ordinary); walk.bRemoved is set when it is gone.
int32_t StepChara(cStageWorld& w, cNpc& c, cCharaWalk& walk, bool bBlock) {
    c.StartFlowsByTrigger(TRIG_ALWAYS);
    const int32_t bEnded = c.RunFlows(0);
    if (w.m_bQuitRequest) return cStageWorld::STEP_FRAME_ENDED;
    if (bEnded) {
        if (!bBlock && c.m_bVanished) {
            w.RemoveChara(&c);
            return cStageWorld::STEP_GO_ON;
        }
        return DefeatAndRemove(w, c);
    }
    if (w.m_bCheckCharas) {
        if (const int32_t r = w.LifeZeroPass()) return r;
        if (walk.bRemoved) return cStageWorld::STEP_GO_ON;
    }
    bool bKilled = false, bRemove = false;
    if (bBlock) {
        MoveChara(w, c, bKilled, bRemove);
        if (w.HitMapY(c) == HIT_KILLED) bKilled = true;
        if (bKilled) return KilledInStep(w, c);
    } else {
        if (c.m_bRiding) w.FollowPlatform(c, g_listChara);
        MoveChara(w, c, bKilled, bRemove);
        if (w.HitMapY(c) == HIT_KILLED) bKilled = true;
        if (w.CollideSolidCharas(c, g_listChara) == HIT_KILLED) bKilled = true;
        w.RecheckMapX(c);
        w.RecheckMapY(c);
        if (IsCrushed(w, c) || bKilled) return KilledInStep(w, c);
    }
    EndCharaStep(w, c, bRemove);
    return cStageWorld::STEP_GO_ON;
}

// Steps 5 and 7: the block characters or the ordinary ones that take part, in list order.
int32_t StepCharas(cStageWorld& w, bool bBlock) {
    cCharaWalk walk{g_listChara.begin()};
    cWalkGuard guard(w, walk);
    while (walk.it != g_listChara.end()) {
        cNpc& c = *walk.it;
        walk.bRemoved = 0;
        int32_t r = cStageWorld::STEP_GO_ON;
        if ((c.m_Def.m_bBlockChara != 0) == bBlock && TakesPart(c))
            r = StepChara(w, c, walk, bBlock);
        if (r != cStageWorld::STEP_GO_ON) return r;
        if (!walk.bRemoved) ++walk.it;
    }
    return cStageWorld::STEP_GO_ON;
}

// Step 6: the hero.
int32_t StepHero(cStageWorld& w, cHero& hero) {
    hero.StartFlowsByTrigger(TRIG_ALWAYS);
    const int32_t bLost = hero.RunFlows(0);
    if (w.m_bQuitRequest) return cStageWorld::STEP_FRAME_ENDED;
    if (bLost) return w.HeroLost();
    if (w.m_nStageResult == 1) return cStageWorld::STEP_CLEAR;
    if (w.m_nStageResult == 2) return w.HeroLost();
    if (w.m_bCheckCharas)
        if (const int32_t r = w.LifeZeroPass()) return r;
    if (const int32_t r = StepResult(w.ApplyBlockEffect(hero), w)) return r;
    if (hero.m_bRiding) w.FollowPlatform(hero, g_listChara);
    hero.MoveX();
    w.KeepInScreenX(hero);
    if (w.HitMapX(hero) == HIT_KILLED) return w.HeroLost();
    // Again: the wall's push-out may have moved the box past a screen edge.
    w.KeepInScreenX(hero);
    hero.ApplyGravityIfFree();
    if (hero.MoveY() == MOVE_FELL_OFF_MAP) return w.HeroLost();
    // The screen edges, the map, then the edges again after the floor's or ceiling's push-out;
    // the first that kills ends the step.
    if (w.KeepInScreenY(hero) == HIT_KILLED) return w.HeroLost();
    if (w.HitMapY(hero) == HIT_KILLED) return w.HeroLost();
    if (w.KeepInScreenY(hero) == HIT_KILLED) return w.HeroLost();
    const cContact& k = hero.m_Contact;
    // Within a recent flying-mode or scale change a fatal squeeze is forgiven (the saved box may
    // be put back).
    auto restoreSavedBox = [&hero]() { return hero.RestoreSavedBox() != 0; };
    if ((k.m_bLeft && k.m_bRight) || (k.m_bTop && k.m_bBottom)) {
        if (!restoreSavedBox()) {
            hero.RestoreBox();
            return w.HeroLost();
        }
    }
    const bool bSolidKills = w.CollideSolidCharas(hero, g_listChara) == HIT_KILLED;
    if (bSolidKills && !hero.m_bDying) {
        if (!restoreSavedBox()) return w.HeroLost();
    }
    // The rechecks run only for a side the collisions so far have touched.
    if (k.m_bLeft || k.m_bRight) {
        const bool bKills = w.RecheckMapX(hero) == HIT_KILLED;
        if (bKills && !hero.m_bDying) {
            // A restored box after the horizontal recheck ends the frame.
            if (restoreSavedBox()) return cStageWorld::STEP_FRAME_ENDED;
            return w.HeroLost();
        }
    }
    if (k.m_bTop || k.m_bBottom) {
        const bool bKills = w.RecheckMapY(hero) == HIT_KILLED;
        if (bKills && !hero.m_bDying) {
            if (!restoreSavedBox()) return w.HeroLost();
        }
    }
    if (IsCrushed(w, hero)) {
        if (!restoreSavedBox()) {
            hero.RestoreBox();
            return w.HeroLost();
        }
    }
    hero.DecayInertiaX();
    hero.DecayInertiaY();
    return cStageWorld::STEP_GO_ON;
}

}  // namespace

int32_t cStageWorld::RunLogicStep() {
    cHero* pHero = HeroChecked();
    if (!pHero) return STEP_FRAME_ENDED;
    cHero& hero = *pHero;
    UpdateActivity();

    if (!hero.m_bDying) {
        RemoveCharasIf(*this, [](cNpc& c) {
            if (c.m_nLife == INT_MAX || c.m_bDying) return false;
            return --c.m_nLife < 0;
        });
        for (auto it = g_listItem.begin(); it != g_listItem.end();) {
            if (it->m_nLife != INT_MAX && --it->m_nLife < 0) it = g_listItem.erase(it);
            else ++it;
        }
    }

    for (cNpc& c : g_listChara) {
        c.TickInvincibility();
        c.ClearContacts();
        c.SaveBox();
        if (!m_bNoScreenRectUpdate) c.UpdateScreenRect();
    }
    hero.TickInvincibility();
    hero.ClearContacts();
    hero.SaveBox();
    hero.SaveDirection();
    hero.SaveFootBlock();

    m_ScrollX.Advance();
    m_ScrollY.Advance();

    if (!hero.m_bDying)
        if (const int32_t r = StepCharas(*this, true)) return r;
    {
        // The block characters have moved: the solid queries may use a grid from here.
        MarkSolidsStale();
        cSolidGridLive live(*this);
        if (!hero.m_bDying)
            if (const int32_t r = StepHero(*this, hero)) return r;
        if (!hero.m_bDying)
            if (const int32_t r = StepCharas(*this, false)) return r;
    }

    // Characters hold still while the shots run.
    m_NearestChara.Open();
    for (auto it = m_listShot.begin(); it != m_listShot.end();) {
        cShot& s = *it;
        if (s.UpdateCourse()) {
            it = EraseShot(m_listShot, it);
            continue;
        }
        s.ApplyGravity();
        s.MoveY();
        s.MoveX();
        // Sword swings and a side whose rule is off never leave by the area.
        const cStageOpt& area = s.m_nFaction == 1 ? g_Stage.m_optShotEnemy : g_Stage.m_optShotPlayer;
        const bool bLeft = m_nLogicStep == 1 && s.m_bShot && area.IsOn() && s.IsOutsideArea(area);
        if (bLeft || s.HitMap()) it = EraseShot(m_listShot, it);
        else ++it;
    }
    m_NearestChara.Close();

    if (m_nLogicStep == 1 && !hero.m_bDying) {
        const cStage& st = g_Stage;
        auto culled = [](const cNpc& c, bool bBlock, const cStageOpt& opt) {
            return (c.m_Def.m_bBlockChara != 0) == bBlock && c.m_bActive && !c.m_bDying && c.IsOutsideArea(opt);
        };
        if (m_bCullCharas) RemoveCharasIf(*this, [&](cNpc& c) { return culled(c, false, st.m_optChara); });
        if (m_bCullBlockCharas) RemoveCharasIf(*this, [&](cNpc& c) { return culled(c, true, st.m_optBlockChara); });
        if (m_bCullItems)
            g_listItem.remove_if([&](const cItem& i) { return i.IsOutsideArea(st.m_optItem) != 0; });
    }

    if (!hero.m_bDying) {
        if (const int32_t r = StepResult(RunBlockFlow(hero), *this)) return r;
        if (const int32_t r = StepResult(HitCheck(), *this)) return r;
    }
    if (!hero.m_bDying)
        if (const int32_t r = StepResult(PickUpItems(hero), *this)) return r;
    return STEP_GO_ON;
}

int32_t cStageWorld::RunFrameSteps() {
    const int32_t b = StepsI();
    for (int32_t n = 1; n <= b; ++n) {
        m_nLogicStep = n;
        ++m_nLogicStepTotal;
        if (const int32_t r = RunLogicStep()) return r;
        if (m_bQuitRequest) return STEP_FRAME_ENDED;
    }
    return STEP_GO_ON;
}

// The base of the characters: copies that leave the source's links alone, the reset from a
// definition, unlinking, the animation set, the contact box by hit kind, centring and the
// speeds a frame starts and ends with.
#include "world/chara.h"

#include <algorithm>
#include <atomic>

#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "world/actors.h"
#include "world/services.h"
#include "world/shot.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {

// The first serial handed out is 1, so a character's serial is never 0 once constructed; relaxed
// order is enough because only distinct values matter, not their order against other memory.
uint64_t NextCharaSerial() {
    static std::atomic<uint64_t> s_nLast{0};
    return s_nLast.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

cChara::cChara() { m_nSerial = NextCharaSerial(); }

// Members come from the source, but the serial is fresh and the keep flag is cleared; the copied
// links are dropped because the partners' back-links name the source, so destroying the copy must
// not touch them. m_Place and m_nFlowBusy are outside cCharaMembers and start at their defaults.
cChara::cChara(const cChara& src) : cCharaMembers(src) {
    m_nSerial = NextCharaSerial();
    m_bKeepLinks = 0;
    DropCopiedLinks();
    FlowServices().CopyFlowRuns(*this, src.m_vecFlowRun);
}

// Goes through the virtual CopyChara, so a derived class's override handles assignment too.
cChara& cChara::operator=(const cChara& src) {
    CopyChara(src);
    return *this;
}

// Unlinking comes first, then the id index drops the character; Forget returns at once for a
// character that was never indexed.
cChara::~cChara() {
    if (!m_bKeepLinks) DetachLinks();
    ForgetIndexedChara(*this);
}

void cChara::DropCopiedLinks() {
    // The target vector keeps its slot count, so later slot writes stay in range; only the
    // pointers go.
    m_vecTarget.assign(m_vecTarget.size(), nullptr);
    m_pParent = nullptr;
    m_vecLinkIn.clear();
    m_vecShotLink.clear();
}

void cChara::CopyChara(const cChara& src) {
    if (this == &src) return;
    // Both this character's old links and the saved flag and serial must be handled before the
    // member assignment, which would overwrite them with the source's.
    StageWorld().MarkSolidsStale();
    // What this character was linked to lets go of it first; the source's links stay the
    // source's.
    const int32_t bKeep = m_bKeepLinks;
    const uint64_t nSerial = m_nSerial;
    if (!bKeep) DetachLinks();
    cCharaMembers::operator=(src);
    m_bKeepLinks = bKeep;
    m_nSerial = nSerial;
    DropCopiedLinks();
    FlowServices().CopyFlowRuns(*this, src.m_vecFlowRun);
}

void cChara::Reset(const cCharaDef* pDef, double dHomeX, double dHomeY, int16_t sCopyNo) {
    StageWorld().MarkSolidsStale();
    m_sCopyNo = sCopyNo;
    m_vecLinkIn.clear();
    m_vecShotLink.clear();
    m_vecTarget.assign(TARGET_SLOTS, nullptr);
    m_pParent = nullptr;
    m_vecGroupFlag.assign(GROUP_LETTERS, 0);
    m_vecGroupReset.assign(GROUP_LETTERS, 0);
    m_vecGroupFlag3.assign(GROUP_LETTERS, 0);

    m_dHomeX = dHomeX;
    m_dHomeY = dHomeY;
    m_bGroupResetPending = m_bFlowRemovePending = 0;
    m_bAnimRequest = m_nAnimRequest = 0;
    m_nFrameWork = 0;
    m_dInertiaX = m_dInertiaY = 0;
    m_bImpactHit = 0;
    m_dPrevInertiaY = 0;
    m_bNoGravity = 0;
    m_bJumpCut = m_bJumpStarted = 0;
    m_nJumpWork = 0;
    m_bJumpKeyLock = 0;
    m_nAirCount = 0;
    m_pFootBlock = m_pLandBlock = m_pPrevLandBlock = nullptr;
    m_nFlyChangeWait = 0;
    std::fill(std::begin(m_nCmdWork), std::end(m_nCmdWork), 0);
    m_nDyingWork = 0;
    m_bDropped = 0;
    m_nRideWork = 0;
    ClearContacts();
    m_nLastWallSide = -1;
    m_bAirborne = 1;
    m_bDying = 0;
    m_bRiding = 0;
    m_HpGauge = GAUGEDATA();
    m_SpGauge = GAUGEDATA();

    m_vecVar.assign(CHARA_VARS, 0);
    // A null pDef keeps the current definition and leaves HP and SP as they are; pDef equal to
    // &m_Def skips copying the definition onto itself.
    if (pDef) {
        if (pDef != &m_Def) m_Def = *pDef;
        m_nHp = m_Def.m_nMaxHp;
        m_nSp = m_Def.m_nMaxSp;
    }
    m_bScrollSync = m_Def.m_bScrollSync;
    m_bVanished = 0;
    m_nFrameWork2 = 0;
    // The sight size is in units of 16 pixels: 3 gives 48.
    m_nSightSize = m_Def.m_cSightSize * 16;
    m_dDecel = CentiToSpeed(m_Def.m_sDecel);

    m_CharaEffect = cCharaEffect();
    if (m_Def.m_sStartEffect != 0)
        StagePlay().StartCharaEffect(m_CharaEffect, m_Def.m_sStartEffect, m_Def.m_cStartEffectA, m_Def.m_cStartEffectB);
    m_nInvincible = 0;
    m_listImmune.clear();
    // Forced, so the frame lists are rebuilt even when the set number has not changed.
    SetAnimSet(m_Def.m_sAnimSet, 1);
    m_listAnimEffect.clear();
    m_bReportToParent = 0;
    m_cReportParam = 0;
}

template <class V, class E>
static void EraseAll(V& vec, const E& e) {
    vec.erase(std::remove(vec.begin(), vec.end(), e), vec.end());
}

void cChara::DetachLinks() {
    // Incoming links are undone from the referrer's side (its target slot or its parent), outgoing
    // ones by erasing the matching back-link from each target and from the parent; then shots lose
    // their target (relation 0) or owner.
    for (const cCharaLink& l : m_vecLinkIn) {
        if (!l.m_pChara) continue;
        if (l.m_nRelation >= 0 && l.m_nRelation < TARGET_SLOTS) {
            if (l.m_pChara->m_vecTarget.InRange(l.m_nRelation)) l.m_pChara->m_vecTarget[size_t(l.m_nRelation)] = nullptr;
        } else if (l.m_nRelation == LINK_PARENT) {
            l.m_pChara->m_pParent = nullptr;
        }
    }
    m_vecLinkIn.clear();
    // The back-link to erase carries the slot index j, so a target held in two slots keeps the
    // entry of the other slot.
    for (int32_t j = 0; j < m_vecTarget.Size(); ++j) {
        cChara* t = m_vecTarget[size_t(j)];
        if (!t) continue;
        EraseAll(t->m_vecLinkIn, cCharaLink{this, j});
        m_vecTarget[size_t(j)] = nullptr;
    }
    if (m_pParent) {
        EraseAll(m_pParent->m_vecLinkIn, cCharaLink{this, LINK_PARENT});
        m_pParent = nullptr;
    }
    for (const cShotLink& l : m_vecShotLink) {
        if (!l.m_pShot) continue;
        if (l.m_nRelation == 0) l.m_pShot->m_pTarget = nullptr;
        else if (l.m_nRelation == LINK_PARENT) l.m_pShot->m_pOwner = nullptr;
    }
    m_vecShotLink.clear();
}

int32_t cChara::SetAnimSet(int32_t n, int32_t bForce) {
    // Unforced, the same set number does nothing; the result is 0 on every path.
    if (!bForce && n == m_Def.m_sAnimSet) return 0;
    m_Def.m_sAnimSet = int16_t(n);
    m_AnimSeq.m_vecAnim.clear();
    cVec<cAnimeSet>& sets = g_Database.m_vAnimeSet;
    // Each database animation becomes its frames plus a closing loop frame, so Step restarts it;
    // every frame is built with lock 1, so an unforced SetAnim is refused while one of them shows.
    if (!sets.empty()) {
        // A bad number is reported and set 0 is used.
        const cAnimeSet& set = sets.At(int16_t(n));
        for (const cNamedEntry& anim : set.m_vAnim) {
            cAnimSteps steps;
            for (const cEntryItem& f : anim.m_vFrame) steps.push_back(cAnimFrame{f.m_nPicture, FramesOf(f.m_nDuration), 1});
            steps.push_back(cAnimFrame{ANIM_LOOP, 0, 1});
            m_AnimSeq.m_vecAnim.push_back(std::move(steps));
        }
    }
    // m_nAnim keeps its number; only the frame and tick restart.
    m_AnimSeq.m_nFrame = 0;
    m_AnimSeq.m_nTick = 0;
    return 0;
}

void cChara::SetAttackBoxSizes(int32_t bBottom, int32_t w, int32_t h) {
    cHitBox& b = m_ContactBox;
    // The box is centred on x 16 of a 32-pixel cell: sprite offset 0 and width 20 give 16 - 0 - 10
    // = 6. Bottom-aligned, height 20 gives 32 - 0 - 20 = 12, so the box ends at 32. The base
    // values (…0) get the same numbers.
    b.m_nOfsX = b.m_nOfsX0 = 16 - m_Sprite.m_nOfsX - (w >> 1);
    b.m_nOfsY = b.m_nOfsY0 = bBottom ? 32 - m_Sprite.m_nOfsY - h : 16 - m_Sprite.m_nOfsY - (h >> 1);
    b.m_nW = b.m_nW0 = w;
    b.m_nH = b.m_nH0 = h;
}

void cChara::SetContactBoxByHitKind(int32_t nKind, int32_t bRangeBottom, int32_t nRangeW, int32_t nRangeH,
                                    int32_t nShotRangeW, int32_t nShotRangeH) {
    switch (nKind) {
    case 0: SetAttackBoxSizes(bRangeBottom, nRangeW, nRangeH); break;
    case 1: SetAttackBoxSizes(0, nShotRangeW, nShotRangeH); break;
    case 2: SetAttackBoxSizes(0, g_Stage.m_nShotPlayerW, g_Stage.m_nShotPlayerH); break;
    default: SetAttackBoxSizes(0, 32, 32); break;
    }
}

void cChara::AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) {
    if (nNew == nOld) return;
    const int32_t d = nNew - nOld;
    bool bFoot;
    // The system data's fixed anchor, when set, overrides the caller's bAnchor.
    if (g_SystemData.m_bScaleAnchorFixed)
        bFoot = g_SystemData.m_bScaleKeepsFoot != 0;
    else
        bFoot = bAnchor == 0;
    // With d = 1 and a base box height of 32, the top moves 32 pixels up, so the foot line stays.
    if (bFoot)
        m_rcBox.top -= double(d * m_nBoxH0);
    else  // the sprite's bottom line stays
        m_rcBox.top = m_rcBox.top - double(d * m_Sprite.m_nH0) + double(d * m_Sprite.m_nOfsY0);
    OnMovedY();
}

void cChara::RefreshScreenRect() {
    UpdateScreenRect();
    StageWorld().m_NearestChara.Moved(*this);
}

void cChara::SetCenter(int32_t x, int32_t y) {
    SetCenterX(x);
    SetCenterY(y);
}

// A null run is skipped, so Snap without a run acts as Set.
static void ZeroRunSpeeds(cCmdRun* pRun) {
    if (pRun) pRun->m_dVX = pRun->m_dVY = 0;
}

void cChara::SnapCenter(int32_t x, int32_t y, cCmdRun* pRun) {
    SetCenter(x, y);
    ZeroRunSpeeds(pRun);
}

void cChara::SetCenterX(int32_t x) {
    // The shift is x minus the sprite's centre: left 100 and width 32 give 116, so x = 120 moves
    // the box 4 pixels right; OnMovedX then applies the clamps.
    m_rcBox.left += double(x - (m_Sprite.left + (m_Sprite.m_nW >> 1)));
    OnMovedX();
}

void cChara::SnapCenterX(int32_t x, cCmdRun* pRun) {
    SetCenterX(x);
    ZeroRunSpeeds(pRun);
}

void cChara::SetCenterY(int32_t y) {
    m_rcBox.top += double(y - (m_Sprite.top + (m_Sprite.m_nH >> 1)));
    OnMovedY();
}

void cChara::SnapCenterY(int32_t y, cCmdRun* pRun) {
    SetCenterY(y);
    ZeroRunSpeeds(pRun);
}

void cChara::StartFlowsByTrigger(int32_t nKind, cChara* pOther, uint8_t cGroup) {
    FlowServices().StartFlowsByTrigger(*this, nKind, pOther, cGroup);
}

double CentiToSpeed(int16_t v) { return v * 0.01 / StepsSq(); }

void cChara::StartFrameSpeeds(bool bScroll) {
    const cStageWorld& w = StageWorld();
    // A walker's vertical speed is kept, so gravity and jumps carry over from the previous frame.
    m_dSpeedX = bScroll ? w.m_ScrollX.MovingSpeed() : 0;
    if (m_nFly) m_dSpeedY = bScroll ? w.m_ScrollY.MovingSpeed() : 0;
    m_bNoGravity = 0;
    m_bDecelImpactX = m_bDecelImpactY = 1;
}

void cChara::TakeMoveRequest() {
    m_dSpeedX += m_MoveReq.dMoveX;
    if (m_nFly) m_dSpeedY += m_MoveReq.dMoveY;  // a walker's stays with gravity and jumps
    if (!m_MoveReq.bDecelX) m_bDecelImpactX = 0;
    if (!m_MoveReq.bDecelY) m_bDecelImpactY = 0;
    // Emptied so that one request is counted in one pass only.
    m_MoveReq = cMoveRequest();
}

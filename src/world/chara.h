// The base of the hero and the other characters: its own copy of its definition, the run
// states of its flows, links to other characters and to shots, the movement state, hit and
// skill points with their gauges, variables, invincibility and immunity, attached animation
// effects and the running character effect, and the two hit boxes.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "core/keybag.h"
#include "core/vec.h"
#include "gamedata/effect_runtime.h"
#include "stagedata/charadef.h"
#include "world/flowrun.h"
#include "world/obj.h"

class cChara;
class cNpc;
class cShot;
class cItem;
struct cMapCell;
class cStageOpt;
struct GRAPHICSOURCE;
struct DDSURFACEDATA;

// What MoveX and MoveY report beyond the edge codes of the step (EDGE_*), for the logic step.
enum : int32_t {
    MOVE_OFF_WORLD_X = 4,   // MoveX of a character other than the hero: stopped at the world edge (removed)
    MOVE_FELL_OFF_MAP = 7,  // MoveY of a walker: left the map at the bottom (killed)
    MOVE_OFF_WORLD_Y = 8,   // MoveY of a flyer other than the hero: at the world's top or bottom (removed)
};

// Relations of a link: 0..3 the other's target slot, 4 parent (or, for shots, the owner).
constexpr int32_t LINK_PARENT = 4;
constexpr int32_t TARGET_SLOTS = 4;
constexpr int32_t GROUP_LETTERS = 27;
constexpr int32_t CHARA_VARS = 9;

struct cCharaLink {
    cChara* m_pChara = nullptr;
    int32_t m_nRelation = 0;
    bool operator==(const cCharaLink&) const = default;
};
struct cShotLink {
    cShot* m_pShot = nullptr;
    int32_t m_nRelation = 0;
    bool operator==(const cShotLink&) const = default;
};

// A gauge animation: frames left (120 when started), the change in pixels (positive for a gain)
// and per frame, and the bar length after the change (0..50).
struct GAUGEDATA {
    int32_t m_nFrames = 0;
    double m_dChange = 0;
    double m_dChangePerFrame = 0;
    int32_t m_nLength = 0;
    bool operator==(const GAUGEDATA&) const = default;
};

// Immunity against one attacker, in logic steps.
struct cImmune {
    int32_t m_nId = 0;
    int32_t m_nSteps = 0;
    bool operator==(const cImmune&) const = default;
};

// A character's immunity entries in the order they were appended (an attacker may have several),
// with a bag of their attacker ids so that the hit check asks about one without walking them all.
class cImmuneList {
public:
    void push_back(const cImmune& e) {
        m_vec.push_back(e);
        m_setId.Add(e.m_nId);
    }
    // One logic step: every entry's steps go down by one; an entry that would fall below 1 goes.
    void Tick() {
        size_t n = 0;
        for (cImmune& e : m_vec) {
            if (e.m_nSteps <= 1) {
                m_setId.Remove(e.m_nId);
            } else {
                --e.m_nSteps;
                m_vec[n++] = e;
            }
        }
        m_vec.resize(n);
    }
    bool Has(int32_t nId) const { return m_setId.Has(nId); }
    void clear() {
        m_vec.clear();
        m_setId.Clear();
    }
    size_t size() const { return m_vec.size(); }
    bool empty() const { return m_vec.empty(); }
    std::vector<cImmune>::const_iterator begin() const { return m_vec.begin(); }
    std::vector<cImmune>::const_iterator end() const { return m_vec.end(); }

private:
    std::vector<cImmune> m_vec;
    cKeyBag<int32_t, INT32_MIN> m_setId;  // the entries' attacker ids
};

// An animation effect attached to a character by a flow run.
struct cAnimEffect {
    cAnimSeq m_Seq;
    int32_t m_nEffectId = 0;
    int32_t m_bHold = 0;
    int32_t m_nCounter = 0;  // down by one a step, may go below 0
    int32_t m_nStart = 0;
    int32_t m_nRunSerial = 0;  // the owning flow run
    int32_t m_bSuspended = 0;
    bool operator==(const cAnimEffect&) const = default;
};

// Four-side contacts: touching flags and the speed of what touches on that side.
struct cContact {
    int32_t m_bLeft = 0, m_bRight = 0, m_bTop = 0, m_bBottom = 0;
    double m_dLeft = 0, m_dRight = 0, m_dTop = 0, m_dBottom = 0;
    bool operator==(const cContact&) const = default;
};

// Filters of the character searches.
struct cSearchFilter {
    int32_t m_bSearchGroup = 0;
    int32_t m_nSearchGroup = 0;  // the definition's m_cSearchGroup
    int32_t m_bGroup = 0;
    int32_t m_nGroup = 0;        // m_nGroup
    int32_t m_bVar = 0;
    int32_t m_nVarIndex = 0, m_nVarValue = 0, m_nCompare = 0;  // cCond::Compare codes
    int32_t m_bExcludeId = 0;    // the id given to the search
    int32_t m_bExcludeInvincible1 = 0, m_bExcludeInvincible2 = 0, m_bExcludeBlockChara = 0;
};

// The members of a character, copied as a whole by cChara's copies.
class cCharaMembers : public cObj {
public:
    // Read by every logic step and hit check: kept together at the front.
    cMoveRequest m_MoveReq;         // this logic step's movement from the movement commands
    double m_dInertiaX = 0, m_dInertiaY = 0;
    int32_t m_bImpactHit = 0;
    double m_dPrevInertiaY = 0;
    int32_t m_bNoGravity = 0;
    int32_t m_nLastWallSide = 0;    // 0 left, 1 right; -1 after Reset
    int32_t m_bAirborne = 0;
    int32_t m_bJumpCut = 0;
    int32_t m_bJumpStarted = 0;
    int32_t m_nJumpWork = 0;
    int32_t m_bJumpKeyLock = 0;
    int32_t m_nAirCount = 0;
    int32_t m_bDying = 0;
    int32_t m_nDyingWork = 0;
    cContact m_Contact;
    int32_t m_bDropped = 0;
    int32_t m_bRiding = 0;
    int32_t m_nRideWork = 0;        // id of the ridden character
    DRECT m_rcSavedBox;
    int32_t m_nHp = 0;
    int32_t m_nInvincible = 0;      // logic steps
    int32_t m_bVanished = 0;
    cHitBox m_ContactBox;           // against characters
    cHitBox m_ShotBox;              // against shots
    // Names the character for its whole life and is never given to another, unlike its address,
    // which a character made after it is erased may take: set by each constructor, kept by
    // assignments (a copy is another character).
    uint64_t m_nSerial = 0;
    int32_t m_bKeepLinks = 0;       // destruction leaves the link lists alone
    cVec<cChara*> m_vecTarget;      // targets 1..4; target 1 is the hero after InitLinks
    cChara* m_pParent = nullptr;
    cVec<cCharaLink> m_vecLinkIn;   // characters that refer to this one
    cVec<cShotLink> m_vecShotLink;  // shots that refer to this one
    int32_t m_bReportToParent = 0;
    int8_t m_cReportParam = 0;
    cCharaDef m_Def;
    cVec<cFlowRun> m_vecFlowRun;
    cVec<int8_t> m_vecGroupFlag, m_vecGroupReset, m_vecGroupFlag3;
    int32_t m_bGroupResetPending = 0;
    int32_t m_bFlowRemovePending = 0;
    double m_dHomeX = 0, m_dHomeY = 0;
    int32_t m_bAnimRequest = 0, m_nAnimRequest = 0;
    // Screen pin set by a warp to screen coordinates; a moving command clears it.
    int32_t m_bFixScreenX = 0, m_bFixScreenY = 0;
    int32_t m_nFixScreenX = 0, m_nFixScreenY = 0;
    // Turn request of a walker that ran into a solid character: its id and left edge then.
    int32_t m_bTurnReq = 0, m_nTurnAtId = 0;
    double m_dTurnAtX = 0;
    int32_t m_nFrameWork = 0;
    cMapCell* m_pFootBlock = nullptr;
    cMapCell* m_pLandBlock = nullptr;
    cMapCell* m_pPrevLandBlock = nullptr;
    int32_t m_nFlyChangeWait = 0;
    int32_t m_nCmdWork[4] = {};     // the character commands' and the drawing's
    DRECT m_rcWork;                 // its box at the last landing or refresh
    GAUGEDATA m_HpGauge;
    int32_t m_nSp = 0;
    GAUGEDATA m_SpGauge;
    cVec<int32_t> m_vecVar;
    cImmuneList m_listImmune;
    std::list<cAnimEffect> m_listAnimEffect;
    cCharaEffect m_CharaEffect;
    int32_t m_nSightSize = 0;       // pixels
    int32_t m_nFrameWork2 = 0;
    // While set, the play frame clears the hero's direction word or button word (not in replay
    // playback).
    int8_t m_bDirInputOff = 0, m_bButtonInputOff = 0;
};

// Where a character sits in g_listChara (put there by the id index) and in a world's group
// list, so that it leaves both in constant time.
struct cCharaPlace {
    int32_t m_bIndexed = 0;       // m_it is valid and the id index holds it under m_nIndexedId
    int32_t m_nIndexedId = 0;
    std::list<cNpc>::iterator m_it;
    uint32_t m_nGroupEpoch = 0;   // m_itGroup is valid in group m_nGroup while the world's epoch matches
    int32_t m_nGroup = -1;
    std::list<cChara*>::iterator m_itGroup;
};

class cChara : public cCharaMembers {
public:
    cChara();
    // A copy holds no links of its own until InitLinks: destroying it leaves the source's
    // targets, parent and shots alone.
    cChara(const cChara& src);
    cChara& operator=(const cChara& src);
    ~cChara() override;

    // cObj slots.
    void AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) override;
    void SetCenter(int32_t x, int32_t y) override;
    void SnapCenter(int32_t x, int32_t y, cCmdRun* pRun) override;
    void SetCenterX(int32_t x) override;
    void SnapCenterX(int32_t x, cCmdRun* pRun) override;
    void SetCenterY(int32_t y) override;
    void SnapCenterY(int32_t y, cCmdRun* pRun) override;
    // Slots of the character.
    virtual void CopyChara(const cChara& src);
    virtual cItem* GetOwnItem() { return nullptr; }
    // Edges, hit boxes and cells follow the box; the hero and the others add their clamps.
    virtual int32_t OnMovedX() { return ClampX(-1); }
    virtual int32_t OnMovedY() { return ClampY(-1); }
    virtual int32_t MoveX() { return 0; }
    virtual int32_t MoveY() { return 0; }
    virtual int32_t RunFlows(int32_t bDeathOnly) { (void)bDeathOnly; return 0; }
    virtual void StartJump(cCmdRun& run) { (void)run; }

    void Reset(const cCharaDef* pDef, double dHomeX, double dHomeY, int16_t sCopyNo);
    void DetachLinks();
    // Target slot 0..3 with its back-link; bClearIfNone 0 keeps the slot when other is null.
    void SetTarget(int32_t nSlot, cChara* pOther, int32_t bClearIfNone);
    // Target 1 = the hero, parent = pParent, each registering the back-link once.
    void InitLinks(cChara* pParent);
    // Death flows, score, own item, unlinking, dying: 1 when the stage ends as cleared.
    int32_t Defeat();
    // End of a flow run: removes the runs flagged for removal and clears the groups flagged for
    // reset. The removals wait while a run of the character is still stepped or started.
    void ApplyPendingFlowChanges();
    // While a run of the character is stepped or started further up the call stack (cFlowBusy),
    // its flows are not removed at once: the runs are flagged for the end of its pass, so no run
    // or command record goes from under a caller.
    bool FlowsBusy() const { return m_nFlowBusy > 0; }
    // Flags a run for removal at the end of the character's pass and ends its step.
    void FlagFlowRemoval(cFlowRun& run);
    // Steps the character's flow runs in order (death-triggered ones only when asked): 1 as soon
    // as HP has fallen to 0 after a flow that is not death-triggered, or, with bVanishEnds, as
    // soon as the character has vanished.
    // Start of a frame's flows: own speeds 0, or the scroll's when bScroll (the vertical one only
    // for flyers); gravity on, impacts decelerate.
    void StartFrameSpeeds(bool bScroll);
    // End of a flow pass: the movement commands' request joins the step's own speed (the
    // vertical part for flyers only), an accelerating request keeps the impact speed from
    // decaying; the request is emptied.
    void TakeMoveRequest();
    int32_t StepFlowRuns(int32_t bDeathOnly, int32_t bVanishEnds = 0);
    // After the flow run: the requested animation, else the idle one (2 flying, 0 walking)
    // unless an impact moves the character.
    int32_t SetAnimSet(int32_t n, int32_t bForce);
    void SetAttackBoxSizes(int32_t bBottom, int32_t w, int32_t h);
    // The contact box of a hit kind with the side's sizes: 0 its attack range, 1 its shot
    // range, 2 the player side's shot size, else a whole cell.
    void SetContactBoxByHitKind(int32_t nKind, int32_t bRangeBottom, int32_t nRangeW, int32_t nRangeH,
                                int32_t nShotRangeW, int32_t nShotRangeH);

    // Units and jumps.
    static int32_t HblToDot(int8_t n) { return n * 16; }
    double CalcJumpSpeed(double dHeight) const;
    double JumpSpeedForHbl(int8_t n) const { return CalcJumpSpeed(double(n) * 16); }
    static int32_t JumpHoldSteps(double v);
    int32_t JumpDurationForHbl(int8_t n) const;
    // UpdateScreenRect that also tells the shot loop's nearest searches when the sprite moved:
    // for every refresh of a character that may run while the shots run.
    void RefreshScreenRect();
    // Placement on map cells (without the margin).
    void SetCellX(int32_t nCol);
    void SetCellY(int32_t nRow, int32_t bAnchor);
    void PlaceAtCell(int32_t nCol, int32_t nRow, int32_t bAnchor) {
        SetCellX(nCol);
        SetCellY(nRow, bAnchor);
    }
    // Contacts and landing.
    void ClearContacts() { m_Contact = cContact(); }
    void TouchLeft(const cObj& o);
    void TouchRight(const cObj& o);
    void TouchTop(const cObj& o);
    void TouchBottom(const cObj& o);
    int32_t IsCrushedX() const;
    int32_t IsCrushedY() const;
    int32_t IsFootSolid() const;
    int32_t IsOnGround() const;
    void OnLand();
    void OnHitCeiling();
    void ReleaseCarry(int32_t bDrop);
    void SaveFootBlock() { m_pPrevLandBlock = m_pLandBlock; }
    void SaveBox() { m_rcSavedBox = m_rcBox; }
    void RestoreBox() { m_rcBox = m_rcSavedBox; }
    // Gravity and inertia.
    void ApplyGravityIfFree();
    void ApplyInertia();
    void StopInertiaY() { m_dInertiaY = m_dPrevInertiaY = 0; }
    void DecayInertiaX();
    void DecayInertiaY();
    // Impacts.
    int32_t ImpactStrength(int8_t k) const;
    void SetImpact(int8_t k, double dx, double dy, int32_t* pStrength);
    void ImpactFromChara(const cChara& attacker, int32_t* pStrength);
    void ImpactFromShot(const cShot& shot, int32_t* pStrength);

    // Damage.
    int32_t CalcDamage(int32_t nAttack) const;
    int32_t AddHp(int32_t d, int32_t bForce, int32_t bGauge);
    int32_t AddSp(int32_t d, int32_t bGauge);
    void StartHpGauge(int32_t d);
    void StartSpGauge(int32_t d);
    int32_t TakeCharaDamage(cChara& attacker, int32_t* pShown, int32_t* pImpact);
    int32_t TakeShotDamage(cShot& shot, int32_t* pShown, int32_t* pImpact);
    void RaiseCharaHitTriggers(cChara& attacker, int32_t nDamage, int32_t bImpactApplied);
    void RaiseShotHitTriggers(cShot& shot, int32_t nDamage, int32_t bImpactApplied);
    void StartInvincibility();
    void StartImmunity(int32_t nAttackerId);
    void TickInvincibility();
    int32_t IsInvincible() const { return m_nInvincible > 0 ? 1 : 0; }
    int32_t IsImmuneTo(int32_t nAttackerId) const;
    void RemoveFlowEffects(int32_t nRunSerial);
    void RemoveEffectsById(int32_t nEffectId);
    void SuspendFlowEffects(int32_t nRunSerial);
    void ResumeFlowEffects(int32_t nRunSerial);
    int32_t StepAnim(int32_t bNoStep);
    void StartFlowsByTrigger(int32_t nKind, cChara* pOther = nullptr, uint8_t cGroup = 0);

    // Graphics.
    // Vertical draw offset of the animation set; fills the colour state of gs.
    int32_t GetAnimSetOffset(GRAPHICSOURCE& gs) const;
    void DrawHpGauge(DDSURFACEDATA* dst);
    void DrawSpGauge(DDSURFACEDATA* dst);
    // The range of a distance condition of this character as two lines across the screen or a
    // circle, coloured by the phase (0..31); 1 when it drew.
    int32_t DrawCondRange(DDSURFACEDATA* dst, const cCond& cond, int32_t nPhase);

    // Not a member of cCharaMembers: copies start unplaced and assignments keep their own place.
    cCharaPlace m_Place;
    // Steps and starts of this character's runs in progress; not copied either.
    int32_t m_nFlowBusy = 0;

private:
    void DropCopiedLinks();
    void DrawGauge(DDSURFACEDATA* dst, GAUGEDATA& g, int32_t nValue, int32_t nMax, int32_t bSp);
};

// Counts a step or start of one of a character's runs while the scope lasts (none without one).
class cFlowBusy {
public:
    explicit cFlowBusy(cChara* pChara) : m_pChara(pChara) {
        if (m_pChara) ++m_pChara->m_nFlowBusy;
    }
    ~cFlowBusy() {
        if (m_pChara) --m_pChara->m_nFlowBusy;
    }
    cFlowBusy(const cFlowBusy&) = delete;
    cFlowBusy& operator=(const cFlowBusy&) = delete;

private:
    cChara* m_pChara;
};

double CentiToSpeed(int16_t v);

// Searches. Dying characters never match.
bool PassesFilter(const cChara& c, const cSearchFilter& f, int32_t nId);
cChara* FindCharaInList(const cList<cChara*>& list, const cSearchFilter& f, int32_t nId);
cChara* FindLinkedChara(const cVec<cCharaLink>& links, int32_t nRelation, int32_t nGroup, int32_t bAnyGroup,
                        const cSearchFilter& f, int32_t nId);
// Mode 0 on screen first, then off screen; 1 all active; 2 on screen only.
cChara* FindNearestChara(int32_t x, int32_t y, const cList<cChara*>& list, int32_t nMode, const cSearchFilter& f,
                         int32_t nId);
// The shot courses' search: mode 2 when hits count on screen only, else 0, with ShotTargetFilter.
cChara* FindNearestCharaAt(int32_t x, int32_t y, const cList<cChara*>& list);
// Invincibility 2 is never a shot's target.
const cSearchFilter& ShotTargetFilter();

// Speeds toward a point; the direction code 1 left, 2 right, 0 none.
int32_t CalcSpeedToward(double& dSpeedX, double& dSpeedY, int32_t& nDir, const cObj* pMover, double dFromX,
                        double dFromY, double dToX, double dToY, double t, int32_t bScroll, int32_t bRadial,
                        int32_t bStop);
// Anchor modes: 1 bottom, 2 bottom for walkers.
inline int32_t IsBottomAnchor(int32_t nMode, int32_t bFlying) { return (nMode == 1 || (nMode == 2 && !bFlying)) ? 1 : 0; }

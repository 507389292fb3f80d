// The world context of a stage: what the stage screen keeps for the world (map cells, scroll
// axes, the shot list, the group lists, the logic-step state, id counters and the flow
// context). Stage play's screen derives from it; world code reaches the one instance through
// g_lpStageScene.
#pragma once
#include <cstdint>
#include <list>

#include "core/vec.h"
#include "stagedata/paletteobj.h"
#include "world/grid.h"
#include "world/nearest.h"
#include "world/scroll.h"
#include "world/shot.h"

class cChara;
class cHero;
class cItem;
class cNpc;
struct cFlowRun;
struct cCmdRun;

constexpr int32_t GROUP_COUNT = 8;

// The result of the map collisions (HitMapX, HitMapY, their sides and rechecks), KeepInScreenY
// and CollideSolidCharas that kills the character; 0 otherwise.
constexpr int32_t HIT_KILLED = 2;

// A walk over g_listChara that survives removals: removing the character under the cursor moves
// the cursor on to the next one and sets bRemoved; characters appended meanwhile are met later.
struct cCharaWalk {
    std::list<cNpc>::iterator it;
    int32_t bRemoved = 0;
};

// A map cell: its block and whether its conditions have held (for blocks that hold once).
struct cMapCell {
    cPaletteObj m_Block;
    uint8_t m_bCondHeld = 0;
};

class cStageWorld {
public:
    cStageWorld();
    virtual ~cStageWorld();
    cStageWorld(const cStageWorld&) = delete;
    cStageWorld& operator=(const cStageWorld&) = delete;

    int32_t m_nStageResult = 0;  // 0 nothing, 1 cleared, 2 the hero loses
    cScrollAxis m_ScrollX, m_ScrollY;
    cList<cShot> m_listShot;                    // owns the shots
    cVec<cList<cChara*>> m_vecCharaGroup;       // 8 lists, by m_nGroup
    // Characters enter the group lists through JoinCharaGroup and leave through LeaveCharaGroup
    // in constant time; ones put in by hand are found by a walk. The epoch changes whenever
    // the lists are replaced, which drops the places recorded in the old ones.
    uint32_t m_nCharaGroupEpoch = 0;
    void ResetCharaGroups();
    void JoinCharaGroup(cChara& c);
    // Out of the group list that holds c: its own group's, or with bAnyGroup any of them.
    void LeaveCharaGroup(cChara& c, int32_t bAnyGroup);
    cVec<cList<cShot*>> m_vecShotGroup;         // 8 lists, by m_nGroup
    // Flow context while flows run.
    cChara* m_lpCurChara = nullptr;
    cFlowRun* m_lpCurFlowRun = nullptr;
    int32_t* m_lpCurResult = nullptr;  // the two flow variables of the current run
    cCmdRun* m_lpCurCmd = nullptr;
    void ClearFlowContext() {
        m_lpCurChara = nullptr;
        m_lpCurFlowRun = nullptr;
        m_lpCurResult = nullptr;
    }
    int32_t m_nLogicStep = 1;          // 1..s within the frame
    int32_t m_nLogicStepTotal = 0;
    cVec<int32_t> m_vecStepFlag;       // per logic step: shots hit in this step
    // Set by commands that hurt or remove another character, cleared when a character's flow pass
    // begins: set after a pass, the logic step runs the life-zero pass.
    int32_t m_bCheckCharas = 0;
    int32_t m_nNextCharaId = 0, m_nNextItemId = 0, m_nNextShotId = 0;
    cVec<int32_t> m_vecBlockSpawn;     // cells toggled by block summons
    int32_t m_nBlockContact = 0;
    int32_t m_bInHitCheck = 0;
    int32_t m_bMessage = 0;            // the message flag of the message commands
    cVec<int8_t> m_vecGroupFlag;       // the stage's group flags

    // The map: column + (row << RowShift()), margins included.
    cVec<cMapCell> m_vecMapCell;
    int32_t RowShift() const { return m_ScrollX.m_nShift; }
    int32_t MapColumns() const { return m_ScrollX.m_nCells; }  // margins included
    int32_t MapRows() const { return m_ScrollY.m_nCells; }
    // The cell at a column and row (margins included); null off the map.
    cMapCell* CellAt(int32_t nCol, int32_t nRow);
    // Items for the hero: 0, or the first non-zero result of an item (1 clear, 2 hero lost).
    int32_t PickUpItems(cHero& hero);
    int32_t ApplyItemEffect(cItem* pItem, cHero& hero);

    // Map collision of a character against the cells: 0, or HIT_KILLED when the map kills it.
    int32_t GetStrongestCellOnLine(const cChara& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int32_t GetFloorCell(const cChara& c);
    int32_t GetStrongestCornerCell(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, int32_t nGroup);
    // Hit mode (0 passable, 1 solid, 2 deadly) of the cell at a map index for a group.
    int32_t CellMode(int32_t nIndex, int32_t nGroup);
    cMapCell* CellByIndex(int32_t nIndex);
    int32_t HitMapX(cChara& c);
    int32_t RecheckMapX(cChara& c);
    int32_t HitMapLeft(cChara& c);
    int32_t HitMapRight(cChara& c);
    int32_t HitMapY(cChara& c);
    int32_t RecheckMapY(cChara& c);
    int32_t HitMapFloor(cChara& c);
    int32_t HitMapCeiling(cChara& c);
    void KeepInScreenX(cChara& c);
    int32_t KeepInScreenY(cChara& c);
    int32_t ApplyBlockEffect(cHero& hero);
    int32_t RunBlockFlow(cHero& hero);
    void StickToGround(cChara& c);
    // 1 when the box overlaps a non-passable cell at its corners or a solid character.
    int32_t IsBlockedAt(const cChara& c);

    // Solid (block) characters as walls, floors, ceilings and platforms for the others.
    // Carries a rider by the move of its platform since the last step; always 0.
    int32_t FollowPlatform(cChara& rider, cList<cNpc>& list);
    // Push-out, contacts, landing and riding; HIT_KILLED when crushed or a flyer that dies on
    // blocks touches one.
    int32_t CollideSolidCharas(cChara& c, cList<cNpc>& list);
    // Contacts and push-out of one axis (0 horizontal, 1 vertical) against every solid character.
    void RecheckSolidContacts(cChara& c, int32_t bVertical);
    // The ridden character lies within the 5 pixels under the box.
    int32_t IsOnRiddenChara(const cChara& c);
    cNpc* FindPlatformUnder(const cChara& c);
    int32_t IsEnclosedBySolidCharas(const cChara& c, const DRECT& rcSaved);
    int32_t OverlapsSolidChara(const cChara& c, const cList<cNpc>& list);
    int32_t OverlapsOtherSolidChara(const cChara& c, const cList<cNpc>& list, int32_t nExcludeId);

    // Axes and an empty map from g_Stage (every cell empty).
    void SetupMap();

    // Set by the main window when the game is closed during a modal phase: the logic of the
    // frame that held the phase stops where it is.
    int32_t m_bQuitRequest = 0;

    // Switches of stage play that the logic step reads; 0 until stage play sets them.
    int32_t m_bKeepDefeated = 0;       // a defeated character stays (dying) instead of being removed
    int32_t m_bContactCrush = 0;       // crushed = contacts on opposite sides
    int32_t m_bNoScreenRectUpdate = 0; // the per-step screen rectangles of the characters are skipped
    // Removal of what left the stage area (option groups 0, 1, 2), from the stage at set-up.
    int32_t m_bCullCharas = 0, m_bCullBlockCharas = 0, m_bCullItems = 0;
    cVec<int8_t> m_vecActiveFlag;      // per character group number: a character of it is active
    // The stage time in seconds; off for a stage without a time limit.
    int32_t m_nTimer = 999;
    int32_t m_bTimerOff = 1;

    // Results of one logic step.
    enum : int32_t { STEP_GO_ON = 0, STEP_CLEAR = 1, STEP_HERO_LOST = 2, STEP_FRAME_ENDED = 3 };

    // Builds the world of an attempt from g_Stage: lists, counters, axes, map, hero, placed
    // characters and items, group lists, culling switches, step flags, timer, links.
    void SetupWorld();
    // Every shot, character, item and hero leaves the world; the group lists start empty.
    void ClearObjects();
    // The stage's step-flag table: which logic steps of a frame run the shot hits.
    static cVec<int32_t> BuildStepFlags(int32_t nSteps, int32_t nHitChecks);
    // The stage time: 1 when it has run out (counts on every 60th call).
    int32_t TickTimer(int32_t nDelta);
    // The end of set-up: the activity pass, the stage-start flows of the hero and of every active
    // character (one that vanished or lost its HP there is removed), the activity pass again.
    void StartStageFlows();
    // Per-frame resets before the logic steps.
    void BeginFrame();
    // One logic step: STEP_GO_ON, STEP_CLEAR, STEP_HERO_LOST (SE_HERO_LOST and the hero's defeat
    // done) or STEP_FRAME_ENDED.
    int32_t RunLogicStep();
    // Sets characters, items and shots active and visible by their conditions.
    void UpdateActivity();
    // Hits of shots and bodies between the groups, and shots cancelling shots: 0, 1 cleared,
    // 2 the hero is lost.
    int32_t HitCheck();
    // What a character at 0 HP comes to: dying (or already dying), a defeat that cleared the
    // stage, or the player's side, whose loss the caller carries out.
    enum : int32_t { ZERO_HP_DYING = 0, ZERO_HP_CLEARED = 1, ZERO_HP_PLAYER_SIDE = 2 };
    // A character at 0 HP: the player's side is reported, any other is defeated unless dying.
    int32_t HandleZeroHp(cChara& c);
    // HandleZeroHp, and HeroLost for the player's side: STEP_GO_ON (the character is dying),
    // STEP_CLEAR or STEP_HERO_LOST.
    int32_t KillChara(cChara& c);
    // Characters at 0 HP or flagged for removal: 1 when it ended the frame's logic.
    int32_t LifeZeroPass();
    // Unlinks a character, takes it out of its group list and erases it from g_listChara.
    void RemoveChara(cChara* c);
    // Takes a shot out of its group list and erases it from m_listShot.
    void RemoveShot(cShot* s);

    // Outcome of the logic step when the hero is lost: SE_HERO_LOST and the hero's defeat.
    int32_t HeroLost();
    // The frame's logic steps (m_nLogicStep 1..b): the first result that is not STEP_GO_ON.
    int32_t RunFrameSteps();

    cVec<cCharaWalk*> m_vecWalk;  // walks in progress over g_listChara

    // The hit check's grids over the eight group lists: characters' shot boxes, characters'
    // contact boxes, shots' collision boxes, and the collision boxes of the shots cancelled by
    // shots. Rebuilt at every check and after anything that may move or add objects.
    cBoxGrid m_CharaShotGrid, m_CharaBodyGrid, m_ShotGrid, m_CancelShotGrid;
    cVec<cBoxGrid::cHit> m_vecGridHits;
    uint32_t m_nHitEpoch = 0;  // counts the times the grids went stale
    // The walked objects' overlaps with every group, kept while the grids stand (the hit check's).
    struct cNearSlot {
        uint32_t nEpoch = 0;
        uint32_t nGroups = 0;            // bits of the groups kept overlaps belong to
        int32_t nBegin = -1, nEnd = -1;  // in m_vecNearHits; -1: none kept (too many, or forgotten)
        DRECT rc;                        // the box they were found for
    };
    cVec<cNearSlot> m_vecNearSlot;
    cVec<const void*> m_vecNearObj;  // by slot
    cVec<cBoxGrid::cHit> m_vecNearHits;
    uint32_t m_nNearEpoch = 0;  // of m_vecNearHits
    int32_t m_bPlainHitLoops = 0;  // walk every pair instead (the reference the grids are checked against)
    cNearestChara m_NearestChara;  // the shot loop's nearest searches (off with m_bPlainHitLoops)
    void MarkHitGridsStale();

    // The solid characters of g_listChara by box, for the solid queries of the hero's and the
    // ordinary characters' steps (live only there: block characters stay put meanwhile). Entering
    // those steps marks it stale; within them, whatever moves, resizes, adds, removes or defeats a
    // character does.
    cBoxGrid m_SolidGrid;
    cVec<cBoxGrid::cHit> m_vecSolidHits;
    int32_t m_bSolidGridLive = 0;
    void MarkSolidsStale() { m_SolidGrid.MarkStale(); }
};

// The stage scene of the running stage; a default context when none is installed.
extern cStageWorld* g_lpStageScene;
cStageWorld& DefaultStageWorld();
inline cStageWorld& StageWorld() { return g_lpStageScene ? *g_lpStageScene : DefaultStageWorld(); }

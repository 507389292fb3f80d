// The stage record: the settings of one playable level, its removal rules, its stage palette,
// the blocks, characters and items placed on its map, its background layers and its names.
// A stage file is this record alone; replay files embed the same body.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "stagedata/charadef.h"
#include "stagedata/itemdef.h"
#include "stagedata/paletteobj.h"

constexpr int32_t STAGE_END_MARK = 123456789;  // closes a stage body (bytes 15 CD 5B 07)
constexpr int32_t STAGE_NAMES = 1000;          // name records of a stage
constexpr int32_t STAGE_MAX_SPEED_LEVEL = 1000;

// The box of an object that a removal rule tests, in stage pixels (the collision box's doubles,
// compared with the whole-pixel view edges as they stand).
struct cOutBox {
    int32_t bOnScreen = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// A removal rule: when objects of one kind are removed because they left the view.
class cStageOpt : public cFileData {
public:
    int32_t m_bLeft = 0, m_bRight = 0, m_bTop = 0, m_bBottom = 0;
    int32_t m_nLeft = 0, m_nRight = 0, m_nTop = 0, m_nBottom = 0;  // margins in cells

    void RegisterFields(int32_t nVersion) override;
    void Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeft, int32_t nRight,
             int32_t nTop, int32_t nBottom);
    bool IsOn() const { return m_bLeft || m_bRight || m_bTop || m_bBottom; }
    // Whether an object with this box is removed, the view being at (dScrollX, dScrollY).
    bool IsOut(const cOutBox& box, double dScrollX, double dScrollY) const;
};

// A background layer.
class cBackground : public cFileData {
public:
    cBackground() { SetDefaults(); }
    void RegisterFields(int32_t nVersion) override;
    void SetDefaults();

    int32_t m_bShow = 1;
    int32_t m_bFill = 0;        // a plain fill of m_nFillColor instead of a picture
    int32_t m_nFillColor = 16;
    int32_t m_nLayer = 0;       // 0 behind the map and the objects, 1 in front
    double m_dScrollX = 0.1;    // parallax factors
    double m_dScrollY = 0.1;
    int32_t m_bAutoX = 0;       // scrolls by itself
    int32_t m_bAutoY = 0;
    double m_dAutoX = 0;        // pixels per frame
    double m_dAutoY = 0;
    double m_dPosX = 0;         // current self-scroll offset
    double m_dPosY = 0;
    std::string m_strFile;
};

// A name string of the stage (kept and copied; the player reads none).
class cNameRec : public cFileData {
public:
    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_strName);
    }
    std::string m_strName;
};

class cStage : public cFileData {
public:
    cStage();
    void RegisterFields(int32_t nVersion) override;
    // Reading starts from a new stage, so nothing of the stage read before remains.
    void Serialize(cArchive& ar) override;
    void SetDefaults();
    void SetDefaultsV200();

    // Clamps and repairs the stage; refreshes the derived speed values.
    void Normalize();
    // Stores speed level L and derives the per-step values from it.
    void SetSpeedLevel(int32_t L);
    // Index of the hero among the placed characters: the first one with a picture on the
    // player side; -1 when there is none.
    int32_t FindHero() const;
    int32_t HasHero() const { return FindHero() != -1 ? 1 : 0; }
    // A stage body for a replay: the settings, rules, backgrounds and names of pSource, the
    // palettes and placed objects of this stage.
    void WriteForReplay(cArchive& ar, cStage& source);

    std::string m_strName;
    cVec<cPaletteObj> m_vecBlock;   // placed on the map
    cVec<cCharaDef> m_vecChara;
    cVec<cItemDef> m_vecItem;
    cVec<cPaletteObj> m_vecPalBlock;  // stage palette
    cVec<cCharaDef> m_vecPalChara;
    cVec<cItemDef> m_vecPalItem;
    cVec<cBackground> m_vecBackground;  // in drawing order
    cVec<cNameRec> m_vecName;

    int32_t m_nMapWidth = 0;  // cells, without the margins
    int32_t m_nReservedA = 0;
    int32_t m_nReservedB = 0;
    int32_t m_nMapHeight = 0;
    int32_t m_bScrollLimitL = 0, m_bScrollLimitR = 0, m_bScrollLimitT = 0, m_bScrollLimitB = 0;
    int32_t m_nScrollL = 0, m_nScrollR = 0, m_nScrollT = 0, m_nScrollB = 0;  // cells
    int32_t m_nFps = 0;
    int32_t m_bTimeLimit = 0;
    int32_t m_nTimeLimit = 0;  // seconds
    int32_t m_nTimeWarn = 0;
    int32_t m_bAutoScrollX = 0, m_bAutoScrollY = 0;
    int32_t m_nAutoScrollX = 0, m_nAutoScrollY = 0;  // tenths of a pixel per frame
    double m_dGravity = 0;     // pixels per frame squared
    int32_t m_nSpeedLevel = 0;
    int32_t m_nHitChecks = 0;  // 0 every logic step, n spread over the steps of a frame
    int32_t m_nBgm = 0;
    int32_t m_bBgmLoop = 0;
    int32_t m_bBgmKeep = 0;
    int32_t m_bLayers = 0;
    int32_t m_bStatusIn = 0, m_bStatusOut = 0;
    int32_t m_bStatusPanel = 0;
    int32_t m_bAutoClearEnd = 0;
    int32_t m_bReplaySave = 0;
    int32_t m_bReadySign1 = 0, m_bReadySign2 = 0, m_bClearSign = 0, m_bGameOverSign = 0;

    cVec<int32_t> m_vecRankingOn;  // per ranking kind: this stage records results
    cStageOpt m_optChara, m_optBlockChara, m_optItem, m_optShotPlayer, m_optShotEnemy;

    // Boxes in pixels within the 32-pixel cell.
    int32_t m_nHeroW = 0, m_nHeroH = 0, m_nHeroFlyW = 0, m_nHeroFlyH = 0;
    int32_t m_nHeroRangeW = 0, m_nHeroRangeH = 0, m_nHeroRangeFlyW = 0, m_nHeroRangeFlyH = 0;
    int32_t m_nHeroShotRangeW = 0, m_nHeroShotRangeH = 0;
    int32_t m_nHeroPickW = 0, m_nHeroPickH = 0;
    int32_t m_bHeroBottom = 0, m_bHeroFlyBottom = 0, m_bHeroRangeBottom = 0, m_bHeroRangeFlyBottom = 0;
    int32_t m_nHeroShowBody = 0, m_nHeroShowRange = 0, m_nHeroShowShot = 0, m_nHeroShowPick = 0;
    int32_t m_nHeroColorBody = 0, m_nHeroColorRange = 0, m_nHeroColorShot = 0, m_nHeroColorPick = 0;
    int32_t m_nCharaW = 0, m_nCharaH = 0, m_nCharaFlyW = 0, m_nCharaFlyH = 0;
    int32_t m_nCharaRangeW = 0, m_nCharaRangeH = 0, m_nCharaRangeFlyW = 0, m_nCharaRangeFlyH = 0;
    int32_t m_nCharaShotRangeW = 0, m_nCharaShotRangeH = 0;
    int32_t m_bCharaBottom = 0, m_bCharaFlyBottom = 0, m_bCharaRangeBottom = 0, m_bCharaRangeFlyBottom = 0;
    int32_t m_nItemW = 0, m_nItemH = 0;
    int32_t m_nShotPlayerW = 0, m_nShotPlayerH = 0, m_nShotReserved1 = 0, m_nShotReserved2 = 0;
    int32_t m_nShotEnemyW = 0, m_nShotEnemyH = 0, m_nShotReserved3 = 0, m_nShotReserved4 = 0;
    int32_t m_nReservedC = 0;

    std::string m_strPath;     // file last loaded into this record (not stored)
    int32_t m_bFindNewest = 0; // the load looked for the newest numbered file (not stored)
    int32_t m_bLoaded = 0;     // the loader thread read the file (not stored)

    int32_t m_nAreaExtraX = 0;  // the stage area is 640 + this many pixels wide
    int32_t m_nAreaExtraY = 0;

    // Derived from the speed level by SetSpeedLevel; stored, but recomputed by every load.
    int32_t m_nStepsPerFrame = 0;  // b: logic steps per frame
    double m_dStepsPerFrame = 0;
    int32_t m_nCycle6 = 0;         // 6 b (not stored)
    double m_dStepsSquared = 0;    // b x b
    double m_dSpeedMax = 0;        // per frame
    double m_dGravityStep = 0;     // per logic step
    double m_dSpeedMaxStep = 0;    // per logic step
    int32_t m_nStepsPer8 = 0;      // 8 b

    int32_t m_bHitOnScreenOnly = 0;
    int32_t m_nImmuneFramesPlayer = 0;  // frames (times b logic steps)
    int32_t m_nInvincibleFramesPlayer = 0;
    int32_t m_nImmuneFramesEnemy = 0;
    int32_t m_nInvincibleFramesEnemy = 0;

private:
    // The parts of a stage body: settings and rules, palettes and placed objects, backgrounds
    // and names; the end mark closes it.
    void SerializeSettings(cArchive& ar);
    void SerializeObjects(cArchive& ar);
    void SerializeLayers(cArchive& ar);
    void SerializeEndMark(cArchive& ar);
    void Upgrade(int32_t nVersion);
};

// The stage being played; its settings as loaded (restored at every set-up, stored in replays);
// the definition of the placed hero.
extern cStage g_Stage;
extern cStage g_StageSnap;
extern cCharaDef g_HeroDef;

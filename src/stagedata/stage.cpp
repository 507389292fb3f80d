/*
 * Defines the stage record and its parts, and reads, writes and repairs them. Each record
 * registers its fields per file version, so a field is read only from the versions that stored it.
 * Serialize runs the four body parts in a fixed order: settings, objects, layers, end mark.
 * Reading first resets to defaults, then upgrades older versions and normalizes; writing
 * normalizes first. Normalize clamps the scroll limits, derives the speed values through
 * SetSpeedLevel and validates each palette entry and placed object. WriteForReplay joins one
 * stage's settings and layers with another stage's objects in the same body layout.
 */
#include "stagedata/stage.h"

#include <algorithm>
#include <cmath>

#include "stagedata/dbrefs.h"
#include "stagedata/deflist.h"
#include "stagedata/palette.h"

cStage g_Stage;
cStage g_StageSnap;
cCharaDef g_HeroDef;

// ---- cStageOpt ----

void cStageOpt::RegisterFields(int32_t v) {
    // The list is rebuilt on every call because its contents depend on v. Versions up to 124 store
    // only the left flag, so the right, top and bottom flags keep the values they had before the
    // read.
    ClearFieldList();
    FIELD(m_bLeft);
    if (v > 124) {
        FIELD(m_bRight);
        FIELD(m_bTop);
        FIELD(m_bBottom);
    }
    FIELD(m_nLeft);
    FIELD(m_nRight);
    FIELD(m_nTop);
    FIELD(m_nBottom);
}

void cStageOpt::Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeft, int32_t nRight,
                    int32_t nTop, int32_t nBottom) {
    m_bLeft = bLeft, m_bRight = bRight, m_bTop = bTop, m_bBottom = bBottom;
    m_nLeft = nLeft, m_nRight = nRight, m_nTop = nTop, m_nBottom = nBottom;
}

// The tests run in order. A box flagged on screen is never removed. Each enabled side compares the
// box with the view edge pushed out by its margin, truncated to whole pixels. Example: with the
// view at x 100 and m_nLeft 2, the left line is 100 - 64 = 36, so a box whose right is 36 or less
// is out.
bool cStageOpt::IsOut(const cOutBox& box, double dScrollX, double dScrollY) const {
    if (box.bOnScreen) return false;
    // The view is 640 x 480; margins are in 32-pixel cells.
    if (m_bLeft && int32_t(dScrollX - 32.0 * m_nLeft) >= box.right) return true;
    if (m_bRight && int32_t(dScrollX + 32.0 * m_nRight + 640) <= box.left) return true;
    if (m_bBottom && int32_t(dScrollY + 32.0 * m_nBottom + 480) <= box.top) return true;
    if (m_bTop && int32_t(dScrollY - 32.0 * m_nTop) >= box.bottom) return true;
    // This area test applies whatever the flags are, and both sizes start from 640. With
    // m_nAreaExtraX 0, a box whose right reaches 639, or whose left is 0 or less, is out.
    int32_t w = 640 + g_Stage.m_nAreaExtraX, h = 640 + g_Stage.m_nAreaExtraY;
    return box.left <= 0 || box.right >= w - 1 || box.top <= 0 || box.bottom >= h - 1;
}

// ---- cBackground ----

void cBackground::RegisterFields(int32_t v) {
    ClearFieldList();
    // Before 62 there is no show flag, so m_bShow keeps its default. Before 61 there are no scroll
    // factors or self-scroll flags, and the self-scroll speeds first appear at 876.
    if (v >= 62) FIELD(m_bShow);
    FIELD(m_bFill);
    FIELD(m_nFillColor);
    FIELD(m_nLayer);
    if (v >= 61) {
        FIELD(m_dScrollX);
        FIELD(m_dScrollY);
        FIELD(m_bAutoX);
        FIELD(m_bAutoY);
    }
    if (v >= 876) {
        FIELD(m_dAutoX);
        FIELD(m_dAutoY);
    }
    if (v >= 62) {
        FIELD(m_dPosX);
        FIELD(m_dPosY);
    } else {
        // Versions before 62 take two skips of 4 where the positions stand, so the file name after
        // them stays aligned while the positions keep their defaults.
        AddSkip(4);
        AddSkip(4);
    }
    FIELD(m_strFile);
}

void cBackground::SetDefaults() {
    // The non-zero defaults are set after Clear, so they win over whatever Clear leaves.
    Clear();
    m_bShow = 1;
    m_dScrollX = m_dScrollY = 0.1;
    m_dAutoX = m_dAutoY = 0;
    m_nFillColor = 16;
}

// ---- cStage ----

cStage::cStage() { SetDefaults(); }

// Registration order is file order. A field under a version test exists only in files from that
// version on; an older file leaves it at the SetDefaults value until Upgrade runs.
void cStage::RegisterFields(int32_t v) {
    ClearFieldList();
    FIELD(m_strName);
    FIELD(m_nMapWidth);
    FIELD(m_nReservedA);
    FIELD(m_nReservedB);
    FIELD(m_nMapHeight);
    FIELD(m_bScrollLimitL);
    FIELD(m_bScrollLimitR);
    FIELD(m_bScrollLimitT);
    FIELD(m_bScrollLimitB);
    FIELD(m_nScrollL);
    FIELD(m_nScrollR);
    FIELD(m_nScrollT);
    FIELD(m_nScrollB);
    FIELD(m_nFps);
    FIELD(m_bTimeLimit);
    FIELD(m_nTimeLimit);
    FIELD(m_nTimeWarn);
    FIELD(m_bAutoScrollX);
    FIELD(m_bAutoScrollY);
    FIELD(m_nAutoScrollX);
    FIELD(m_nAutoScrollY);
    FIELD(m_dGravity);
    FIELD(m_nSpeedLevel);
    FIELD(m_nHitChecks);
    FIELD(m_nBgm);
    if (v >= 166) FIELD(m_bBgmLoop);
    if (v >= 199) FIELD(m_bBgmKeep);
    FIELD(m_bLayers);
    FIELD(m_bStatusIn);
    FIELD(m_bStatusOut);
    if (v >= 183) FIELD(m_bStatusPanel);
    if (v >= 184) FIELD(m_bAutoClearEnd);
    if (v >= 968) FIELD(m_bReplaySave);
    FIELD(m_bReadySign1);
    if (v >= 225) FIELD(m_bReadySign2);
    FIELD(m_bClearSign);
    FIELD(m_bGameOverSign);
    if (v >= 200) {
        FIELD(m_nHeroW);
        FIELD(m_nHeroH);
        FIELD(m_nHeroFlyW);
        FIELD(m_nHeroFlyH);
    }
    FIELD(m_nHeroRangeW);
    FIELD(m_nHeroRangeH);
    if (v >= 155) {
        FIELD(m_nHeroRangeFlyW);
        FIELD(m_nHeroRangeFlyH);
    }
    FIELD(m_nHeroShotRangeW);
    FIELD(m_nHeroShotRangeH);
    FIELD(m_nHeroPickW);
    FIELD(m_nHeroPickH);
    if (v >= 200) {
        FIELD(m_bHeroBottom);
        FIELD(m_bHeroFlyBottom);
    }
    if (v >= 155) {
        FIELD(m_bHeroRangeBottom);
        FIELD(m_bHeroRangeFlyBottom);
    }
    if (v >= 200) FIELD(m_nHeroShowBody);
    FIELD(m_nHeroShowRange);
    FIELD(m_nHeroShowShot);
    FIELD(m_nHeroShowPick);
    if (v >= 200) FIELD(m_nHeroColorBody);
    FIELD(m_nHeroColorRange);
    FIELD(m_nHeroColorShot);
    FIELD(m_nHeroColorPick);
    if (v >= 200) {
        FIELD(m_nCharaW);
        FIELD(m_nCharaH);
        FIELD(m_nCharaFlyW);
        FIELD(m_nCharaFlyH);
    }
    FIELD(m_nCharaRangeW);
    FIELD(m_nCharaRangeH);
    if (v >= 155) {
        FIELD(m_nCharaRangeFlyW);
        FIELD(m_nCharaRangeFlyH);
    }
    FIELD(m_nCharaShotRangeW);
    FIELD(m_nCharaShotRangeH);
    if (v >= 200) {
        FIELD(m_bCharaBottom);
        FIELD(m_bCharaFlyBottom);
    }
    if (v >= 155) {
        FIELD(m_bCharaRangeBottom);
        FIELD(m_bCharaRangeFlyBottom);
    }
    FIELD(m_nItemW);
    FIELD(m_nItemH);
    FIELD(m_nShotPlayerW);
    FIELD(m_nShotPlayerH);
    FIELD(m_nShotReserved1);
    FIELD(m_nShotReserved2);
    FIELD(m_nShotEnemyW);
    FIELD(m_nShotEnemyH);
    FIELD(m_nShotReserved3);
    FIELD(m_nShotReserved4);
    FIELD(m_nReservedC);
    FIELD(m_nAreaExtraX);
    FIELD(m_nAreaExtraY);
    FIELD(m_nStepsPerFrame);
    FIELD(m_dStepsPerFrame);
    FIELD(m_dStepsSquared);
    FIELD(m_dSpeedMax);
    FIELD(m_dGravityStep);
    FIELD(m_dSpeedMaxStep);
    FIELD(m_nStepsPer8);
    FIELD(m_bHitOnScreenOnly);
    FIELD(m_nImmuneFramesPlayer);
    FIELD(m_nInvincibleFramesPlayer);
    FIELD(m_nImmuneFramesEnemy);
    FIELD(m_nInvincibleFramesEnemy);
}

// This resets everything a read could touch. Placed objects are emptied, each palette holds only
// entry 0, one background is a plain fill and five ranking switches are on. m_nCycle6 is reset
// here because it is not registered.
void cStage::SetDefaults() {
    Clear();
    m_nCycle6 = 0;
    ReleaseVec(m_vecBlock);
    ReleaseVec(m_vecChara);
    ReleaseVec(m_vecItem);
    m_vecPalBlock.assign(1, cPaletteObj());
    m_vecPalChara.assign(1, cCharaDef());
    m_vecPalItem.assign(1, cItemDef());
    m_nTimeLimit = 200;
    m_bTimeLimit = 0;
    m_nTimeWarn = 20;
    m_dGravity = 0.4;
    m_nFps = 60;
    m_nSpeedLevel = 10;
    m_nHitChecks = 0;
    m_bLayers = 1;
    m_bHitOnScreenOnly = 1;
    m_bStatusPanel = 1;
    m_bAutoClearEnd = 0;
    m_bReadySign1 = 0;
    m_bReadySign2 = 1;
    m_bClearSign = 1;
    m_bGameOverSign = 1;
    m_nInvincibleFramesPlayer = 0;
    m_nImmuneFramesPlayer = 30;
    m_nInvincibleFramesEnemy = 0;
    m_nImmuneFramesEnemy = 30;
    m_vecBackground.assign(1, cBackground());
    m_vecBackground[0].m_bFill = 1;
    ReleaseVec(m_vecName);
    m_vecRankingOn.assign(5, 1);
    // With every side off, IsOut removes these objects only at the stage-area edge. Player shots
    // leave at any view side; enemy shots leave 10 cells beyond it.
    for (cStageOpt* o : {&m_optChara, &m_optBlockChara, &m_optItem}) o->Set(0, 0, 0, 0, 0, 0, 0, 0);
    m_optShotPlayer.Set(1, 1, 1, 1, 0, 0, 0, 0);
    m_optShotEnemy.Set(1, 1, 1, 1, 10, 10, 10, 10);
    SetDefaultsV200();
    m_nReservedC = 1;
}

void cStage::SetDefaultsV200() {
    m_nHeroW = 16, m_nHeroH = 24, m_nHeroFlyW = 16, m_nHeroFlyH = 16;
    m_bHeroBottom = 1, m_bHeroFlyBottom = 0;
    m_nHeroRangeW = 16, m_nHeroRangeH = 24, m_nHeroRangeFlyW = 16, m_nHeroRangeFlyH = 16;
    m_bHeroRangeBottom = 1, m_bHeroRangeFlyBottom = 0;
    m_nHeroShotRangeW = 12, m_nHeroShotRangeH = 8;
    m_nHeroPickW = 16, m_nHeroPickH = 16;
    m_nCharaW = 16, m_nCharaH = 24, m_nCharaFlyW = 16, m_nCharaFlyH = 16;
    m_bCharaBottom = 1, m_bCharaFlyBottom = 0;
    m_nCharaRangeW = 12, m_nCharaRangeH = 24, m_nCharaRangeFlyW = 12, m_nCharaRangeFlyH = 16;
    m_bCharaRangeBottom = 1, m_bCharaRangeFlyBottom = 0;
    m_nCharaShotRangeW = 30, m_nCharaShotRangeH = 30;
    m_nItemW = 28, m_nItemH = 28;
    for (int32_t* p : {&m_nShotPlayerW, &m_nShotPlayerH, &m_nShotReserved1, &m_nShotReserved2, &m_nShotEnemyW,
                       &m_nShotEnemyH, &m_nShotReserved3, &m_nShotReserved4})
        *p = 16;
}

// Writing normalizes first, so the file holds repaired values. Reading resets first, so fields an
// older version lacks start at their defaults. Upgrade and Normalize run only after a read that
// did not go bad.
void cStage::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    if (ar.IsReading()) SetDefaults();
    SerializeSettings(ar);
    SerializeObjects(ar);
    SerializeLayers(ar);
    SerializeEndMark(ar);
    if (!ar.IsReading() || ar.Bad()) return;
    if (ar.Version() < DATA_VERSION) Upgrade(ar.Version());
    Normalize();
}

void cStage::SerializeSettings(cArchive& ar) {
    // Registered fields come first, then the ranking switches, then the five removal rules; this
    // order is the file layout.
    cFileData::Serialize(ar);
    // Ranking switches: int32 n, then n int32; a count of 0 or below keeps the switches.
    if (ar.IsDumping()) {
        ar.ValueList("m_vecRankingOn", m_vecRankingOn);
    } else if (ar.IsWriting()) {
        int32_t n = m_vecRankingOn.Size();
        ar.Int(nullptr, n);
        if (n > 0) ar.Raw(m_vecRankingOn.data(), 4 * size_t(n));
    } else {
        int32_t n = 0;
        if (ar.Raw(&n, 4) && n > 0) {
            // The count is checked in 64 bits against the bytes left before anything is resized.
            // Example: n 1000 needs 4000 bytes, and fewer remaining marks the archive bad.
            if (uint64_t(n) * 4 > ar.Remaining()) {
                ar.SetBad("ranking switch count " + std::to_string(n) + " runs past the end");
                return;
            }
            m_vecRankingOn.resize(size_t(n), 0);
            ar.Raw(m_vecRankingOn.data(), 4 * size_t(n));
        }
    }
    ar.Record("m_optChara", m_optChara);
    ar.Record("m_optBlockChara", m_optBlockChara);
    ar.Record("m_optItem", m_optItem);
    ar.Record("m_optShotPlayer", m_optShotPlayer);
    ar.Record("m_optShotEnemy", m_optShotEnemy);
}

void cStage::SerializeObjects(cArchive& ar) {
    // Palettes pass false and placed lists pass true as DefList's last argument. Palettes precede
    // the placed objects in the body.
    DefList(ar, "m_vecPalBlock", m_vecPalBlock, false);
    DefList(ar, "m_vecPalChara", m_vecPalChara, false);
    DefList(ar, "m_vecPalItem", m_vecPalItem, false);
    // Entry 0 is reset only after a read that did not go bad; a bad archive leaves the lists as
    // read.
    if (ar.IsReading() && !ar.Bad()) {
        // Palette index 0 always means "nothing", whatever the file holds there.
        if (!m_vecPalBlock.empty()) m_vecPalBlock[0] = cPaletteObj();
        if (!m_vecPalChara.empty()) m_vecPalChara[0] = cCharaDef();
        if (!m_vecPalItem.empty()) m_vecPalItem[0] = cItemDef();
    }
    DefList(ar, "m_vecBlock", m_vecBlock, true);
    DefList(ar, "m_vecChara", m_vecChara, true);
    DefList(ar, "m_vecItem", m_vecItem, true);
}

void cStage::SerializeLayers(cArchive& ar) {
    ar.List("m_vecBackground", m_vecBackground);
    ar.List("m_vecName", m_vecName);
}

void cStage::SerializeEndMark(cArchive& ar) {
    if (ar.IsDumping()) return;
    int32_t mark = STAGE_END_MARK;
    // Files before 173 have no mark; 173 wrote it or not; from 174 on it must be there.
    int32_t v = ar.Version();
    if (ar.IsWriting()) {
        if (v >= 173) ar.Int(nullptr, mark);
        return;
    }
    // A version-173 file is read for a mark only when at least 4 bytes remain.
    if (v < 173 || ar.Bad() || (v == 173 && ar.Remaining() < 4)) return;
    // A wrong value fails only from 174 on. Example: a version-180 body ending in another value
    // marks the archive bad, while a version-173 body with the same tail does not.
    if (ar.Raw(&mark, 4) && v >= 174 && mark != STAGE_END_MARK) ar.SetBad("the end mark is missing");
}

// Each step fills in what files older than its version could not hold. The steps run after
// SetDefaults and the read, so a file at or above every threshold is left untouched.
void cStage::Upgrade(int32_t v) {
    if (v < 155) {
        m_nHeroRangeFlyW = m_nHeroRangeW, m_nHeroRangeFlyH = m_nHeroRangeH;
        m_nCharaRangeFlyW = m_nCharaRangeW, m_nCharaRangeFlyH = m_nCharaRangeH;
        m_bHeroRangeBottom = m_bHeroRangeFlyBottom = m_bCharaRangeBottom = m_bCharaRangeFlyBottom = 0;
    }
    if (v < 166) m_bBgmLoop = 1;
    // The list is cut or padded to five, with the last two switches off.
    if (v < 181) {
        m_vecRankingOn.resize(5, 0);
        m_vecRankingOn[3] = m_vecRankingOn[4] = 0;
    }
    if (v < 183) m_bStatusPanel = 1;
    if (v < 184) m_bAutoClearEnd = 0;
    if (v < 199) m_bBgmKeep = 0;
    if (v < 200) {
        // Old stages keep the boxes they were made with, not those of a new stage.
        m_nHeroW = 16, m_nHeroH = 24, m_nHeroFlyW = 16, m_nHeroFlyH = 16;
        m_bHeroBottom = 1, m_bHeroFlyBottom = 0;
        m_nHeroShowBody = 0, m_nHeroColorBody = 5;
        m_nCharaW = 16, m_nCharaH = 30, m_nCharaFlyW = 16, m_nCharaFlyH = 30;
        m_bCharaBottom = 1, m_bCharaFlyBottom = 1;
    }
    if (v < 225) m_bReadySign2 = 0;
    // Stages before 754 get STAGE_NAMES name records; resize adds default records.
    if (v < 754) m_vecName.resize(STAGE_NAMES);
    if (v < 876) {
        // Self-scrolling layers kept their speed in the parallax factor.
        for (cBackground& b : m_vecBackground) {
            // Example: an auto-X layer with factor 0.5 ends up with speed 0.5 and factor 1.0.
            if (b.m_bAutoX) {
                b.m_dAutoX = b.m_dScrollX;
                b.m_dScrollX = 1.0;
            }
            if (b.m_bAutoY) {
                b.m_dAutoY = b.m_dScrollY;
                b.m_dScrollY = 1.0;
            }
        }
    }
    if (v < 968) m_bReplaySave = 1;
}

void cStage::Normalize() {
    // 20 x 15 cells are the view; only upper bounds apply. In 64 bits: a map size near the
    // smallest int32 leaves the end at the smallest int32.
    auto atMost = [](int32_t& nEnd, int32_t nSize, int32_t nLess) {
        int64_t nMax = int64_t(nSize) - nLess;
        if (nEnd > nMax) nEnd = int32_t(std::max<int64_t>(nMax, INT32_MIN));
    };
    // Example: a 100-cell-wide map caps m_nScrollL at 80 and m_nScrollR at 99; smaller values are
    // left as they are.
    atMost(m_nScrollL, m_nMapWidth, 20);
    atMost(m_nScrollR, m_nMapWidth, 1);
    atMost(m_nScrollT, m_nMapHeight, 15);
    atMost(m_nScrollB, m_nMapHeight, 1);
    // The level is clamped first, so SetSpeedLevel gets a value from 1 to STAGE_MAX_SPEED_LEVEL.
    m_nSpeedLevel = std::clamp(m_nSpeedLevel, 1, STAGE_MAX_SPEED_LEVEL);
    SetSpeedLevel(m_nSpeedLevel);
    m_nBgm = RepairDbRef(m_nBgm, g_DatabaseSizes.nBgm, 0);
    FillToTwo(m_vecPalBlock);
    FillToTwo(m_vecPalChara);
    FillToTwo(m_vecPalItem);
    SyncPaletteSizes();
    // Palette entries and placed objects of each kind go through the same two checks.
    for (cVec<cPaletteObj>* list : {&m_vecPalBlock, &m_vecBlock})
        for (cPaletteObj& b : *list) {
            b.Validate();
            b.ValidateItemLink();
        }
    for (cVec<cCharaDef>* list : {&m_vecPalChara, &m_vecChara})
        for (cCharaDef& c : *list) {
            c.Validate();
            c.ValidateFlows();
        }
    for (cVec<cItemDef>* list : {&m_vecPalItem, &m_vecItem})
        for (cItemDef& i : *list) {
            i.Validate();
            i.ValidateCommands();
        }
}

// Levels 11 to 19 step like levels 1 to 9 but keep the top speed at 60 per frame; any other level
// uses itself as b. Example: level 14 gives b 4, a top speed of 60 (15 per step) and step gravity
// 0.4 / 16 = 0.025. Level 4 gives a top speed of 24, which is 6 per step.
void cStage::SetSpeedLevel(int32_t L) {
    m_nSpeedLevel = L;
    int32_t b = L < 11 || L > 19 ? L : L - 10;
    b = std::clamp(b, 1, STAGE_MAX_SPEED_LEVEL);  // levels outside the data model stay computable
    m_nStepsPerFrame = b;
    m_dStepsPerFrame = b;
    m_nCycle6 = 6 * b;
    m_dStepsSquared = double(b * b);
    m_dSpeedMax = L >= 11 && L <= 19 ? 6.0 * 10.0 : b * 6.0;
    m_nStepsPer8 = 8 * b;
    m_dSpeedMaxStep = m_dSpeedMax / b;
    // The step gravity is taken from m_dGravity as it stands, so changing the gravity needs
    // another call to refresh it.
    m_dGravityStep = m_dGravity / double(b * b);
}

int32_t cStage::FindHero() const {
    for (int32_t i = 0; i < m_vecChara.Size(); ++i) {
        const cCharaDef& c = m_vecChara[size_t(i)];
        if (c.m_sGraphicNo != 0 && c.m_cFaction == 0) return i;
    }
    return -1;
}

// Only this stage is normalized; the settings and layers are written from source as they stand.
// The parts follow Serialize's order, so the body reads back as one stage.
void cStage::WriteForReplay(cArchive& ar, cStage& source) {
    Normalize();
    source.SerializeSettings(ar);
    SerializeObjects(ar);
    source.SerializeLayers(ar);
    SerializeEndMark(ar);
}

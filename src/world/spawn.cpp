#include "world/spawn.h"

#include <iterator>

#include "gamedata/systemdata.h"
#include "stagedata/edshot.h"
#include "stagedata/hooks.h"
#include "stagedata/paletteobj.h"
#include "world/actors.h"
#include "world/services.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {

cMapCell EmptyCell() {
    cMapCell c;
    c.m_Block.m_cHitMode = 0;
    return c;
}

// A block is there when the cell holds one and its appearance conditions hold.
bool IsBlockPresent(cMapCell& cell) {
    return cell.m_Block.m_sGraphicNo != 0 && StageDataServices().EvalBlockCond(cell.m_Block, cell.m_bCondHeld);
}

// A lifetime in tenths of a second, as logic steps.
int32_t LifeSteps(int16_t sTenths) { return int32_t(sTenths) * 6 * StepsI(); }

// Right and bottom from left and top, unclamped: the inside test sees where the object would be.
void SetBoxEdges(cObj& o) {
    o.m_rcBox.right = o.m_rcBox.left + o.m_nBoxW - 1;
    o.m_rcBox.bottom = o.m_rcBox.top + o.m_nBoxH - 1;
}

// Moves copy i, the list's last character, by its copy offsets (its home point too unless copies
// keep their origin); false, with the copy taken off the list, when it lies outside the world.
bool PlaceCopy(cList<cNpc>& list, const cCharaDef& def, int32_t i) {
    cNpc& c = list.back();
    const double dx = def.GetCopyOffsetX(i, def.m_cDir), dy = def.GetCopyOffsetY(i, def.m_cDir);
    c.m_rcBox.left += dx;
    c.m_rcBox.top += dy;
    SetBoxEdges(c);
    if (!g_SystemData.m_bCopiesKeepOrigin) {
        c.m_dHomeX += dx;
        c.m_dHomeY += dy;
    }
    if (!c.IsInsideStage(1)) {
        list.pop_back();
        return false;
    }
    c.OnMovedX();
    c.OnMovedY();
    return true;
}

void MoveBoxTo(cChara& c, double dLeft, double dTop) {
    c.m_rcBox.left = dLeft;
    c.m_rcBox.top = dTop;
    c.OnMovedX();
    c.OnMovedY();
}

// The position, then 1 pixel up, 1 left, 1 up-left; false when all four are blocked.
bool FindFreeSpot(cChara& c) {
    if (!StageWorld().IsBlockedAt(c)) return true;
    const double x0 = c.m_rcBox.left, y0 = c.m_rcBox.top;
    const double tries[3][2] = {{0, -1}, {-1, 0}, {-1, -1}};
    for (const auto& t : tries) {
        MoveBoxTo(c, x0 + t[0], y0 + t[1]);
        if (!StageWorld().IsBlockedAt(c)) return true;
    }
    return false;
}

// Writes the block; a guard's refusal puts the old cell back with its condition cache.
void PutBlock(cMapCell& cell, int32_t nIndex, int32_t nCol, int32_t nRow, const cEdShot& shot,
              const cPaletteObj& block) {
    const cMapCell saved = cell;
    cell.m_Block = block;
    cell.m_bCondHeld = 0;
    if (EmbedCharasUnderNewBlock(nIndex, nCol, nRow, shot)) cell = saved;
}

}  // namespace

void SpawnPlacedChara(cList<cNpc>& list, int32_t nCol, int32_t nRow, int32_t& nIdCounter, const cCharaDef& placed,
                      const cItem* pItem) {
    const cCharaDef def = placed;
    const double dHomeX = (nCol + MAP_MARGIN) * CELL + 16, dHomeY = (nRow + MAP_MARGIN) * CELL + 16;
    for (int32_t i = 0; i <= def.m_cCopies; ++i) {
        cNpc& c = list.emplace_back();
        c.InitFromDef(nIdCounter, def, pItem, dHomeX, dHomeY, int16_t(i));
        c.PlaceAtBlock(nCol, nRow);
        if (!PlaceCopy(list, def, i)) continue;
        c.UpdateScreenRect();
        IndexChara(list, std::prev(list.end()));
        ++nIdCounter;
    }
    StageWorld().MarkSolidsStale();
}

void SpawnPlacedItem(cList<cItem>& list, int32_t nCol, int32_t nRow, int32_t& nIdCounter, const cItemDef& placed) {
    const cItemDef def = placed;
    cItem& it = list.emplace_back();
    it.InitFromDef(nIdCounter, def, 0);
    it.PlaceAtBlock(nCol, nRow, 1);
    it.m_rcBox.left += def.m_sItemParamA;
    it.m_rcBox.top += def.m_sItemParamB;
    SetBoxEdges(it);
    if (!it.IsInsideStage(1)) {
        list.pop_back();
        return;
    }
    it.ClampX(2);
    it.ClampY(2);
    it.UpdateScreenRect();
    ++nIdCounter;
}

int32_t SpawnChara(cList<cNpc>& list, double x, double y, int32_t nGroup, int32_t nDir, const cEdShot& shot,
                   const cCharaDef& summoned, int32_t& nIdCounter, cChara* pSummoner) {
    cCharaDef def = summoned;
    def.m_cDir = uint8_t(nDir);
    def.m_cLayer = uint8_t(nGroup);
    // m_cFlag137 clears a setting of the copy; which one is unknown, so it clears none.
    cStageWorld& w = StageWorld();
    int32_t nMade = 0;
    for (int32_t i = 0; i <= def.m_cCopies; ++i) {
        cNpc& c = list.emplace_back();
        c.InitFromDef(nIdCounter, def, nullptr, x + 16, y + 16, int16_t(i));
        c.m_rcBox.left = x + c.m_Sprite.m_nOfsX;
        c.m_rcBox.top = y + c.m_Sprite.m_nOfsY;
        if (!PlaceCopy(list, def, i)) continue;
        if (!FindFreeSpot(c)) {
            EraseChara(list, std::prev(list.end()));
            continue;
        }
        c.UpdateScreenRect();
        c.InitLinks(pSummoner);
        if (shot.m_bDistance) c.m_nLife = LifeSteps(shot.m_sDistance);
        c.m_bReportToParent = shot.m_bReport;
        c.m_cReportParam = int8_t(shot.m_cReportGroup);
        IndexChara(list, std::prev(list.end()));
        w.JoinCharaGroup(c);
        ++nIdCounter;
        ++nMade;
    }
    w.MarkSolidsStale();
    return nMade;
}

int32_t SpawnItem(cList<cItem>& list, double x, double y, const cEdShot& shot, const cItemDef& def,
                  int32_t& nIdCounter) {
    cItem& it = list.emplace_back();
    it.InitFromDef(nIdCounter, def, 0);
    it.m_rcBox.left = x + def.m_sItemParamA;
    it.m_rcBox.top = y + def.m_sItemParamB;
    SetBoxEdges(it);
    if (!it.IsInsideStage(1)) {
        list.pop_back();
        return 0;
    }
    it.ClampX(2);
    it.ClampY(2);
    it.UpdateScreenRect();
    if (shot.m_bDistance) it.m_nLife = LifeSteps(shot.m_sDistance);
    ++nIdCounter;
    return 1;
}

void SpawnBlock(double x, double y, const cEdShot& shot, const cPaletteObj& block) {
    cStageWorld& w = StageWorld();
    const int32_t nCol = ClampToInt(x + 16.5) >> 5, nRow = ClampToInt(y + 16.5) >> 5;
    // Column and row each: a column past the row's end would wrap into the next row.
    cMapCell* cell = w.CellAt(nCol, nRow);
    if (!cell) return;
    const int32_t nIndex = nCol + (nRow << w.RowShift());
    if (cell->m_Block.m_bKeep && (g_SystemData.m_bFixedBlocksAlwaysKept || IsBlockPresent(*cell))) return;
    switch (shot.m_cBlockMode) {
    case 0: PutBlock(*cell, nIndex, nCol, nRow, shot, block); break;
    case 1: *cell = EmptyCell(); break;
    case 2:
        if (VecContains(w.m_vecBlockSpawn, nIndex)) return;
        if (IsBlockPresent(*cell)) *cell = EmptyCell();
        else PutBlock(*cell, nIndex, nCol, nRow, shot, block);
        w.m_vecBlockSpawn.push_back(nIndex);
        break;
    default: break;
    }
}

int32_t EmbedCharasUnderNewBlock(int32_t nIndex, int32_t nCol, int32_t nRow, const cEdShot& shot) {
    cMapCell* cell = StageWorld().CellByIndex(nIndex);
    if (!cell) return 0;
    const DRECT rc{32.0 * nCol, 32.0 * nRow, 32.0 * nCol + 32 - 0.1, 32.0 * nRow + 32 - 0.1};
    auto covered = [&](cChara& c) {
        if (c.m_bDying || !c.m_rcBox.Intersects(rc)) return false;
        if (cell->m_Block.GetHitMode(c.m_nGroup, cell->m_bCondHeld) == 0) return false;
        return !(c.m_nFly && c.m_cMapHitMode == 0) || g_SystemData.m_bEmbedAllFlyers != 0;
    };
    // Guard 1 keeps the block off the hero, guard 2 off the other characters: a block that
    // would cover one is refused and marks nobody.
    for (cHero& h : g_vecHero)
        if (shot.m_bBlockGuard1 && covered(h)) return 1;
    for (cNpc& c : g_listChara)
        if (shot.m_bBlockGuard2 && c.m_bActive && covered(c)) return 1;
    for (cHero& h : g_vecHero)
        if (covered(h)) h.m_nFlyChangeWait = 2;
    for (cNpc& c : g_listChara)
        if (c.m_bActive && covered(c)) c.m_nFlyChangeWait = 2;
    return 0;
}

cList<cNpc>::iterator EraseChara(cList<cNpc>& list, cList<cNpc>::iterator it) {
    it->DetachLinks();
    StageWorld().MarkSolidsStale();
    // A command may have moved it to another group: take it out of whichever list holds it.
    StageWorld().LeaveCharaGroup(*it, 1);
    return list.erase(it);
}

int32_t CountAppearingBlocks() {
    cStageWorld& w = StageWorld();
    int32_t n = 0;
    for (int32_t r = MAP_MARGIN; r < w.MapRows() - MAP_MARGIN; ++r)
        for (int32_t c = MAP_MARGIN; c < w.MapColumns() - MAP_MARGIN; ++c) {
            cMapCell* p = w.CellAt(c, r);
            if (p && IsBlockPresent(*p)) ++n;
        }
    return n;
}


/*
 * Picks the source surface and cell for drawing world objects and 16x16 icons, and draws a
 * character's HP and SP gauges. SelectGraphicSource fills a GRAPHICSOURCE with surfaces for both
 * sets and both facings, where the "Other" surfaces hold the opposite facing. It then takes the
 * pair for the current set mode and computes the cell's source pixel. SelectGraphic uses it for
 * non-character graphics, while DrawGraphicIcon reads the same kinds of sheets on its own.
 * DrawGauge draws one bar and counts down the gauge's display frames.
 */
#include "world/graphics.h"

#include <algorithm>

#include "core/media.h"
#include "core/services.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "world/chara.h"
#include "world/services.h"
#include "world/units.h"

namespace {
// The sheet set argument: 0 in first-set mode, else 1.
int32_t SetIndex() { return Media().IsFirstSetMode() ? 0 : 1; }

// The bitmap entry's cell factor, 0 without a cell size of its own.
int32_t CellFactor(int32_t n) {
    const cVec<cBmpCharaExc>& t = g_Database.m_vBmpCharaExc;
    if (!t.InRange(n) || !t[size_t(n)].m_bBigCell) return 0;
    // The clamp keeps the factor within the int8_t image scale and keeps the per-row divisions
    // below from dividing by zero.
    return std::clamp(t[size_t(n)].m_nCellSize, 1, 127);
}
}  // namespace

void SelectGraphicSource(GRAPHICSOURCE& gs, int32_t nUse, int32_t nKind, int32_t n, int32_t e, const cObj* pObj,
                         int32_t p) {
    cMediaServices& m = Media();
    gs.m_bOwnScale = 0;
    gs.m_cImageScale = 1;
    const bool bChara = nUse == GRAPHIC_USE_CHARA && pObj;
    // The facing flag is 1 for a character whose m_nDir is 1; non-characters start at 0.
    int32_t f = bChara ? (pObj->m_nDir == 1 ? 1 : 0) : 0;
    switch (nKind) {
    case 0:
        gs.m_lpFirst = gs.m_lpFirstOther = m.ChipSheet(0);
        gs.m_lpSecond = gs.m_lpSecondOther = m.ChipSheet(1);
        // Columns of 15 cells, 32 pixels each: n = 17 gives x 32, y 64.
        gs.m_nSrcX = (n / 15) * 32;
        gs.m_nSrcY = (n % 15) * 32;
        break;
    case 1:
        if (bChara) {
            gs.m_nSrcX = (e + p) * 32;
        } else {
            // Outside characters, frames from 20 pick the other facing: e = 23 gives f 1 and x 96.
            f = e >= 20 ? 1 : 0;
            gs.m_nSrcX = (e >= 20 ? e - 20 : e) * 32;
        }
        gs.m_nSrcY = (n % 15) * 32;
        gs.m_lpFirst = m.CharaSheet(0, n / 15, f);
        gs.m_lpSecond = m.CharaSheet(1, n / 15, f);
        gs.m_lpFirstOther = m.CharaSheet(0, n / 15, f ^ 1);
        gs.m_lpSecondOther = m.CharaSheet(1, n / 15, f ^ 1);
        break;
    case 2:
        gs.m_lpFirst = gs.m_lpFirstOther = m.ItemSheet(0);
        gs.m_lpSecond = gs.m_lpSecondOther = m.ItemSheet(1);
        // Item cells are 64 wide, and items use p to pick the right 32-pixel half: n = 16, p = 1
        // gives x 96, y 32.
        gs.m_nSrcX = (n / 15) * 64 + (nUse == GRAPHIC_USE_ITEM ? p * 32 : 0);
        gs.m_nSrcY = (n % 15) * 32;
        break;
    case 3:
        gs.m_lpFirst = m.Row30Sheet(0, f);
        gs.m_lpSecond = m.Row30Sheet(1, f);
        gs.m_lpFirstOther = m.Row30Sheet(0, f ^ 1);
        gs.m_lpSecondOther = m.Row30Sheet(1, f ^ 1);
        // Columns of 30 rows, 64 pixels wide.
        gs.m_nSrcX = (n / 30) * 64;
        gs.m_nSrcY = (n % 30) * 32;
        break;
    case 4:
        // Four bitmaps per n: 4n-4 and 4n-3 for the first set, 4n-2 and 4n-1 for the second, with
        // f choosing within each pair.
        gs.m_lpFirst = m.CharaBitmap(4 * n - 4 + f);
        gs.m_lpSecond = m.CharaBitmap(4 * n - 2 + f);
        gs.m_lpFirstOther = m.CharaBitmap(4 * n - 4 + (f ^ 1));
        gs.m_lpSecondOther = m.CharaBitmap(4 * n - 2 + (f ^ 1));
        break;
    default:
        gs.m_lpFirst = gs.m_lpSecond = gs.m_lpFirstOther = gs.m_lpSecondOther = nullptr;
        gs.m_nSrcX = gs.m_nSrcY = 0;
        break;
    }
    const bool bFirst = m.IsFirstSetMode();
    gs.m_lpSurface = bFirst ? gs.m_lpFirst : gs.m_lpSecond;
    gs.m_lpSurfaceOther = bFirst ? gs.m_lpFirstOther : gs.m_lpSecondOther;

    if (nKind == 1) {
        // A cell outside the sheet shows the first cell of sheet 0.
        if (gs.m_nSrcY >= m.SurfaceHeight(gs.m_lpSurface) || gs.m_nSrcX >= m.SurfaceWidth(gs.m_lpSurface)) {
            gs.m_lpFirst = m.CharaSheet(0, 0, f);
            gs.m_lpSecond = m.CharaSheet(1, 0, f);
            gs.m_lpFirstOther = m.CharaSheet(0, 0, f ^ 1);
            gs.m_lpSecondOther = m.CharaSheet(1, 0, f ^ 1);
            gs.m_lpSurface = bFirst ? gs.m_lpFirst : gs.m_lpSecond;
            gs.m_lpSurfaceOther = bFirst ? gs.m_lpFirstOther : gs.m_lpSecondOther;
            gs.m_nSrcX = gs.m_nSrcY = 0;
        }
    } else if (nKind == 4) {
        // Characters add p to the frame here, as kind 1 does when computing its column.
        if (bChara) e += p;
        const int32_t nFactor = CellFactor(n);
        const bool bWide = g_SystemData.m_bWideBitmapSheets != 0;
        if (nFactor) {
            gs.m_bOwnScale = 1;
            gs.m_cImageScale = int8_t(nFactor);
            const int32_t cell = 32 * nFactor;
            // At least one cell per row, however narrow the sheet.
            const int32_t perRow = std::max(1, bWide ? 16 / nFactor : m.SurfaceWidth(gs.m_lpSurface) / cell);
            gs.m_nSrcX = (e % perRow) * cell;
            gs.m_nSrcY = (e / perRow) * cell;
        } else if (bWide) {
            gs.m_nSrcX = (e & 15) * 32;
            // Sixteen cells per row, and (e & ~15) * 2 is the row times 32: e = 35 gives x 96, y
            // 64.
            gs.m_nSrcY = (e & ~15) * 2;
        } else {
            // Cells per row come from the sheet width at 32 pixels each, with at least one.
            const int32_t w = std::max(1, m.SurfaceWidth(gs.m_lpSurface) >> 5);
            gs.m_nSrcX = (e % w) * 32;
            gs.m_nSrcY = (e / w) * 32;
        }
    }
}

void DrawGraphicIcon(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t nKind, int32_t n, int32_t e) {
    cMediaServices& m = Media();
    const int32_t set = SetIndex();
    switch (nKind) {
    // Each case shrinks a 32x32 cell into a 16x16 icon.
    case 0: m.DDBlt(dst, x, y, 16, 16, m.ChipSheet(set), (n / 15) * 64, (n % 15) * 32, 32, 32, 1); break;
    case 1: m.DDBlt(dst, x, y, 16, 16, m.CharaSheet(set, n / 15, 0), e * 32, (n % 15) * 32, 32, 32, 1); break;
    // The icon sheet already holds 16-pixel cells, so it is copied unscaled.
    case 2: m.DDBltFast(dst, x, y, 16, 16, m.IconSheet(), (n / 15) * 32, (n % 15) * 16, 1); break;
    case 3: m.DDBlt(dst, x, y, 16, 16, m.Row30Sheet(set, 0), (n / 30) * 64, (n % 30) * 32, 32, 32, 1); break;
    case 4: {
        // Kind 4 icons always use the second-set bitmap of facing 0, with the wide-sheet layout.
        DDSURFACEDATA* src = m.CharaBitmap(4 * n - 2);
        const int32_t nFactor = CellFactor(n);
        if (nFactor) {
            const int32_t cell = 32 * nFactor, perRow = std::max(1, 16 / nFactor);
            m.DDBlt(dst, x, y, 16, 16, src, (e % perRow) * cell, (e / perRow) * cell, cell, cell, 1);
        } else {
            m.DDBlt(dst, x, y, 16, 16, src, (e & 15) * 32, (e & ~15) * 2, 32, 32, 1);
        }
        break;
    }
    default: break;
    }
}

// Returns the current set's surface and writes the cell origin to sx and sy.
DDSURFACEDATA* cWorldDataServices::SelectGraphic(int32_t nKind, int32_t nPattern, int32_t nSub, int& sx, int& sy) {
    GRAPHICSOURCE gs;
    SelectGraphicSource(gs, GRAPHIC_USE_OTHER, nKind, nPattern, nSub, nullptr, 0);
    sx = gs.m_nSrcX;
    sy = gs.m_nSrcY;
    return gs.m_lpSurface;
}

// Offset = draw offset, plus the anim set's third offset when flying, its second for a block
// character, and its first when invincible.
int32_t cChara::GetAnimSetOffset(GRAPHICSOURCE& gs) const {
    int32_t ofs = m_Def.m_sDrawOffset;
    const cVec<cAnimeSet>& sets = g_Database.m_vAnimeSet;
    const cAnimeSet* set = sets.empty() ? nullptr : &sets.At(m_Def.m_sAnimSet);
    if (set && m_Def.m_cFly != 0) ofs += set->m_nPatternOfs3;
    if (set && m_Def.m_bBlockChara) ofs += set->m_nPatternOfs2;
    // Colour state is reset on each call and set again only under Direct3D with colour variations
    // on.
    gs.m_bColorState = 0;
    if (m_Def.m_cInvincible == 0) return ofs;
    if (set) ofs += set->m_nPatternOfs1;
    if (Shell().IsDirect3D() && g_SystemData.m_bColorVariations && m_Def.m_cColorVar >= 1) {
        gs.m_bColorState = 1;
        StagePlay().ColorVariation(m_Def.m_cColorVar, gs.m_dwColor, gs.m_nColorOp);
    }
    return ofs;
}

void cChara::DrawGauge(DDSURFACEDATA* dst, GAUGEDATA& g, int32_t nValue, int32_t nMax, int32_t bSp) {
    if (g.m_nFrames <= 0 || m_bDying) return;
    cMediaServices& m = Media();
    DDSURFACEDATA* sheet = m.SystemSheet();
    // Sheets taller than 208 hold the gauge rows from y 208, 2 apart; shorter ones hold them from
    // 128, 16 apart.
    const bool bTall = m.SurfaceHeight(sheet) > 208;
    const int32_t y0 = bTall ? 208 : 128, step = bTall ? 2 : 16;
    const int32_t sx = bSp ? 64 : 0;
    // A 50-pixel bar centred over the sprite; the SP bar sits 4 pixels above the HP bar.
    const int32_t x = m_Sprite.left + (m_Sprite.m_nW >> 1) - 25;
    const int32_t y = m_Sprite.top - (bSp ? 7 : 3);
    const int32_t len = g.m_nLength;
    // The background row first, then the fill of length m_nLength in the normal or low row.
    m.DDBltFast(dst, x, y, 50, 2, sheet, sx, y0, 1);
    const bool bLow = g_SystemData.IsGaugeLow(bSp ? 3 : 2, nValue, nMax) != 0;
    m.DDBltFast(dst, x, y, len, 2, sheet, sx, y0 + (bLow ? 2 : 1) * step, 1);
    if (g.m_dChange > 0) {
        const int32_t c = ClampToInt(g.m_dChange);
        // A positive change is drawn inside the end of the fill, and a negative one just past it
        // in another row.
        m.DDBltFast(dst, x + len - c, y, c, 2, sheet, sx + len - c, y0 + 4 * step, 1);
    } else if (g.m_dChange < 0) {
        const int32_t c = ClampToInt(-g.m_dChange);
        m.DDBltFast(dst, x + len, y, c, 2, sheet, sx + len, y0 + 3 * step, 1);
    }
    // The change fades during the first 60 frames; the bar stays 60 more.
    --g.m_nFrames;
    if (g.m_nFrames >= 60)
        g.m_dChange -= g.m_dChangePerFrame;
    else
        g.m_dChange = 0;
}

void cChara::DrawHpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_HpGauge, m_nHp, m_Def.m_nMaxHp, 0); }
void cChara::DrawSpGauge(DDSURFACEDATA* dst) { DrawGauge(dst, m_SpGauge, m_nSp, m_Def.m_nMaxSp, 1); }

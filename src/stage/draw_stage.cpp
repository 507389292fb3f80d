// One frame of the stage into the back buffer: backgrounds, the map's two block layers, items,
// characters and shots by depth group, the foreground, the sight's darkness, the status bar, the
// timer, the test-play notes and the screen colour. Drawing also moves animations on, so
// headless runs draw too.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/format.h"
#include "core/media.h"
#include "core/services.h"
#include "core/timer.h"
#include "flow/flowscene.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/text/font.h"
#include "stage/cond_ranges.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/hero.h"
#include "world/npc.h"
#include "world/units.h"

namespace {

constexpr int BACKGROUND_SURFACE = 56;  // 56..63
constexpr int BACKGROUND_SLOTS = 8;
constexpr int CHIP_SURFACE = 64, CHIP_SURFACE_MIRROR = 65;
constexpr int MARK_SHEET = 43;
constexpr int STATUS_BAR = 47;    // 640 x 20
constexpr int ACCESSORY = 50;     // icons, gauges
constexpr int DIGITS = 52;        // the timer's 32-pixel digits at row 160
constexpr int PAUSE_STATE = 3;
constexpr int BACK_FILL = 16;     // palette colour behind everything
constexpr int MAX_TILES = 1000;   // rows or columns of one background at most
constexpr int MAP_ROWS = 16, MAP_COLUMNS = 21;  // cells a frame can show
constexpr int UNLIMITED_LIVES = 999999;
constexpr int SE_TIME_WARNING = 14;
constexpr int STATUS_ENTRIES = 5;  // game score, stage score, HP, SP, lives
constexpr int TEXT_QUIT_TEST = 30, TEXT_BACK_TO_TITLE = 29;

DDSURFACEDATA* Back() { return &g_sdBackBuffer; }
// The hero, or null before there is one (drawing reports no bad access).
cHero* Hero() { return static_cast<cHero*>(HeroChara()); }

// The background picture of layer j; null past the eight pictures the stage loads.
DDSURFACEDATA* BackgroundPicture(int32_t j) { return j < BACKGROUND_SLOTS ? &g_sdSurface[BACKGROUND_SURFACE + j] : nullptr; }
// A picture with pixels to tile; an empty one draws nothing.
bool HasPicture(const DDSURFACEDATA* sd) { return sd && sd->nWidth > 0 && sd->nHeight > 0 && DDPixelsOf(const_cast<DDSURFACEDATA*>(sd)); }

// v wrapped into [0, n).
int64_t WrapInt(int64_t v, int64_t n) { return ((v % n) + n) % n; }
double WrapDouble(double v, double n) {
    double r = std::fmod(v, n);
    return r < 0 ? r + n : r;
}

// The character sheets the Direct3D batch groups the characters' quads by.
void GroupCharaSheets() {
    DDBatchGroupSurface(&g_sdSurface[2]);
    DDBatchGroupSurface(&g_sdSurface[3]);
    for (size_t i = 0; i + 1 < g_vecCharaExcSD.size(); i += 4) {
        DDBatchGroupSurface(&g_vecCharaExcSD[i]);
        DDBatchGroupSurface(&g_vecCharaExcSD[i + 1]);
    }
    for (int n = 4; n <= 20; ++n) DDBatchGroupSurface(&g_sdSurface[n]);
    for (int n : {64, 21, 65, 40, 43, 42}) DDBatchGroupSurface(&g_sdSurface[n]);
    // The gauge rows of the tall accessory sheet.
    for (int y = 208; y <= 216; y += 2)
        for (int x : {0, 64}) DDBatchGroupSurfaceAt(&g_sdSurface[ACCESSORY], x, y);
}

void DrawText1(int x, int y, const std::string& text) { g_Font[1].DrawText(Back(), x, y, text.c_str()); }

}  // namespace

void cStageScene::DrawStage(int32_t bInPlay, int32_t bStill, int32_t bTimerSound, int32_t bNotes) {
    DDSURFACEDATA& chip = g_sdSurface[CHIP_SURFACE];
    DDSURFACEDATA& chipMirror = g_sdSurface[CHIP_SURFACE_MIRROR];
    if (chip.bLost || chipMirror.bLost) {
        BuildChipSurfaces();
        chip.bLost = chipMirror.bLost = 0;
    }
    if (m_ScreenEffect.m_nId != 0) DDSetVirtualBackBuffer(1);
    ScrollBackgrounds();
    DrawBackgrounds(0);

    if (m_nState == PAUSE_STATE && !bInPlay && g_SystemData.m_bPauseDrawing) {
        DrawBackgrounds(1);
    } else {
        DrawPictures(0, bStill);
        DrawEffects(0, bStill);
        DrawMapLayer(0);
        const int32_t nGroups = g_Stage.m_bLayers ? GROUP_COUNT : 1;
        const cHero* pHero = Hero();
        const bool bCharaBatch = lpDTCon && !g_SystemData.m_bLegacy855;
        for (int32_t g = 0; g < nGroups; ++g) {
            auto inGroup = [&](const cObj& o) { return nGroups == 1 || o.m_nGroup == g; };
            if (nGroups == 1 || (pHero && pHero->m_nGroup == g)) DrawHero(bStill);

            DDBeginBatch(1);
            DDBatchGroupSurface(&g_sdSurface[MARK_SHEET]);
            for (cItem& it : g_listItem) {
                if (!inGroup(it) || !it.m_bOnScreen || it.m_Def.m_bHidden) continue;
                it.UpdateScreenRect();
                it.Draw(Back(), bStill);
            }
            DDEndBatch();

            if (bCharaBatch) {
                DDBeginBatch(1);
                GroupCharaSheets();
            }
            // The frames of a wait are drawn inside a flow command, in the middle of a logic step
            // whose walks and grids hold the characters: one whose display ended goes at the next
            // play frame instead (its effect has ended, so that frame ends its display again).
            for (auto it = g_listChara.begin(); it != g_listChara.end();) {
                cNpc& c = *it++;
                if (inGroup(c) && DrawChara(c, bStill) == 1 && !m_lpModalWait) RemoveChara(&c);
            }
            if (bCharaBatch) DDEndBatch();

            DDBeginBatch(0);
            for (cShot& s : m_listShot) {
                if (!inGroup(s) || !s.m_bOnScreen) continue;
                s.UpdateScreenRect();
                s.Draw(Back(), bStill);
            }
            DDEndBatch();
        }
        DrawMapLayer(1);
        DrawBackgrounds(1);
        DrawCondRanges(*this, Back());
        if (cHero* pSight = Hero()) pSight->DrawSightOverlay(Back());
        DrawPictures(1, bStill);
        DrawEffects(1, bStill);
        UpdateMessageWnds(*this, bStill);
        RunScreenEffect(bStill);
        DrawStatusBar();
        DrawTimer(bTimerSound);
    }

    if (bNotes) {
        // The free stage of the settings file plays as a test play without the note.
        const int nText = g_bTestPlay && !g_bFreeStageStart ? TEXT_QUIT_TEST : g_bFromEditor ? TEXT_BACK_TO_TITLE : -1;
        if (nText >= 0 && g_SystemData.m_vText.InRange(nText)) {
            const std::string& text = g_SystemData.m_vText[size_t(nText)];
            DrawText1(320 - CountChars(text.c_str()) * 16 / 2, 456, text);
        }
        CycleColors(g_SystemData.m_nColorCycleStep, g_SystemData.m_bHitBoxColors);
    }
    ApplyScreenColor(bStill);
}

void cStageScene::ScrollBackgrounds() {
    if (m_nState == PAUSE_STATE) return;
    cVec<cBackground>& layers = g_Stage.m_vecBackground;
    for (int32_t j = 0; j < layers.Size(); ++j) {
        cBackground& b = layers[size_t(j)];
        const DDSURFACEDATA* pic = BackgroundPicture(j);
        if (!HasPicture(pic)) continue;
        if (b.m_bAutoX) b.m_dPosX = WrapDouble(b.m_dPosX - b.m_dAutoX, pic->nWidth);
        if (b.m_bAutoY) b.m_dPosY = WrapDouble(b.m_dPosY - b.m_dAutoY, pic->nHeight);
    }
}

void cStageScene::DrawBackgrounds(int32_t bFront) {
    const cVec<cBackground>& layers = g_Stage.m_vecBackground;
    bool bDrawn = false;
    for (int32_t j = 0; j < layers.Size(); ++j) {
        const cBackground& b = layers[size_t(j)];
        if ((b.m_nLayer != 0) != (bFront != 0) || !b.m_bShow) continue;
        if (b.m_bFill) {
            DDFillPal(Back(), DWORD(b.m_nFillColor));
            bDrawn = true;
            continue;
        }
        DDSURFACEDATA* pic = BackgroundPicture(j);
        if (!HasPicture(pic)) continue;
        // Parallax: the layer moves by its factor of the view's move from the map's start.
        double x = (double(ClampToInt(m_ScrollX.m_dPos)) + 0.5 - MARGIN_PX) * b.m_dScrollX;
        double y = (double(ClampToInt(m_ScrollY.m_dPos)) - MARGIN_PX) * b.m_dScrollY;
        if (b.m_bAutoX) x += b.m_dPosX;
        if (b.m_bAutoY) y += b.m_dPosY;
        const int w = pic->nWidth, h = pic->nHeight;
        const int x0 = int(WrapInt(ClampToInt(x), w)), y0 = int(WrapInt(ClampToInt(y), h));
        // The first back layer covers what is below; later layers and the front let it show.
        const int key = (bFront || bDrawn) ? 1 : 0;
        for (int row = 0, ty = -y0; row < MAX_TILES && ty < VIEW_H; ++row, ty += h)
            for (int col = 0, tx = -x0; col < MAX_TILES && tx < VIEW_W; ++col, tx += w) DDBltFast(Back(), tx, ty, w, h, pic, 0, 0, key);
        bDrawn = true;
    }
    if (!bFront && !bDrawn) DDFillPal(Back(), BACK_FILL);
}

void cStageScene::DrawMapLayer(int32_t nLayer) {
    const int32_t sx = ClampToInt(std::floor(m_ScrollX.m_dPos)), sy = ClampToInt(std::floor(m_ScrollY.m_dPos));
    const int32_t col0 = sx >> 5, row0 = sy >> 5;  // floor division by the 32-pixel cell
    const int32_t ox = sx & 31, oy = sy & 31;
    DDBeginBatch(1);
    DDBatchGroupSurface(&g_sdSurface[MARK_SHEET]);
    for (int32_t r = 0; r < MAP_ROWS; ++r) {
        for (int32_t c = 0; c < MAP_COLUMNS; ++c) {
            cMapCell* cell = CellAt(col0 + c, row0 + r);
            if (!cell) continue;
            const cPaletteObj& b = cell->m_Block;
            if (b.m_sGraphicNo == 0 || b.m_cDrawLayer != nLayer || b.m_bHidden) continue;
            if (!::EvalBlockCond(b, cell->m_bCondHeld)) continue;
            b.DrawIcon(Back(), c * CELL - ox, r * CELL - oy);
        }
    }
    DDEndBatch();
}

int32_t cStageScene::DrawChara(cChara& c, int32_t bStill) {
    if (c.m_bDying) {
        c.UpdateScreenRect();
        return DrawDefeat(c, Back(), bStill);
    }
    const cNpc* npc = dynamic_cast<const cNpc*>(&c);
    if (c.m_bOnScreen) {
        c.UpdateScreenRect();
        if (c.m_Def.m_bTransparent) {
            c.StepAnim(bStill);
            SkipCharaEffect(c, bStill);
        } else {
            DrawWithEffect(c, Back(), bStill);
        }
        c.DrawHpGauge(Back());
        c.DrawSpGauge(Back());
        if (npc && !c.m_Def.m_bTransparent) const_cast<cNpc*>(npc)->DrawOwnItemSign(Back());
    } else if (npc && npc->m_bAppeared) {
        c.UpdateScreenRect();
        c.StepAnim(bStill);
        SkipCharaEffect(c, bStill);
    }
    return 0;
}

void cStageScene::DrawStatusBar() {
    const cVec<cStatusItem>& items = g_SystemData.m_vStatusItem;
    if (!m_bShowStatus || items.Size() < STATUS_ENTRIES) return;
    int32_t nShown = 0, nSum = 0;
    int32_t width[STATUS_ENTRIES] = {};
    for (int32_t i = 0; i < STATUS_ENTRIES; ++i) {
        const cStatusItem& s = items[size_t(i)];
        if (!s.m_bShow) continue;
        ++nShown;
        width[i] = (s.m_bIcon ? 16 : 16 * CountChars(s.m_strLabel.c_str())) + (i == 2 || i == 3 ? 50 : 16 * s.m_nWidth);
        nSum += width[i];
    }
    if (nShown == 0) return;
    const int32_t gap = (638 - nSum) / (nShown + 1);
    DDSURFACEDATA* acc = &g_sdSurface[ACCESSORY];
    DDBltFast(Back(), 0, 0, VIEW_W, 20, &g_sdSurface[STATUS_BAR], 0, 0, 1);
    const cHero* pHero = Hero();
    char buf[64];
    int32_t x = gap;
    for (int32_t i = 0; i < STATUS_ENTRIES; ++i) {
        const cStatusItem& s = items[size_t(i)];
        if (!s.m_bShow) continue;
        // The label: an icon or the text, then the value after it.
        int32_t vx = x;
        if (s.m_bIcon) {
            DDBltFast(Back(), x, 2, 16, 16, acc, 16 * i, 32, 1);
            vx += 16;
        }
        const std::string label = s.m_bIcon ? std::string() : s.m_strLabel;
        if (i == 2 || i == 3) {
            const int32_t v = pHero ? (i == 2 ? pHero->m_nHp : pHero->m_nSp) : 0;
            const int32_t m = pHero ? (i == 2 ? pHero->m_Def.m_nMaxHp : pHero->m_Def.m_nMaxSp) : 0;
            if (!s.m_bIcon) {
                DrawText1(x, 3, label);
                vx += 16 * CountChars(label.c_str());
            }
            const int sx = i == 2 ? 0 : 64;
            const int len = m != 0 ? int(int64_t(v) * 50 / m) : 0;
            DDBltFast(Back(), vx, 2, 50, 16, acc, sx, 128, 1);
            DDBltFast(Back(), vx, 2, len, 16, acc, sx, g_SystemData.IsGaugeLow(i, v, m) ? 160 : 144, 1);
            if (s.m_bShowNumber) {
                std::snprintf(buf, sizeof buf, "%d", v);
                g_Font[0].DrawText(Back(), vx, 6, buf);
            }
        } else {
            const int32_t v = i == 0 ? g_SaveData.m_nScore : i == 1 ? g_SaveData.m_nStageScore : g_SaveData.m_nLife;
            if (i == 4 && v == UNLIMITED_LIVES) std::snprintf(buf, sizeof buf, "-");
            else std::snprintf(buf, sizeof buf, "%d", v);
            DrawText1(vx, 3, label + buf);
        }
        x += width[i] + gap;
    }
}

void cStageScene::DrawTimer(int32_t bTimerSound) {
    if (cStageWorld::m_bTimerOff) return;
    const int32_t t = cStageWorld::m_nTimer;
    DDDrawNumber(Back(), 272, 24, 32, 32, &g_sdSurface[DIGITS], 0, 160, 1, t, 3, 0);
    const int32_t fps = SceneHost().m_nFps;
    if (t > 0 && t <= g_Stage.m_nTimeWarn && bTimerSound && EveryNth(2, uint32_t(fps))) Media().PlaySe(SE_TIME_WARNING);
}

int32_t cStageScene::CountAppearingBlocks() {
    int32_t n = 0;
    for (int32_t r = 0; r < g_Stage.m_nMapHeight; ++r) {
        for (int32_t c = 0; c < g_Stage.m_nMapWidth; ++c) {
            cMapCell* cell = CellAt(MAP_MARGIN + c, MAP_MARGIN + r);
            if (cell && cell->m_Block.m_sGraphicNo != 0 && ::EvalBlockCond(cell->m_Block, cell->m_bCondHeld)) ++n;
        }
    }
    return n;
}

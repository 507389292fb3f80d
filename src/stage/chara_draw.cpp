// Characters drawn for a frame: the picture of the animation, the running character effect
// through the handler of its kind (chara_effects.cpp), the mark above, and the defeat display of
// a dying character. The effect's own timing (value, counters, end) belongs to the effect
// record; a handler draws and then lets the record move on.
#include <cstdint>

#include "gamedata/effect_runtime.h"
#include "media/graphics/graphics.h"
#include "stage/chara_effects.h"
#include "stage/draw.h"
#include "stage/scene.h"
#include "world/chara.h"
#include "world/graphics.h"

DDSURFACEDATA* g_lpFxWork = nullptr;
DDSURFACEDATA* g_lpFxWorkLarge = nullptr;
DDSURFACEDATA* g_lpMarkSheet = nullptr;

using namespace charafx;

namespace {

constexpr int MARK_SHEET = 43;
constexpr int MARK_CELL = 32, MARK_ROWS = 15;  // cells run down columns of 15

void FillSource(const cChara& c, GRAPHICSOURCE& gs, int32_t nPattern) {
    const int32_t nOffset = c.GetAnimSetOffset(gs);
    SelectGraphicSource(gs, GRAPHIC_USE_CHARA, c.m_Def.m_cGraphicKind, c.m_nGraphicNo, nOffset, &c, nPattern);
}

}  // namespace

void SelectFxSurfaces() {
    const bool bVideo = VideoStretch();
    g_lpFxWork = &g_sdSurface[bVideo ? 68 : 69];
    g_lpFxWorkLarge = &g_sdSurface[lpDTCon ? 71 : 69];
    g_lpMarkSheet = &g_sdSurface[bVideo ? 43 : 44];
}

void DrawWithEffect(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze) {
    const int32_t nPattern = c.StepAnim(bFreeze);
    if (c.m_Def.m_bTransparent) {
        SkipCharaEffect(c, bFreeze);
        return;
    }
    c.UpdateScreenRect();
    SPRITEBOXDATA& sp = c.m_Sprite;
    if (c.m_bFixScreenX) {
        sp.left = c.m_nFixScreenX;
        sp.right = c.m_nFixScreenX + sp.m_nW - 1;
    }
    if (c.m_bFixScreenY) {
        sp.top = c.m_nFixScreenY;
        sp.bottom = c.m_nFixScreenY + sp.m_nH - 1;
    }
    GRAPHICSOURCE gs;
    FillSource(c, gs, nPattern);
    RunCharaEffect(c, dst, &gs, bFreeze, 1);
    DrawMark(c, dst);
}

int32_t DrawDefeat(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze) {
    GRAPHICSOURCE gs;
    FillSource(c, gs, 0);
    const bool bEffect = c.m_CharaEffect.m_nId != 0;
    if (c.m_nFaction != 0) {
        // A frozen frame does not end the display.
        if (!bEffect) return bFreeze ? 0 : 1;
        return RunCharaEffect(c, dst, &gs, bFreeze, 1);
    }
    if (bEffect) {
        RunCharaEffect(c, dst, &gs, bFreeze, 1);
        return 0;
    }
    if (bFreeze) return 0;
    // The hero's last picture stays a second after its defeat effect.
    return ++c.m_nDyingWork > SceneHost().m_nFps ? 1 : 0;
}

int32_t SkipCharaEffect(cChara& c, int32_t bFreeze) { return RunCharaEffect(c, nullptr, nullptr, bFreeze, 0); }

void BltSpriteToWork(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs) {
    const SPRITEBOXDATA& sp = c.m_Sprite;
    const cColorState st(gs);
    if (NeedsScaling(c, gs))
        DDBltState(work, 0, 0, sp.m_nW, sp.m_nH, Stretch(gs), gs.m_nSrcX, gs.m_nSrcY, gs.m_cImageScale * sp.m_nW0,
                   gs.m_cImageScale * sp.m_nH0, 0, st.Ptr());
    else
        DDBltFastState(work, 0, 0, sp.m_nW, sp.m_nH, FxSrc(gs), gs.m_nSrcX, gs.m_nSrcY, 0, st.Ptr());
}

void BltSpriteToWorkState(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs) {
    const cColorState st(gs);
    DDBltFastState(work, 0, 0, c.m_Sprite.m_nW, c.m_Sprite.m_nH, Disp(gs), gs.m_nSrcX, gs.m_nSrcY, 0, st.Ptr());
}

void DrawMark(cChara& c, DDSURFACEDATA* dst) {
    if (c.m_Def.m_bShowNumber != 1) return;
    const int n = c.m_Def.m_sNumber;
    const int sx = (n / MARK_ROWS) * MARK_CELL, sy = (n % MARK_ROWS) * MARK_CELL;
    const SPRITEBOXDATA& sp = c.m_Sprite;
    if (c.m_Def.m_cScale <= 1)
        DDBltFast(dst, sp.left, sp.top, MARK_CELL, MARK_CELL, &g_sdSurface[MARK_SHEET], sx, sy, 1);
    else
        DDBlt(dst, sp.left, sp.top, sp.m_nW, sp.m_nH, g_lpMarkSheet, sx, sy, sp.m_nW0, sp.m_nH0, 1);
}

// Characters drawn for a frame: the picture of the animation, the running character effect
// through the handler of its kind, the mark above, and the defeat display of a dying character.
// The effect's own timing (value, counters, end) belongs to the effect record; a handler draws
// and then lets the record move on.
#include <cstdint>

#include "gamedata/database.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/systemini.h"
#include "media/graphics/graphics.h"
#include "stage/draw.h"
#include "stage/scene.h"
#include "world/chara.h"
#include "world/graphics.h"

DDSURFACEDATA* g_lpFxWork = nullptr;
DDSURFACEDATA* g_lpFxWorkLarge = nullptr;
DDSURFACEDATA* g_lpMarkSheet = nullptr;

namespace {

constexpr int MARK_SHEET = 43;
constexpr int MARK_CELL = 32, MARK_ROWS = 15;  // cells run down columns of 15

// DirectDraw stretches from the display sheets themselves when System.ini asks for it.
bool VideoStretch() { return lpDDCon && g_SystemIni.m_nDDVideoStretch != 0; }

// The sheets of a graphic source by their use: plain drawing, the copy the software effects read,
// and the stretch source.
DDSURFACEDATA* Disp(const GRAPHICSOURCE& gs) { return gs.m_lpSurface; }
DDSURFACEDATA* FxSrc(const GRAPHICSOURCE& gs) { return gs.m_lpSecond; }
DDSURFACEDATA* Stretch(const GRAPHICSOURCE& gs) { return VideoStretch() ? gs.m_lpSurface : gs.m_lpSecond; }

// The colour pair of a source in the Direct3D colour variation, or null.
struct cColorState {
    int v[2] = {0, 0};
    const int* p = nullptr;
    explicit cColorState(const GRAPHICSOURCE& gs) {
        if (!gs.m_bColorState) return;
        v[0] = int(gs.m_dwColor);
        v[1] = gs.m_nColorOp;
        p = v;
    }
};

// The picture is drawn from a cell size other than its on-screen size.
bool NeedsScaling(const cChara& c, const GRAPHICSOURCE& gs) {
    const int s = c.m_Def.m_cScale;
    return gs.m_bOwnScale ? s != gs.m_cImageScale : s > 1;
}

// The plain picture at (x, y) in its on-screen size.
void DrawPlain(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE& gs, int x, int y, int key) {
    const SPRITEBOXDATA& sp = c.m_Sprite;
    const cColorState st(gs);
    if (NeedsScaling(c, gs))
        DDBltState(dst, x, y, sp.m_nW, sp.m_nH, Stretch(gs), gs.m_nSrcX, gs.m_nSrcY, gs.m_cImageScale * sp.m_nW0,
                   gs.m_cImageScale * sp.m_nH0, key, st.p);
    else
        DDBltFastState(dst, x, y, sp.m_nW, sp.m_nH, Disp(gs), gs.m_nSrcX, gs.m_nSrcY, key, st.p);
}

// A handler of a character-effect kind: draws into dst from gs when bDraw (dst and gs are null
// otherwise) and returns 1 when the effect has ended.
using FxProc = int32_t (*)(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw);

int32_t DrawFxNone(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t, int32_t bDraw) {
    if (bDraw) DrawPlain(c, dst, *gs, c.m_Sprite.left, c.m_Sprite.top, 1);
    return 0;
}

// The kinds whose transformations are not drawn yet show the plain picture while they run; then
// the effect's counters, toggle and value move on (not when frozen).
int32_t DrawFxPlain(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw) {
    DrawFxNone(c, dst, gs, bFreeze, bDraw);
    return c.m_CharaEffect.Run(bFreeze);
}

// Blink: the picture shows while the toggle is 1.
int32_t DrawFxBlink(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw) {
    DrawFxNone(c, dst, gs, bFreeze, bDraw && c.m_CharaEffect.m_nToggle == 1);
    return c.m_CharaEffect.Run(bFreeze);
}

// A kind the player does not know ends at once; the frame shows the plain picture.
int32_t DrawFxUnknown(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw) {
    DrawFxNone(c, dst, gs, bFreeze, bDraw);
    return 1;
}

struct cFxRow {
    int32_t nKind;
    const char* szName;
    FxProc pProc;
};
// By kind, in order.
constexpr cFxRow CHARA_EFFECT_PROCS[] = {
    {0, "none", DrawFxNone},         {1, "burst", DrawFxPlain},      {2, "split H", DrawFxPlain},
    {3, "split V", DrawFxPlain},     {4, "wave H", DrawFxPlain},     {5, "wave V", DrawFxPlain},
    {6, "blink", DrawFxBlink},       {7, "rotate A", DrawFxPlain},   {8, "rotate B", DrawFxPlain},
    {9, "rotate depth", DrawFxPlain}, {10, "circle", DrawFxPlain},   {11, "zoom", DrawFxPlain},
    {12, "lens", DrawFxPlain},       {13, "colour", DrawFxPlain},    {14, "half", DrawFxPlain},
    {15, "mosaic", DrawFxPlain},     {16, "blur", DrawFxPlain},
};
constexpr int32_t CHARA_EFFECT_KINDS = int32_t(sizeof CHARA_EFFECT_PROCS / sizeof CHARA_EFFECT_PROCS[0]);
static_assert(CHARA_EFFECT_KINDS == 17);

// The handler of the running effect: its kind from the database's character-effect table as
// read from the file (an id outside the table counts as a kind the player does not know).
FxProc HandlerOf(const cCharaEffect& e) {
    const cVec<cCharaEffectData>& t = g_Database.m_vCharaEffect;
    if (!t.InRange(e.m_nId)) return e.m_nId == 0 ? DrawFxNone : DrawFxUnknown;
    const int32_t k = t[size_t(e.m_nId)].m_nKind;
    return k >= 0 && k < CHARA_EFFECT_KINDS ? CHARA_EFFECT_PROCS[k].pProc : DrawFxUnknown;
}

// Runs the running effect's handler; an ended effect leaves the character (id 0). Its result.
int32_t RunHandler(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw) {
    const int32_t r = HandlerOf(c.m_CharaEffect)(c, dst, gs, bFreeze, bDraw);
    if (r == 1) c.m_CharaEffect.m_nId = 0;
    return r;
}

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
    RunHandler(c, dst, &gs, bFreeze, 1);
    DrawMark(c, dst);
}

int32_t DrawDefeat(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze) {
    GRAPHICSOURCE gs;
    FillSource(c, gs, 0);
    const bool bEffect = c.m_CharaEffect.m_nId != 0;
    if (c.m_nFaction != 0) {
        // A frozen frame does not end the display.
        if (!bEffect) return bFreeze ? 0 : 1;
        return RunHandler(c, dst, &gs, bFreeze, 1);
    }
    if (bEffect) {
        RunHandler(c, dst, &gs, bFreeze, 1);
        return 0;
    }
    if (bFreeze) return 0;
    // The hero's last picture stays a second after its defeat effect.
    return ++c.m_nDyingWork > SceneHost().m_nFps ? 1 : 0;
}

int32_t SkipCharaEffect(cChara& c, int32_t bFreeze) { return RunHandler(c, nullptr, nullptr, bFreeze, 0); }

void BltSpriteToWork(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs) {
    const SPRITEBOXDATA& sp = c.m_Sprite;
    const cColorState st(gs);
    if (NeedsScaling(c, gs))
        DDBltState(work, 0, 0, sp.m_nW, sp.m_nH, Stretch(gs), gs.m_nSrcX, gs.m_nSrcY, gs.m_cImageScale * sp.m_nW0,
                   gs.m_cImageScale * sp.m_nH0, 0, st.p);
    else
        DDBltFastState(work, 0, 0, sp.m_nW, sp.m_nH, FxSrc(gs), gs.m_nSrcX, gs.m_nSrcY, 0, st.p);
}

void BltSpriteToWorkState(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs) {
    const cColorState st(gs);
    DDBltFastState(work, 0, 0, c.m_Sprite.m_nW, c.m_Sprite.m_nH, Disp(gs), gs.m_nSrcX, gs.m_nSrcY, 0, st.p);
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

// The drawn character effects: one handler per kind turns the running effect's state into a
// picture through the graphics wrapper's effect routines. Each handler draws the character's
// frame one of three ways: into the sorted Direct3D batch, through plain Direct3D, or with
// DirectDraw. The work surfaces are shared by all characters: a handler writes one and reads
// it back before the next character is drawn.
#include "stage/chara_effects.h"

#include <algorithm>
#include <cstdlib>

#include "gamedata/database.h"
#include "gamedata/effect_params.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "stage/draw.h"
#include "world/chara.h"
#include "world/units.h"

namespace charafx {

bool VideoStretch() { return lpDDCon && g_SystemIni.m_nDDVideoStretch != 0; }

bool NeedsScaling(const cChara& c, const GRAPHICSOURCE& gs) {
    const int s = c.m_Def.m_cScale;
    return gs.m_bOwnScale ? s != gs.m_cImageScale : s > 1;
}

void DrawPlain(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE& gs) {
    const SPRITEBOXDATA& sp = c.m_Sprite;
    const cColorState st(gs);
    if (NeedsScaling(c, gs))
        DDBltState(dst, sp.left, sp.top, sp.m_nW, sp.m_nH, Stretch(gs), gs.m_nSrcX, gs.m_nSrcY,
                   gs.m_cImageScale * sp.m_nW0, gs.m_cImageScale * sp.m_nH0, 1, st.Ptr());
    else
        DDBltFastState(dst, sp.left, sp.top, sp.m_nW, sp.m_nH, Disp(gs), gs.m_nSrcX, gs.m_nSrcY, 1, st.Ptr());
}

}  // namespace charafx

namespace {

using namespace charafx;

constexpr double SQRT2 = 1.4142135623730951;
// Work surfaces the handlers use by number: 640 x 480 twice (69 is the system-memory copy
// under DirectDraw and the same texture as 68 under Direct3D) and a 1024 x 1024 render target.
constexpr int FX_WORK_VIDEO = 68, FX_WORK_SYSTEM = 69, FX_WORK_TARGET = 70;
constexpr int KEY = 1, NO_KEY = 0;
constexpr int BLUR_TINT = 31;  // palette colour that stands in for a blur at 8 bits

DDSURFACEDATA* Surface(int n) { return &g_sdSurface[n]; }

// How the stage frame is drawn.
enum class Route : int8_t {
    BATCHED_D3D,  // Direct3D through the sorted draw batch
    PLAIN_D3D,    // Direct3D without it
    DIRECTDRAW,
};

Route CurrentRoute() {
    if (!lpDTCon) return Route::DIRECTDRAW;
    return g_SystemData.m_bLegacy855 ? Route::PLAIN_D3D : Route::BATCHED_D3D;
}

// Plain Direct3D onto the virtual back buffer (a screen effect draws the frame afterwards).
bool VirtualBack() { return lpDTCon && lpDTCon->bVirtualBack; }

// Products of a value and the scale as ints, truncated; far-off values stop at the int range.
int Trunc(double v) { return ClampToInt(v); }
int Mul(int a, int b) { return ClampToInt(double(a) * double(b)); }

// The colour pair set on the device for the calls of a scope (when the source has one and bOn).
class cColorPairAround {
public:
    explicit cColorPairAround(const GRAPHICSOURCE& gs, bool bOn = true) : m_bOn(bOn && gs.m_bColorState) {
        if (!m_bOn) return;
        DDSetDrawColor(gs.m_dwColor);
        DDSetColorOp(DWORD(gs.m_nColorOp));
    }
    ~cColorPairAround() {
        if (!m_bOn) return;
        DDResetDrawColor();
        DDResetColorOp();
    }
    cColorPairAround(const cColorPairAround&) = delete;
    cColorPairAround& operator=(const cColorPairAround&) = delete;

private:
    bool m_bOn;
};

// The open draw batch stands aside while a work surface is drawn and read back, so that the
// queued draws keep their order.
class cBatchPause {
public:
    explicit cBatchPause(bool bOn = true) : m_bOn(bOn) {
        if (m_bOn) DDPauseBatch();
    }
    ~cBatchPause() {
        if (m_bOn) DDResumeBatch();
    }
    cBatchPause(const cBatchPause&) = delete;
    cBatchPause& operator=(const cBatchPause&) = delete;

private:
    bool m_bOn;
};

const int32_t kNoParams[EFFECT_PARAMS] = {};

// One character's frame as a handler sees it: the screen rectangle (x, y, w, h), the effect's
// value v and parameters p, the display scale s and the picture's size at its own scale.
struct cFx {
    cChara& c;
    DDSURFACEDATA* dst;
    const GRAPHICSOURCE& gs;
    int32_t nKind;
    const int32_t* p;
    int x, y, w, h;
    int s;
    int sw, sh;
    double v;
    bool bScaled;
    Route route;
    cColorState st;

    cFx(cChara& chara, DDSURFACEDATA* target, const GRAPHICSOURCE& source, int32_t kind, const int32_t* params)
        : c(chara), dst(target), gs(source), nKind(kind), p(params), x(chara.m_Sprite.left), y(chara.m_Sprite.top),
          w(chara.m_Sprite.m_nW), h(chara.m_Sprite.m_nH), s(chara.m_Def.m_cScale),
          sw(source.m_cImageScale * chara.m_Sprite.m_nW0), sh(source.m_cImageScale * chara.m_Sprite.m_nH0),
          v(chara.m_CharaEffect.m_dValue), bScaled(NeedsScaling(chara, source)), route(CurrentRoute()), st(source) {}

    int SrcX() const { return gs.m_nSrcX; }
    int SrcY() const { return gs.m_nSrcY; }
    int HalfW() const { return w >> 1; }
    int HalfH() const { return h >> 1; }
    // The picture into a work surface at (0, 0) in its on-screen size.
    void ToWork(DDSURFACEDATA* work) { BltSpriteToWork(c, work, gs); }
    void ToWorkState(DDSURFACEDATA* work) { BltSpriteToWorkState(c, work, gs); }
    // The parameter n (0 the running time) raised to its minimum.
    int32_t ParamAtLeastMin(int32_t n) const { return AtLeastMin(CharaEffectParamDesc(nKind, n), p[n]); }
    // The value truncated and held inside the range of its start and end (P2 and P3).
    int ValueInRange() const {
        const cParamDesc& d = CharaEffectParamDesc(nKind, 1);
        return std::clamp<int>(Trunc(v), d.m_sMin, d.m_sMax);
    }
    // The parameter n held inside its descriptor's range.
    int32_t ParamInRange(int32_t n) const {
        const cParamDesc& d = CharaEffectParamDesc(nKind, n);
        return std::clamp<int32_t>(p[n], d.m_sMin, d.m_sMax);
    }
};

// Kind 0: the plain picture.
void DrawFxNone(cFx& f) { DrawPlain(f.c, f.dst, f.gs); }

// The four quarters pushed apart by the value.
void DrawFxBurst(cFx& f) {
    if (!f.bScaled) {
        cColorPairAround pair(f.gs);
        DDBltSplit4(f.dst, f.x, f.y, f.w, f.h, Disp(f.gs), f.SrcX(), f.SrcY(), Trunc(f.v), KEY);
        return;
    }
    const bool bBatched = f.route == Route::BATCHED_D3D;
    cColorPairAround pair(f.gs, bBatched);
    cBatchPause pause(bBatched);
    f.ToWork(g_lpFxWork);
    DDBltSplit4(f.dst, f.x, f.y, f.w, f.h, g_lpFxWork, 0, 0, Trunc(f.s * f.v), KEY);
}

// Strips of the picture height over the strip count (never below its minimum), alternately
// pushed back and forth by the value, in rows (0) or columns (1).
void DrawFxSplit(cFx& f, int bVertical) {
    const int32_t n = f.ParamAtLeastMin(3);
    const int t = f.h / n + (f.h % n > 0 ? 1 : 0);
    if (!f.bScaled) {
        cColorPairAround pair(f.gs);
        DDBltInterlace(f.dst, f.x, f.y, f.w, f.h, t, Trunc(f.v), Disp(f.gs), f.SrcX(), f.SrcY(), KEY, bVertical);
        return;
    }
    cBatchPause pause;
    f.ToWork(g_lpFxWork);
    DDBltInterlace(f.dst, f.x, f.y, f.w, f.h, t, Trunc(f.s * f.v), g_lpFxWork, 0, 0, KEY, bVertical);
}
void DrawFxSplitH(cFx& f) { DrawFxSplit(f, 0); }
void DrawFxSplitV(cFx& f) { DrawFxSplit(f, 1); }

// A sine wave of P3 waves, amplitude the value, strips of P4 pixels, phase the counter; it
// lands on the back buffer.
void DrawFxWave(cFx& f, int bVertical) {
    const double phase = f.c.m_CharaEffect.m_nCounter;
    if (!f.bScaled) {
        cColorPairAround pair(f.gs);
        DDBltWave(&g_sdBackBuffer, f.x, f.y, f.w, f.h, f.p[3], f.v, phase, f.p[4], Disp(f.gs), f.SrcX(), f.SrcY(), KEY,
                  bVertical);
        return;
    }
    cBatchPause pause;
    f.ToWork(g_lpFxWork);
    DDBltWave(&g_sdBackBuffer, f.x, f.y, f.w, f.h, f.p[3], f.s * f.v, phase, Mul(f.s, f.p[4]), g_lpFxWork, 0, 0, KEY,
              bVertical);
}
void DrawFxWaveH(cFx& f) { DrawFxWave(f, 0); }
void DrawFxWaveV(cFx& f) { DrawFxWave(f, 1); }

// Shown while the toggle is 1; it starts at 0, hidden.
void DrawFxBlink(cFx& f) {
    if (f.c.m_CharaEffect.m_nToggle == 1) DrawFxNone(f);
}

// src at (sx, sy) turned by the value in degrees about its centre onto the screen rectangle.
void RotateOnto(cFx& f, DDSURFACEDATA* src, int sx, int sy) {
    DDBltRotate(f.dst, f.x + f.HalfW(), f.y + f.HalfH(), f.w, f.h, f.HalfW(), f.HalfH(), Trunc(f.v), src, sx, sy, KEY);
}

// Rotation B stretches the picture first and then turns it.
void DrawFxRotateB(cFx& f) {
    if (!f.bScaled) {
        cColorPairAround pair(f.gs, lpDTCon != nullptr);
        RotateOnto(f, FxSrc(f.gs), f.SrcX(), f.SrcY());
        return;
    }
    DDSURFACEDATA* work = Surface(lpDTCon ? FX_WORK_VIDEO : FX_WORK_SYSTEM);
    cBatchPause pause(lpDTCon != nullptr);
    f.ToWork(work);
    RotateOnto(f, work, 0, 0);
}

// Rotation A under DirectDraw turns a scaled picture at its own size and then stretches it;
// Direct3D draws it as rotation B.
void DrawFxRotateA(cFx& f) {
    if (lpDTCon || !f.bScaled) {
        DrawFxRotateB(f);
        return;
    }
    const int S = Trunc(f.sw * SQRT2), D = Trunc(f.w * SQRT2);
    DDFillRectPal(g_lpFxWork, 0, 0, S, S, 0);
    DDBltRotate(g_lpFxWork, S >> 1, S >> 1, f.sw, f.sh, f.sw >> 1, f.sh >> 1, Trunc(f.v), FxSrc(f.gs), f.SrcX(),
                f.SrcY(), NO_KEY);
    DDBlt(f.dst, f.x + f.HalfW() - (D >> 1), f.y + f.HalfH() - (D >> 1), D, D, g_lpFxWork, 0, 0, S, S, KEY);
}

// The picture narrows to a line and widens again, the opposite facing as its back side.
void DrawFxRotateDepth(cFx& f) {
    cColorPairAround pair(f.gs);
    DDBltFlip(f.dst, f.x, f.y, f.w, f.h, Stretch(f.gs), f.SrcX(), f.SrcY(), StretchBack(f.gs), f.SrcX(), f.SrcY(), f.sw,
              f.sh, KEY, Trunc(f.v), 0);
}

// The picture cut to a circle of the value's radius, in rows of P3.
void DrawFxCircle(cFx& f) {
    const int cx = f.x + f.HalfW(), cy = f.y + f.HalfH();
    if (f.route == Route::DIRECTDRAW && !f.bScaled) {
        DDBltCircle(f.dst, cx, cy, f.HalfW(), f.HalfH(), Trunc(f.v), f.p[3], Disp(f.gs), f.SrcX() + f.HalfW(),
                    f.SrcY() + f.HalfH(), KEY);
        return;
    }
    cBatchPause pause;
    f.ToWork(g_lpFxWork);
    DDBltCircle(f.dst, cx, cy, f.HalfW(), f.HalfH(), Trunc(f.s * f.v), Mul(f.s, f.p[3]), g_lpFxWork, f.HalfW(),
                f.HalfH(), KEY);
}

// Stretched about its centre: the value is the width a 32-pixel picture takes.
void DrawFxZoom(cFx& f) {
    if (!f.bScaled) {
        const int g = Trunc(f.v - 32);
        cColorPairAround pair(f.gs);
        DDBlt(f.dst, f.x - (g >> 1), f.y - (g >> 1), f.w + g, f.h + g, FxSrc(f.gs), f.SrcX(), f.SrcY(), f.w, f.h, KEY);
        return;
    }
    const int g = Trunc((f.v - 32) * f.s) >> 1;  // half the scaled growth, as the original has it
    cBatchPause pause;
    f.ToWork(g_lpFxWork);
    DDBlt(f.dst, f.x - (g >> 1), f.y - (g >> 1), f.w + g, f.h + g, g_lpFxWork, 0, 0, f.w, f.h, KEY);
}

// A lens of strength the value about a centre moved by (P3, P4) off the picture's centre. The
// offsets stay in their range: the lens visits every pixel of its square.
void DrawFxLens(cFx& f) {
    const int dx = Mul(f.ParamInRange(3), f.s), dy = Mul(f.ParamInRange(4), f.s), d = Trunc(f.v);
    const int m = std::max(std::abs(dx), std::abs(dy));
    const int R = Trunc((f.HalfW() + m) * SQRT2);
    const int cx = f.x + f.HalfW() + dx, cy = f.y + f.HalfH() + dy;  // on the target
    const int scx = f.HalfW() + dx, scy = f.HalfH() + dy;            // in the work surface
    DDSURFACEDATA* large = g_lpFxWorkLarge;
    if (f.route == Route::BATCHED_D3D) {
        DDFillRectPal(large, 0, 0, 4 * R, 4 * R, 0);
        f.ToWork(large);
        DDBltRadial(f.dst, cx, cy, R, Mul(f.s, d), large, scx, scy, KEY, 0, f.st.Ptr());
        return;
    }
    const int n = f.route == Route::PLAIN_D3D || g_nBpp == 16 ? 4 * R : 2 * R;
    DDFillRectPal(large, 0, 0, n, n, 0);
    int a = d;
    if (f.bScaled) {
        f.ToWork(large);
        a = Mul(f.s, d);
    } else {
        cColorPairAround pair(f.gs);
        DDBltFast(large, 0, 0, f.w, f.h, Disp(f.gs), f.SrcX(), f.SrcY(), NO_KEY);
    }
    if (f.route == Route::DIRECTDRAW || (!f.gs.m_bColorState && !VirtualBack())) {
        DDBltRadial(f.dst, cx, cy, R, a, large, scx, scy, KEY, 0, nullptr);
        return;
    }
    // Through surface 70: the lens at its centre, then the square onto the target.
    DDSURFACEDATA* square = Surface(FX_WORK_TARGET);
    DDFillRectPal(square, 0, 0, 4 * R, 4 * R, 0);
    const int mode = f.gs.m_bColorState || (g_nDDWindowMode == 1 && g_nBpp == 32) ? 1 : 0;
    DDBltRadial(square, R, R, R, a, large, scx, scy, KEY, mode, nullptr);
    const int ox = cx - R, oy = cy - R;
    if (f.gs.m_bColorState)
        DDBltFastState(f.dst, ox, oy, 2 * R, 2 * R, square, 0, 0, KEY, f.st.Ptr());
    else
        DDBltFast(f.dst, ox, oy, 2 * R, 2 * R, square, 0, 0, KEY);
}

// src at (sx, sy) tinted toward palette colour `colour` by `level` onto the screen rectangle.
void TintOnto(cFx& f, DDSURFACEDATA* src, int sx, int sy, int colour, int level, const int* state) {
    DDBltAlpha(f.dst, f.x, f.y, f.w, f.h, src, sx, sy, KEY, g_palDisplay, g_byBlendTable, colour, level, state);
}

// Blended toward palette colour P3 by the value (1 to 4; a degree outside would index past the
// blend levels).
void DrawFxColor(cFx& f) {
    const int colour = uint8_t(f.p[3]), level = f.ValueInRange();
    DDSURFACEDATA* work = Surface(FX_WORK_SYSTEM);
    if (f.route == Route::BATCHED_D3D) {
        DDFillRectPal(g_lpFxWorkLarge, 0, 0, f.w, f.h, 0);
        f.ToWork(g_lpFxWorkLarge);
        TintOnto(f, g_lpFxWorkLarge, 0, 0, colour, level, f.st.Ptr());
    } else if (f.bScaled) {
        f.ToWork(work);
        TintOnto(f, work, 0, 0, colour, level, nullptr);
    } else if (f.gs.m_bColorState) {
        f.ToWorkState(work);
        TintOnto(f, work, 0, 0, colour, level, nullptr);
    } else {
        TintOnto(f, FxSrc(f.gs), f.SrcX(), f.SrcY(), colour, level, nullptr);
    }
}

// Half and half with what lies behind, while the toggle is 0.
void DrawFxHalf(cFx& f) {
    if (f.c.m_CharaEffect.m_nToggle != 0) return;
    DDSURFACEDATA* work = Surface(FX_WORK_SYSTEM);
    const bool bBatched = f.route == Route::BATCHED_D3D;
    cBatchPause pause(bBatched);
    DDSURFACEDATA* src = work;
    int sx = 0, sy = 0;
    if (bBatched) {
        DDFillRectPal(work, 0, 0, f.w, f.h, 0);
        f.ToWork(work);
    } else if (f.bScaled) {
        f.ToWork(work);
    } else if (lpDTCon && f.gs.m_bColorState) {
        f.ToWorkState(work);
    } else {
        src = FxSrc(f.gs), sx = f.SrcX(), sy = f.SrcY();
    }
    DDBltBlendHalf(f.dst, f.x, f.y, f.w, f.h, src, sx, sy, KEY, g_byBlendTable);
}

// Plain Direct3D's detour for an effect that cannot carry the colour pair or draw onto the
// virtual back buffer: draw(surface 70) puts the effect at (0, 0) of the cleared surface,
// which then goes onto the screen rectangle, with the colour pair when the source has one.
template <class Draw>
void ThroughTarget(cFx& f, Draw draw) {
    DDSURFACEDATA* square = Surface(FX_WORK_TARGET);
    DDFillRectPal(square, 0, 0, 2 * f.w, 2 * f.h, 0);
    draw(square);
    if (f.gs.m_bColorState)
        DDBltFastState(f.dst, f.x, f.y, f.w, f.h, square, 0, 0, KEY, f.st.Ptr());
    else
        DDBltFast(f.dst, f.x, f.y, f.w, f.h, square, 0, 0, KEY);
}

// Cells of the value's size.
void DrawFxMosaic(cFx& f) {
    const int n = Trunc(f.v);
    DDSURFACEDATA* large = g_lpFxWorkLarge;
    auto mosaic = [&](DDSURFACEDATA* to, int tx, int ty, DDSURFACEDATA* src, int sx, int sy, const int* state) {
        DDMosaic(to, tx, ty, f.w, f.h, n, src, sx, sy, KEY, state);
    };
    switch (f.route) {
    case Route::BATCHED_D3D:
        f.ToWork(large);
        mosaic(f.dst, f.x, f.y, large, 0, 0, f.st.Ptr());
        break;
    case Route::DIRECTDRAW:
        if (!f.bScaled) {
            mosaic(f.dst, f.x, f.y, FxSrc(f.gs), f.SrcX(), f.SrcY(), nullptr);
            break;
        }
        f.ToWork(large);
        mosaic(f.dst, f.x, f.y, large, 0, 0, nullptr);
        break;
    case Route::PLAIN_D3D:
        if (f.bScaled)
            f.ToWork(large);
        else
            f.ToWorkState(large);
        if (!f.bScaled || f.gs.m_bColorState || VirtualBack())
            ThroughTarget(f, [&](DDSURFACEDATA* square) { mosaic(square, 0, 0, large, 0, 0, nullptr); });
        else
            mosaic(f.dst, f.x, f.y, large, 0, 0, nullptr);
        break;
    }
}

// A box blur of the value's strength on both axes; at 8 bits a tint toward colour 31 instead.
void DrawFxBlur(cFx& f) {
    const int r = Trunc(f.v);
    DDSURFACEDATA* large = g_lpFxWorkLarge;
    auto blur = [&](DDSURFACEDATA* to, int tx, int ty, DDSURFACEDATA* src, int sx, int sy, const int* state) {
        DDBlur(to, tx, ty, f.w, f.h, r, r, src, sx, sy, KEY, state);
    };
    auto blurThroughTarget = [&] {
        ThroughTarget(f, [&](DDSURFACEDATA* square) { blur(square, 0, 0, large, 0, 0, nullptr); });
    };
    if (f.route == Route::BATCHED_D3D) {
        f.ToWork(large);
        blur(f.dst, f.x, f.y, large, 0, 0, f.st.Ptr());
    } else if (f.bScaled) {
        f.ToWork(large);
        if (g_nBpp == 8)
            TintOnto(f, large, 0, 0, BLUR_TINT, f.ValueInRange(), nullptr);
        else if (lpDTCon && (f.gs.m_bColorState || VirtualBack()))
            blurThroughTarget();
        else
            blur(f.dst, f.x, f.y, large, 0, 0, nullptr);
    } else if (g_nBpp == 8) {
        TintOnto(f, FxSrc(f.gs), f.SrcX(), f.SrcY(), BLUR_TINT, f.ValueInRange(), nullptr);
    } else if (!lpDTCon) {
        blur(f.dst, f.x, f.y, FxSrc(f.gs), f.SrcX(), f.SrcY(), nullptr);
    } else {
        f.ToWorkState(large);
        blurThroughTarget();
    }
}

struct cFxRow {
    int32_t nKind;
    const char* szName;
    void (*Draw)(cFx& f);
};
// By kind, in order.
constexpr cFxRow CHARA_EFFECT_PROCS[] = {
    {0, "none", DrawFxNone},
    {1, "burst", DrawFxBurst},
    {2, "split H", DrawFxSplitH},
    {3, "split V", DrawFxSplitV},
    {4, "wave H", DrawFxWaveH},
    {5, "wave V", DrawFxWaveV},
    {6, "blink", DrawFxBlink},
    {7, "rotate A", DrawFxRotateA},
    {8, "rotate B", DrawFxRotateB},
    {9, "rotate depth", DrawFxRotateDepth},
    {10, "circle", DrawFxCircle},
    {11, "zoom", DrawFxZoom},
    {12, "lens", DrawFxLens},
    {13, "colour", DrawFxColor},
    {14, "half", DrawFxHalf},
    {15, "mosaic", DrawFxMosaic},
    {16, "blur", DrawFxBlur},
};
static_assert(sizeof CHARA_EFFECT_PROCS / sizeof CHARA_EFFECT_PROCS[0] == CHARA_EFFECT_KINDS);

// The row of the running effect: its kind from the database's character-effect table as read
// from the file; null for an id outside the table or a kind the player does not know.
const cFxRow* RowOf(const cCharaEffect& e, const int32_t** pParams) {
    *pParams = e.m_lpDef ? e.m_lpDef->m_nParam : kNoParams;
    const cVec<cCharaEffectData>& t = g_Database.m_vCharaEffect;
    if (!t.InRange(e.m_nId)) return e.m_nId == 0 ? &CHARA_EFFECT_PROCS[0] : nullptr;
    const cCharaEffectData& def = t[size_t(e.m_nId)];
    if (!e.m_lpDef) *pParams = def.m_nParam;
    const int32_t k = def.m_nKind;
    return k >= 0 && k < CHARA_EFFECT_KINDS ? &CHARA_EFFECT_PROCS[k] : nullptr;
}

}  // namespace

namespace charafx {

int32_t RunCharaEffect(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw) {
    const int32_t* p = nullptr;
    const cFxRow* row = RowOf(c.m_CharaEffect, &p);
    if (bDraw && gs) {
        cFx f(c, dst, *gs, row ? row->nKind : 0, p);
        (row ? row->Draw : DrawFxNone)(f);
    }
    int32_t r = 1;
    if (row) r = row->nKind == 0 ? 0 : c.m_CharaEffect.Run(bFreeze);
    if (r == 1) c.m_CharaEffect.m_nId = 0;
    return r;
}

}  // namespace charafx

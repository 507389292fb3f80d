// The running screen effect drawn over the finished stage picture: each kind copies the screen
// into a work surface and draws it back transformed, then moves the effect on by one frame. The
// status bar and the timer come after, so they are never transformed. While an effect runs the
// frame lands in the virtual back buffer (Direct3D), which the present copies out.
#include "gamedata/effect_params.h"
#include "gamedata/effect_runtime.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "stage/screen_effects.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/hero.h"
#include "world/scroll.h"

namespace {

constexpr int WORK_A = 68, WORK_B = 69;  // 640 x 480 work surfaces
constexpr int BACK_FILL = 16;            // palette colour of the uncovered screen
constexpr int KEY_OFF = 0, KEY_ON = 1;
constexpr int SCREEN_CX = VIEW_W / 2, SCREEN_CY = VIEW_H / 2;
constexpr double SQRT2 = 1.4142135623730951;
constexpr double PER_WIDTH = 0.0015625;  // 1 / 640: a zoom value of 640 is the normal size

// Parameter slots (P1 is slot 0).
enum : int { P1, P2, P3, P4, P5 };

DDSURFACEDATA* Back() { return &g_sdBackBuffer; }
DDSURFACEDATA* Work(int n) { return &g_sdSurface[n]; }

}  // namespace

int32_t ScreenStripSize(int32_t nExtent, int32_t n) { return nExtent / n + (nExtent % n != 0 ? 1 : 0); }

int32_t ScreenEffectCount(const cScreenEffect& e, int32_t n) {
    return AtLeastMin(ScrEffectParamDesc(e.Kind(), n), e.m_lpDef ? e.m_lpDef->m_nParam[n] : 0);
}

int32_t ScreenFarEdge(int32_t c, int32_t nExtent) { return c >= nExtent / 2 ? c : nExtent - c; }

void ScreenEffectCentre(int32_t& cx, int32_t& cy) {
    cx = SCREEN_CX;
    cy = SCREEN_CY;
    if (g_vecHero.empty()) return;
    const SPRITEBOXDATA& rc = g_vecHero[0].m_Sprite;
    cx = rc.left + (rc.m_nW >> 1);
    cy = rc.top + (rc.m_nH >> 1);
}

int32_t ZoomSourceOrigin(int32_t c, double w, int32_t nExtent) {
    int32_t v = int32_t(c - w * 0.5);
    if (v + int32_t(w) >= nExtent) v = int32_t(nExtent - w);
    else if (v < 0) v = 0;
    return v;
}

int32_t ScreenLensRadius(int32_t cx, int32_t cy) {
    const int32_t dx = ScreenFarEdge(cx, VIEW_W), dy = ScreenFarEdge(cy, VIEW_H);
    return int32_t((dx > dy ? dx : dy) * SQRT2);
}

namespace {

// An offset parameter kept inside the editor's range: a lens centre far off the screen would
// make a radius of millions of pixels to walk through.
int32_t Offset(const cScreenEffect& e, int32_t n) {
    const cParamDesc& d = ScrEffectParamDesc(e.Kind(), n);
    const int32_t v = e.m_lpDef ? e.m_lpDef->m_nParam[n] : 0;
    return v < d.m_sMin ? d.m_sMin : v > d.m_sMax ? d.m_sMax : v;
}

// One frame of a kind in the common shape: the screen into the work surface, the screen
// filled with colour 16 (unless bFill is 0), the drawing from the work surface without the
// alpha operation, then the frame's step. The drawing sees the values before the step.
template <class Draw>
int32_t WorkFrame(cScreenEffect& e, int32_t bStill, DDSURFACEDATA* work, bool bFill, Draw draw) {
    DDBltFast(work, 0, 0, VIEW_W, VIEW_H, Back(), 0, 0, KEY_OFF);
    if (bFill) DDFillRectPal(Back(), 0, 0, VIEW_W, VIEW_H, BACK_FILL);
    DDSetAlphaOp(D3DTOP_DISABLE);
    draw(work);
    DDResetAlphaOp();
    return e.Run(bStill);
}

int32_t Split(cScreenEffect& e, int32_t bStill, int32_t bVertical) {
    // Horizontal strips split the height, vertical ones the width.
    const int nSize = ScreenStripSize(bVertical ? VIEW_W : VIEW_H, ScreenEffectCount(e, P4));
    return WorkFrame(e, bStill, Work(WORK_A), true, [&](DDSURFACEDATA* w) {
        DDBltInterlace(Back(), 0, 0, VIEW_W, VIEW_H, nSize, int(e.m_dValue), w, 0, 0, KEY_OFF, bVertical);
    });
}

int32_t Wave(cScreenEffect& e, int32_t bStill, int32_t bVertical) {
    return WorkFrame(e, bStill, Work(WORK_A), true, [&](DDSURFACEDATA* w) {
        DDBltWave(Back(), 0, 0, VIEW_W, VIEW_H, ScreenEffectCount(e, P4), e.m_dValue, e.m_nWork1, ScreenEffectCount(e, P5), w, 0, 0,
                  KEY_OFF, bVertical);
    });
}

}  // namespace

void LeaveVirtualBackBuffer() {
    if (lpDTCon && lpDTCon->bVirtualBack) DDSetVirtualBackBuffer(0);
}

int32_t cStageScene::ScrEffectNone(int32_t) {
    LeaveVirtualBackBuffer();
    return 0;
}

int32_t cStageScene::ScrEffectMove(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    return WorkFrame(e, bStill, Work(WORK_A), true,
                     [&](DDSURFACEDATA* w) { DDBltFast(Back(), e.m_nWork1, e.m_nWork2, VIEW_W, VIEW_H, w, 0, 0, KEY_OFF); });
}

int32_t cStageScene::ScrEffectShakeX(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    const double x = e.m_dValue2;
    return WorkFrame(e, bStill, Work(WORK_A), false, [&](DDSURFACEDATA* w) {
        // Only the band the shifted picture leaves open is filled.
        if (x > 0) DDFillRectPal(Back(), 0, 0, int(x + 1), VIEW_H, BACK_FILL);
        else if (x < 0) DDFillRectPal(Back(), int(x + VIEW_W), 0, int(1 - x), VIEW_H, BACK_FILL);
        DDBltFast(Back(), int(x), 0, VIEW_W, VIEW_H, w, 0, 0, KEY_OFF);
    });
}

int32_t cStageScene::ScrEffectShakeY(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    return WorkFrame(e, bStill, Work(WORK_A), true,
                     [&](DDSURFACEDATA* w) { DDBltFast(Back(), 0, int(e.m_dValue2), VIEW_W, VIEW_H, w, 0, 0, KEY_OFF); });
}

int32_t cStageScene::ScrEffectSplitX(int32_t bStill) { return Split(m_ScreenEffect, bStill, 0); }
int32_t cStageScene::ScrEffectSplitY(int32_t bStill) { return Split(m_ScreenEffect, bStill, 1); }
int32_t cStageScene::ScrEffectWaveX(int32_t bStill) { return Wave(m_ScreenEffect, bStill, 0); }
int32_t cStageScene::ScrEffectWaveY(int32_t bStill) { return Wave(m_ScreenEffect, bStill, 1); }

int32_t cStageScene::ScrEffectBlink(int32_t bStill) {
    // Hidden: the background layers over the picture, so only they and the front layers show.
    if (m_ScreenEffect.m_nWork2 == 0) {
        DrawBackgrounds(0);
        DrawBackgrounds(1);
    }
    return m_ScreenEffect.Run(bStill);
}

int32_t cStageScene::ScrEffectRotate(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    return WorkFrame(e, bStill, Work(WORK_B), true, [&](DDSURFACEDATA* w) {
        DDBltRotate(Back(), SCREEN_CX, SCREEN_CY, VIEW_W, VIEW_H, SCREEN_CX, SCREEN_CY, int(e.m_dValue), w, 0, 0, KEY_OFF);
    });
}

int32_t cStageScene::ScrEffectCircle(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    int32_t cx, cy;
    ScreenEffectCentre(cx, cy);
    return WorkFrame(e, bStill, Work(WORK_A), true, [&](DDSURFACEDATA* w) {
        DDBltCircle(Back(), cx, cy, ScreenFarEdge(cx, VIEW_W), ScreenFarEdge(cy, VIEW_H), int(e.m_dValue), ScreenEffectCount(e, P4), w,
                    cx, cy, KEY_OFF);
    });
}

int32_t cStageScene::ScrEffectZoom(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    const double s = e.m_dValue * PER_WIDTH;
    DDSURFACEDATA* work = g_lpFxWork ? g_lpFxWork : Work(WORK_B);
    if (s >= 1) {
        // In, about the hero: a part of the picture fills the screen.
        int32_t cx, cy;
        ScreenEffectCentre(cx, cy);
        const double w = VIEW_W / s, h = VIEW_H / s;
        return WorkFrame(e, bStill, work, false, [&](DDSURFACEDATA* src) {
            DDBlt(Back(), 0, 0, VIEW_W, VIEW_H, src, ZoomSourceOrigin(cx, w, VIEW_W), ZoomSourceOrigin(cy, h, VIEW_H), int(w), int(h),
                  KEY_ON);
        });
    }
    // Out, about the screen's centre, framed by colour 16.
    const double w = VIEW_W * s, h = VIEW_H * s;
    return WorkFrame(e, bStill, work, true, [&](DDSURFACEDATA* src) {
        DDBlt(Back(), int((VIEW_W - w) * 0.5), int((VIEW_H - h) * 0.5), int(w), int(h), src, 0, 0, VIEW_W, VIEW_H, KEY_ON);
    });
}

int32_t cStageScene::ScrEffectLens(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    int32_t cx, cy;
    ScreenEffectCentre(cx, cy);
    cx += Offset(e, P4);
    cy += Offset(e, P5);
    return WorkFrame(e, bStill, Work(WORK_B), true, [&](DDSURFACEDATA* w) {
        DDBltRadial(Back(), cx, cy, ScreenLensRadius(cx, cy), int(e.m_dValue), w, cx, cy, KEY_OFF, 0, nullptr);
    });
}

int32_t cStageScene::ScrEffectMosaic(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    return WorkFrame(e, bStill, Work(WORK_B), true,
                     [&](DDSURFACEDATA* w) { DDMosaic(Back(), 0, 0, VIEW_W, VIEW_H, int(e.m_dValue), w, 0, 0, KEY_OFF, nullptr); });
}

const cStageScene::ScreenEffectProc cStageScene::SCREEN_EFFECT_PROCS[SCR_EFFECT_KINDS] = {
    &cStageScene::ScrEffectNone,   &cStageScene::ScrEffectMove,   &cStageScene::ScrEffectShakeX, &cStageScene::ScrEffectShakeY,
    &cStageScene::ScrEffectSplitX, &cStageScene::ScrEffectSplitY, &cStageScene::ScrEffectWaveX,  &cStageScene::ScrEffectWaveY,
    &cStageScene::ScrEffectBlink,  &cStageScene::ScrEffectRotate, &cStageScene::ScrEffectCircle, &cStageScene::ScrEffectZoom,
    &cStageScene::ScrEffectLens,   &cStageScene::ScrEffectMosaic,
};

void cStageScene::RunScreenEffect(int32_t bStill) {
    cScreenEffect& e = m_ScreenEffect;
    if (e.m_nId == 0) return;
    const int32_t nKind = e.Kind();
    // A kind the player does not know draws nothing and ends at once.
    const int32_t bEnded = nKind >= 0 && nKind < SCR_EFFECT_KINDS ? (this->*SCREEN_EFFECT_PROCS[nKind])(bStill) : e.Run(bStill);
    if (bEnded) {
        e.m_nId = 0;
        DDSetVirtualBackBuffer(0);
    }
}

// A character's distance-condition ranges drawn over the stage: the ends of a one-axis range as
// lines across the screen, a circular range as a circle.
#include "world/cond_range.h"

#include <algorithm>

#include "core/media.h"
#include "core/services.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "world/chara.h"
#include "world/scroll.h"

const int32_t RANGE_COLOR_TABLE[8] = {208, 212, 216, 220, 224, 228, 232, 236};
int32_t g_nRangeColorPhase = 0;

namespace {

constexpr int32_t RANGE_CIRCLE = 6;
constexpr int32_t DISPLAY_OFF = 0, DISPLAY_EDITOR_ONLY = 2;
// DirectDraw draws a larger circle by stretching one of this radius from a work picture.
constexpr int32_t WORK_RADIUS = 64, WORK_SIZE = 2 * WORK_RADIUS + 1;
constexpr int WORK_STRETCHED = 68, WORK_PLAIN = 69;

}  // namespace

bool RangeColorsCycleByPalette() { return Shell().DisplayBpp() == 8 && g_SystemData.m_bHitBoxColors; }

int32_t cChara::DrawCondRange(DDSURFACEDATA* dst, const cCond& cond, int32_t nPhase) {
    const int32_t nMode = RangeDisplayMode(cond);
    if (nMode == DISPLAY_OFF || (nMode == DISPLAY_EDITOR_ONLY && !g_bFromEditor)) return 0;
    if (!m_bActive) {
        // An inactive character's rectangle is not kept up to date.
        if (!RangeShownInactive(cond)) return 0;
        UpdateScreenRect();
    }
    if (!RangeShownHidden(cond) && m_Def.m_bTransparent) return 0;

    // A colour past the table wraps round it.
    unsigned nColor = unsigned(RANGE_COLOR_TABLE[RangeColor(cond) & 7]);
    if (!RangeColorsCycleByPalette()) nColor += unsigned(std::clamp(nPhase, 0, 31) / 8);
    // Screen coordinates stay far inside int32; a larger range covers everything anyway.
    const int32_t f = int32_t(std::clamp<int64_t>(int64_t(cond.m_nValue) * 16 + cond.m_sRightVar, -(INT32_MAX / 4), INT32_MAX / 4));
    const int32_t nType = cond.m_cMeasure;
    cMediaServices& m = Media();
    const int32_t left = m_Sprite.left, top = m_Sprite.top, w = m_Sprite.m_nW, h = m_Sprite.m_nH;

    if (nType == RANGE_CIRCLE) {
        const int32_t cx = left + w / 2, cy = top + h / 2;
        if (!Shell().IsDirect3D() && f > WORK_RADIUS) {
            DDSURFACEDATA* work = m.Surface(g_SystemIni.m_nDDVideoStretch ? WORK_STRETCHED : WORK_PLAIN);
            m.DDFillRectPal(work, 0, 0, WORK_SIZE, WORK_SIZE, 0);
            m.DDCirclePal(work, WORK_RADIUS, WORK_RADIUS, WORK_RADIUS, nColor);
            m.DDBlt(dst, cx - f, cy - f, 2 * f, 2 * f, work, 0, 0, WORK_SIZE, WORK_SIZE, 1);
        } else {
            m.DDCirclePal(dst, cx, cy, f, nColor);
        }
        return 1;
    }
    if (nType > RANGE_CIRCLE) return 0;

    // Types 0..2 on the horizontal axis, 3..5 the same on the vertical; 1 and 4 reach forward,
    // 2 and 5 backward, 0 and 3 both ways.
    const bool bVertical = nType >= 3;
    const int32_t nSide = nType % 3;
    const bool bRight = m_nDir == 1;
    int32_t back = f, front = f;
    if (nSide == 1) back = bRight ? 0 : f, front = bRight ? f : 0;
    else if (nSide == 2) back = bRight ? f : 0, front = bRight ? 0 : f;
    int32_t ends[2] = {0, 0};
    CalcRangeEnds(bVertical ? top : left, bVertical ? h : w, back, front, nSide == 0, ends[0], ends[1]);
    for (int32_t e : ends) {
        if (bVertical) m.DDFillRectPal(dst, 0, e, VIEW_W, 1, nColor);
        else m.DDFillRectPal(dst, e, 0, 1, VIEW_H, nColor);
    }
    return 1;
}

/*
 * Builds one scroll axis from the stage record and keeps the view inside its scroll range. Setup
 * fills the map extents first, because SetRange reads m_nMapMin and m_nMapMax; it then sets the
 * auto-scroll speed and the range that Clamp and Advance use.
 */
#include "world/scroll.h"

#include "stagedata/stage.h"

void cScrollAxis::Setup(int32_t nAxis) {
    const cStage& st = g_Stage;
    m_nAxis = nAxis;
    m_nView = nAxis == 0 ? VIEW_W : VIEW_H;
    m_nMargin = MAP_MARGIN;
    m_nWorld = (nAxis == 0 ? st.m_nAreaExtraX : st.m_nAreaExtraY) + 640;
    int32_t nMapCells = nAxis == 0 ? st.m_nMapWidth : st.m_nMapHeight;
    m_nCells = nMapCells + 2 * MAP_MARGIN;
    if (nAxis == 0) {
        // The smallest power of two above the columns + 19.
        m_nShift = 0;
        while ((int64_t(1) << m_nShift) <= int64_t(nMapCells) + 19) ++m_nShift;
        m_nStride = int32_t(1) << m_nShift;
    } else {
        m_nShift = 0;
        m_nStride = nMapCells + 2 * MAP_MARGIN;
    }
    m_nMapMin = MARGIN_PX;
    // With 100 cells this is (100 + 10) * 32 = 3520, the far edge of the last map cell.
    m_nMapMax = (nMapCells + MAP_MARGIN) * CELL;
    if (m_nMapMax < 0) m_nMapMax = 0;
    if (nAxis == 0) {
        SetAutoScroll(st.m_bAutoScrollX, st.m_nAutoScrollX);
        SetRange(st.m_nScrollL, st.m_nScrollR, st.m_bScrollLimitL, st.m_bScrollLimitR);
    } else {
        SetAutoScroll(st.m_bAutoScrollY, st.m_nAutoScrollY);
        SetRange(st.m_nScrollT, st.m_nScrollB, st.m_bScrollLimitT, st.m_bScrollLimitB);
    }
}

void cScrollAxis::Clamp() {
    if (m_dPos <= m_nMin) {
        m_dPos = m_nMin;
        m_bAtLimit = 1;
    } else if (m_dPos + m_nView >= m_nMax) {
        m_dPos = m_nMax - m_nView;
        // A range shorter than the view keeps the view at the start of the range.
        if (m_dPos < m_nMin) m_dPos = m_nMin;
        m_bAtLimit = 1;
    } else {
        m_bAtLimit = 0;
    }
}

void cScrollAxis::SetAutoScroll(int32_t bOn, int32_t n) {
    if (bOn) {
        m_bAuto = 1;
        // n = 50 at 2 steps per frame gives 2.5 pixels per step.
        m_dAutoSpeed = n * 0.1 / g_Stage.m_dStepsPerFrame;
    } else {
        m_dAutoSpeed = 0;
        m_bAuto = 0;
    }
}

void cScrollAxis::SetRange(int32_t a, int32_t b, int32_t bStart, int32_t bEnd) {
    m_nMin = bStart ? m_nMapMin + a * CELL : m_nMapMin;
    if (bEnd) {
        // Cell b is included: b = 5 ends at 320 + 160 + 32 = 512.
        m_nMax = m_nMapMin + b * CELL + CELL;
        if (m_nMax < m_nMin) m_nMax = m_nMin;
    } else {
        m_nMax = m_nMapMax;
    }
}

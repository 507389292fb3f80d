// A scroll axis of the stage: the view's position along X or Y, the range it may move in, the
// map's extent and the auto-scroll speed. Stage pixels include the 10-cell margin, so the first
// map cell begins at 320.
#pragma once
#include <cstdint>

constexpr int32_t CELL = 32;          // pixels of a map cell
constexpr int32_t MAP_MARGIN = 10;    // cells of margin around the map on every side
constexpr int32_t MARGIN_PX = CELL * MAP_MARGIN;
constexpr int32_t VIEW_W = 640, VIEW_H = 480;

class cScrollAxis {
public:
    double m_dPos = 0;      // the view's left or top edge
    int32_t m_bAtLimit = 0; // the last Clamp met a limit of the scroll range
    int32_t m_nAxis = 0;    // 0 X, 1 Y
    int32_t m_nView = VIEW_W;
    int32_t m_nMin = 0, m_nMax = 0;        // scroll range
    int32_t m_nMapMin = MARGIN_PX, m_nMapMax = 0;
    int32_t m_nMargin = MAP_MARGIN;
    int32_t m_nWorld = 0;   // the stage's area setting + 640
    int32_t m_nCells = 0;   // map cells + both margins
    int32_t m_nStride = 0;  // X: the map's row stride (a power of two); Y: map rows + 20
    int32_t m_nShift = 0;   // X: log2 of the stride; Y: 0
    double m_dAutoSpeed = 0;  // per logic step
    int32_t m_bAuto = 0;

    // Per-axis set-up from the stage record g_Stage (axis 0 X, 1 Y).
    void Setup(int32_t nAxis);
    void Clamp();
    void Advance() {
        m_dPos += m_dAutoSpeed;
        Clamp();
    }
    // n in tenths of a pixel per frame.
    void SetAutoScroll(int32_t bOn, int32_t n);
    // Cells a and b of the map; a flag clear keeps that end at the map's edge.
    void SetRange(int32_t a, int32_t b, int32_t bStart, int32_t bEnd);
    // The auto-scroll speed while the axis moves and is not at a limit, else 0.
    double MovingSpeed() const { return (m_dAutoSpeed != 0 && !m_bAtLimit) ? m_dAutoSpeed : 0; }
    bool operator==(const cScrollAxis&) const = default;
};

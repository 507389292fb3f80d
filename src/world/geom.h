// Rectangles and boxes of the world objects, in stage pixels unless said otherwise.
#pragma once
#include <cstdint>

// A box as doubles: left, top, right, bottom, all inclusive.
struct DRECT {
    double left = 0, top = 0, right = 0, bottom = 0;
    void Clear() { left = top = right = bottom = 0; }
    // Touching edges count as an overlap.
    bool Intersects(const DRECT& b) const {
        return left <= b.right && b.left <= right && top <= b.bottom && b.top <= bottom;
    }
    bool operator==(const DRECT&) const = default;
};

// The sprite on screen: its rectangle (inclusive), the collision box's offset inside the sprite
// and the sprite's size, then the same four at scale 1.
struct SPRITEBOXDATA {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t m_nOfsX = 0, m_nOfsY = 0, m_nW = 0, m_nH = 0;
    int32_t m_nOfsX0 = 0, m_nOfsY0 = 0, m_nW0 = 0, m_nH0 = 0;
    void Clear() { *this = SPRITEBOXDATA(); }
    bool operator==(const SPRITEBOXDATA&) const = default;
};

// A hit box: its rectangle, then offset from the collision box's top-left and size (scaled),
// then the same four at scale 1.
struct cHitBox {
    DRECT m_rc;
    int32_t m_nOfsX = 0, m_nOfsY = 0, m_nW = 0, m_nH = 0;
    int32_t m_nOfsX0 = 0, m_nOfsY0 = 0, m_nW0 = 0, m_nH0 = 0;
    // Edges from the integer part of the collision box's left (top).
    void UpdateX(double dLeft) {
        m_rc.left = double(int32_t(dLeft) + m_nOfsX);
        m_rc.right = m_rc.left + m_nW - 1;
    }
    void UpdateY(double dTop) {
        m_rc.top = double(int32_t(dTop) + m_nOfsY);
        m_rc.bottom = m_rc.top + m_nH - 1;
    }
    // Offsets and sizes = scale x their unscaled values.
    void Scale(int32_t n) {
        m_nOfsX = n * m_nOfsX0;
        m_nOfsY = n * m_nOfsY0;
        m_nW = n * m_nW0;
        m_nH = n * m_nH0;
    }
    bool operator==(const cHitBox&) const = default;
};

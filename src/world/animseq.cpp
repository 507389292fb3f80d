#include "world/animseq.h"

void cAnimSeq::Build(const cAnimFrame* const* table) {
    if (!table) return;
    m_vecAnim.clear();
    m_nAnim = m_nFrame = m_nTick = 0;
    for (; *table; ++table) {
        cAnimSteps steps;
        const cAnimFrame* f = *table;
        for (;; ++f) {
            steps.push_back(*f);
            if (f->m_nPattern < 0) break;
        }
        m_vecAnim.push_back(std::move(steps));
    }
}

// The current frame through the checked access; null for an animation without frames.
const cAnimFrame* cAnimSeq::Frame() const {
    const cAnimSteps& steps = m_vecAnim.At(m_nAnim);
    if (steps.empty()) return nullptr;
    return &steps.At(m_nFrame);
}

int32_t cAnimSeq::SetAnim(int32_t n, int32_t bForce) {
    if (!bForce && !m_vecAnim.empty()) {
        const cAnimFrame* f = Frame();
        if (f && f->m_bLock) return 0;
    }
    m_nAnim = n;
    m_nFrame = 0;
    m_nTick = 0;
    return 1;
}

int32_t cAnimSeq::SetAnimIfNew(int32_t n, int32_t bForce) {
    if (n == m_nAnim) return 1;
    return SetAnim(n, bForce);
}

int32_t cAnimSeq::Step() {
    if (m_vecAnim.empty()) return 0;
    const cAnimSteps& steps = m_vecAnim.At(m_nAnim);
    if (steps.empty()) return 0;
    ++m_nTick;
    if (m_nTick >= steps.At(m_nFrame).m_nTicks) {
        m_nTick = 0;
        ++m_nFrame;
        // A list without a closing control frame, a hold at the first frame and a jump to an
        // animation that does not exist all keep the frame that was showing.
        if (m_nFrame >= steps.Size()) {
            m_nFrame = steps.Size() - 1;
        } else {
            const cAnimFrame& f = steps.At(m_nFrame);
            if (f.m_nPattern == ANIM_JUMP) {
                if (m_vecAnim.InRange(f.m_nTicks) && !m_vecAnim[size_t(f.m_nTicks)].empty())
                    SetAnim(f.m_nTicks, 1);
                else
                    --m_nFrame;
            } else if (f.m_nPattern == ANIM_LOOP) {
                m_nFrame = 0;
            } else if (f.m_nPattern == ANIM_HOLD) {
                if (m_nFrame > 0) --m_nFrame;
            }
        }
    }
    return GetPattern();
}

int32_t cAnimSeq::GetPattern() const {
    if (m_vecAnim.empty()) return 0;
    const cAnimFrame* f = Frame();
    return f ? f->m_nPattern : 0;
}

#include "world/grid.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "world/units.h"

int32_t cBoxGrid::Cell(double v) { return ClampToInt(std::floor(v / BUCKET)); }

void cBoxGrid::Clear() {
    m_vecEntry.clear();
    m_vecWide.clear();
    m_vecBox.clear();
    m_vecElem.clear();
    m_vecByPtr.clear();
}

void cBoxGrid::Add(const void* p, const DRECT& box) {
    const int32_t seq = int32_t(m_vecBox.size());
    m_vecBox.push_back(box);
    m_vecElem.push_back(p);
    m_vecByPtr.push_back(cPtr{p, seq});
    const int32_t x0 = Cell(box.left), x1 = Cell(box.right), y0 = Cell(box.top), y1 = Cell(box.bottom);
    // An empty, inverted or undefined box still goes aside: the exact test decides.
    if (!(box.left <= box.right && box.top <= box.bottom) ||
        (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > MAX_BUCKETS) {
        m_vecWide.push_back(seq);
        return;
    }
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) m_vecEntry.push_back(cEntry{Key(x, y), seq});
}

void cBoxGrid::Finish() {
    std::sort(m_vecEntry.begin(), m_vecEntry.end());
    std::sort(m_vecByPtr.begin(), m_vecByPtr.end(),
              [](const cPtr& a, const cPtr& b) { return std::less<const void*>()(a.p, b.p); });
    m_vecStamp.assign(m_vecBox.size(), 0);
    m_nStamp = 0;
    m_bStale = false;
}

int32_t cBoxGrid::SeqOf(const void* p) const {
    auto it = std::lower_bound(m_vecByPtr.begin(), m_vecByPtr.end(), p,
                               [](const cPtr& a, const void* q) { return std::less<const void*>()(a.p, q); });
    return (it != m_vecByPtr.end() && it->p == p) ? it->seq : -1;
}

void cBoxGrid::Query(const DRECT& r, int32_t nAfter, cVec<cHit>& out) {
    out.clear();
    if (++m_nStamp == 0) {
        std::fill(m_vecStamp.begin(), m_vecStamp.end(), 0);
        m_nStamp = 1;
    }
    auto meet = [&](int32_t seq) {
        if (seq <= nAfter || m_vecStamp[size_t(seq)] == m_nStamp) return;
        m_vecStamp[size_t(seq)] = m_nStamp;
        if (m_vecBox[size_t(seq)].Intersects(r)) out.push_back(cHit{m_vecElem[size_t(seq)], seq});
    };
    const int32_t x0 = Cell(r.left), x1 = Cell(r.right), y0 = Cell(r.top), y1 = Cell(r.bottom);
    const int64_t nCells = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
    if (!(r.left <= r.right && r.top <= r.bottom) || nCells > int64_t(m_vecEntry.size()) + MAX_BUCKETS) {
        // An inverted or undefined box, or one wider than the whole grid: every element is tested.
        for (int32_t seq = nAfter + 1; seq < int32_t(m_vecBox.size()); ++seq) meet(seq);
    } else {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                auto it = std::lower_bound(m_vecEntry.begin(), m_vecEntry.end(), cEntry{Key(x, y), nAfter + 1});
                for (; it != m_vecEntry.end() && it->key == Key(x, y); ++it) meet(it->seq);
            }
        for (int32_t seq : m_vecWide) meet(seq);
    }
    std::sort(out.begin(), out.end(), [](const cHit& a, const cHit& b) { return a.seq < b.seq; });
}

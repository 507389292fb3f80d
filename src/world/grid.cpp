#include "world/grid.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "world/units.h"

void cBoxGrid::Clear() {
    m_vecEntry.clear();
    m_vecBit.clear();
    m_vecGroupStart.clear();
    m_vecWide.clear();
    m_vecBox.clear();
    m_vecElem.clear();
    m_vecByPtr.clear();
}

void cBoxGrid::Add(const void* p, const DRECT& box) {
    const int32_t seq = int32_t(m_vecBox.size());
    m_vecBox.push_back(box);
    m_vecElem.push_back(p);
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // An undefined box, or one over too many buckets, goes aside: the exact test decides.
    if (!Span(box, x0, x1, y0, y1) || (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > MAX_BUCKETS) {
        m_vecWide.push_back(seq);
        return;
    }
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) m_vecEntry.push_back(cEntry{x, y, seq});
}

void cBoxGrid::Finish() {
    m_bByPtrSorted = false;
    m_vecStamp.assign(m_vecBox.size(), 0);
    m_nStamp = 0;
    m_bStale = false;
    m_bDense = false;
    if (m_vecEntry.empty()) return;
    int32_t x0 = m_vecEntry[0].cx, x1 = x0, y0 = m_vecEntry[0].cy, y1 = y0;
    for (const cEntry& e : m_vecEntry) {
        x0 = std::min(x0, e.cx), x1 = std::max(x1, e.cx);
        y0 = std::min(y0, e.cy), y1 = std::max(y1, e.cy);
    }
    const int64_t nBuckets = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
    if (nBuckets > 8 * int64_t(m_vecEntry.size()) + 4096) {
        std::sort(m_vecEntry.begin(), m_vecEntry.end());
        return;
    }
    // Counting by bucket keeps the order of adding, which is the list order.
    m_bDense = true;
    m_nX0 = x0, m_nY0 = y0, m_nW = x1 - x0 + 1, m_nH = y1 - y0 + 1;
    m_vecStart.assign(size_t(nBuckets) + 1, 0);
    for (const cEntry& e : m_vecEntry) ++m_vecStart[size_t(e.cx - x0 + int64_t(e.cy - y0) * m_nW) + 1];
    for (size_t i = 1; i < m_vecStart.size(); ++i) m_vecStart[i] += m_vecStart[i - 1];
    m_vecSeq.resize(m_vecEntry.size());
    m_vecFill.assign(m_vecStart.begin(), m_vecStart.end() - 1);
    for (const cEntry& e : m_vecEntry) m_vecSeq[size_t(m_vecFill[size_t(e.cx - x0 + int64_t(e.cy - y0) * m_nW)]++)] = e.seq;
}

int32_t cBoxGrid::SeqOf(const void* p) {
    // Built on the first look-up only: most grids are never asked.
    if (!m_bByPtrSorted) {
        m_vecByPtr.clear();
        for (size_t i = 0; i < m_vecElem.size(); ++i) m_vecByPtr.push_back(cPtr{m_vecElem[i], int32_t(i)});
        std::sort(m_vecByPtr.begin(), m_vecByPtr.end(),
                  [](const cPtr& a, const cPtr& b) { return std::less<const void*>()(a.p, b.p); });
        m_bByPtrSorted = true;
    }
    auto it = std::lower_bound(m_vecByPtr.begin(), m_vecByPtr.end(), p,
                               [](const cPtr& a, const void* q) { return std::less<const void*>()(a.p, q); });
    return (it != m_vecByPtr.end() && it->p == p) ? it->seq : -1;
}

void cBoxGrid::Drop(const void* p) {
    const int32_t seq = SeqOf(p);
    if (seq < 0) return;
    const double nan = std::nan("");
    m_vecBox[size_t(seq)] = DRECT{nan, nan, nan, nan};
    if (m_vecBit.InRange(seq)) m_vecBit[size_t(seq)] = 0;
}

void cBoxGrid::Meet(int32_t seq, int32_t nAfter, const DRECT& r, cVec<cHit>& out, uint32_t nBits) {
    if (seq <= nAfter || m_vecStamp[size_t(seq)] == m_nStamp) return;
    if (!m_vecBit.empty() && !(m_vecBit[size_t(seq)] & nBits)) return;
    m_vecStamp[size_t(seq)] = m_nStamp;
    if (m_vecBox[size_t(seq)].Intersects(r)) out.push_back(cHit{m_vecElem[size_t(seq)], seq});
}

void cBoxGrid::Query(const DRECT& r, int32_t nAfter, cVec<cHit>& out, uint32_t nBits) {
    out.clear();
    if (++m_nStamp == 0) {
        std::fill(m_vecStamp.begin(), m_vecStamp.end(), 0);
        m_nStamp = 1;
    }
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    const bool bSpan = Span(r, x0, x1, y0, y1);
    if (!bSpan || (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > int64_t(m_vecEntry.size()) + MAX_BUCKETS) {
        // An undefined box, or one wider than the whole grid: every element is tested.
        for (int32_t seq = nAfter + 1; seq < int32_t(m_vecBox.size()); ++seq) Meet(seq, nAfter, r, out, nBits);
    } else if (m_bDense) {
        x0 = std::max(x0, m_nX0), x1 = std::min(x1, m_nX0 + m_nW - 1);
        y0 = std::max(y0, m_nY0), y1 = std::min(y1, m_nY0 + m_nH - 1);
        // Meet spelled out for the common case; one bucket needs no stamps (an element is in
        // a bucket once).
        const int32_t* start = m_vecStart.data();
        const int32_t* seqs = m_vecSeq.data();
        const DRECT* boxes = m_vecBox.data();
        const void* const* elems = m_vecElem.data();
        const uint32_t* bits = m_vecBit.empty() ? nullptr : m_vecBit.data();
        uint32_t* stamps = m_vecStamp.data();
        const uint32_t stamp = m_nStamp;
        const bool bOne = x0 == x1 && y0 == y1;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                const size_t b = size_t(x - m_nX0 + int64_t(y - m_nY0) * m_nW);
                for (int32_t i = start[b]; i < start[b + 1]; ++i) {
                    const int32_t seq = seqs[i];
                    if (seq <= nAfter) continue;
                    if (!bOne) {
                        if (stamps[seq] == stamp) continue;
                        stamps[seq] = stamp;
                    }
                    if (bits && !(bits[seq] & nBits)) continue;
                    if (boxes[seq].Intersects(r)) out.push_back(cHit{elems[seq], seq});
                }
            }
    } else if (!m_vecEntry.empty()) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                const cEntry key{x, y, nAfter + 1};
                auto it = std::lower_bound(m_vecEntry.begin(), m_vecEntry.end(), key);
                for (; it != m_vecEntry.end() && it->cx == x && it->cy == y; ++it) Meet(it->seq, nAfter, r, out, nBits);
            }
    }
    for (int32_t seq : m_vecWide) Meet(seq, nAfter, r, out, nBits);
    // Hits of one bucket come in rising order; several buckets may interleave.
    auto bySeq = [](const cHit& a, const cHit& b) { return a.seq < b.seq; };
    if (out.size() > 1 && !std::is_sorted(out.begin(), out.end(), bySeq)) std::sort(out.begin(), out.end(), bySeq);
}

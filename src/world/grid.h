// A uniform grid of 64-pixel buckets over the boxes of one walked list, or of a list per group.
// A query returns the elements whose bucketed box may overlap a box, in list order, so that a
// walk over the candidates meets pairs in the order of the plain loop over the whole list. Where
// the buckets would offer more candidates than a plain pass over the list, the query is that
// pass. The grid is a snapshot: whoever moves, adds or removes an element marks it stale, and the
// next query rebuilds it from the list. Steady state allocates nothing.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/vec.h"
#include "world/geom.h"
#include "world/units.h"

class cBoxGrid {
public:
    static constexpr int32_t BUCKET = 64;  // pixels
    // A box over more buckets than this is kept aside and met by every query.
    static constexpr int64_t MAX_BUCKETS = 64;
    // Up to this many candidates from several buckets are sorted rather than marked.
    static constexpr int64_t SMALL = 32;
    // A query over this many elements or fewer tests them all.
    static constexpr int64_t SCAN_AT_ONCE = 32;

    struct cHit {
        const void* p = nullptr;
        int32_t seq = 0;  // position in the list at the last rebuild
    };

    void MarkStale() { m_bStale = true; }
    bool IsStale() const { return m_bStale; }
    // Rebuilds from a list: elements in list order with their boxes.
    template <class List, class BoxOf>
    void Rebuild(const List& list, BoxOf box) {
        Clear();
        for (const auto& e : list) Add(&*e, box(*e));
        Finish();
    }
    // Rebuilds from the elements of a list that pick takes, in list order.
    template <class List, class Pick, class BoxOf>
    void RebuildIf(const List& list, Pick pick, BoxOf box) {
        Clear();
        for (const auto& e : list)
            if (pick(e)) Add(&e, box(e));
        Finish();
    }
    // Rebuilds from group lists of pointers, one group each, in group order, of the elements that
    // pick takes.
    template <class Groups, class Pick, class BoxOf>
    void RebuildGroupsIf(const Groups& groups, Pick pick, BoxOf box) {
        Clear();
        for (const auto& list : groups) {
            m_vecGroupStart.push_back(Size());
            for (const auto& e : list)
                if (pick(*e)) Add(&*e, box(*e));
        }
        m_vecGroupStart.push_back(Size());
        Finish();
    }
    // Elements after position nAfter whose box may overlap r, in list order, into out; with a
    // grid of groups and nGroup >= 0, only those of that group. False, with out empty, when
    // finding them would test more than nMaxTests boxes.
    bool Query(const DRECT& r, int32_t nAfter, cVec<cHit>& out, int32_t nGroup = -1, int64_t nMaxTests = INT64_MAX);
    // The same added to out; false adds nothing.
    bool QueryMore(const DRECT& r, int32_t nAfter, cVec<cHit>& out, int32_t nGroup = -1, int64_t nMaxTests = INT64_MAX);
    // How many groups a grid of groups has (0 for a grid of one list).
    int32_t Groups() const { return std::max(m_vecGroupStart.Size() - 1, 0); }
    // Group g's positions in a grid of groups: its first - 1 and its end (-1 and -1 when there is
    // no such group).
    int32_t GroupBefore(int32_t g) const { return g >= 0 && g + 1 < m_vecGroupStart.Size() ? m_vecGroupStart[size_t(g)] - 1 : -1; }
    int32_t GroupEnd(int32_t g) const { return g >= 0 && g + 1 < m_vecGroupStart.Size() ? m_vecGroupStart[size_t(g) + 1] : -1; }
    // Of the elements that accept(position) takes, the one whose point (its box's left and top)
    // is nearest to (x, y) by |dx| + |dy|; the earliest on ties; -1 when none. Buckets are
    // searched in rings outward from (x, y), or all elements when the rings would be more work.
    template <class Accept>
    int32_t Nearest(int32_t x, int32_t y, Accept accept) {
        int32_t best = -1;
        int64_t bestDist = 0;
        auto consider = [&](int32_t seq) {
            const int64_t d = Dist(seq, x, y);
            if (d == INT64_MAX || (best >= 0 && (d > bestDist || (d == bestDist && seq > best)))) return;
            if (accept(seq)) {
                best = seq;
                bestDist = d;
            }
        };
        for (int32_t seq : m_vecWide) consider(seq);
        if (!m_bDense) {
            for (int32_t seq = 0; seq < Size(); ++seq) consider(seq);
            return best;
        }
        const int32_t bx = Cell(x), by = Cell(y);
        const int64_t nMaxRing = std::max({int64_t(bx) - m_nX0, int64_t(m_nX0) + m_nW - 1 - bx, int64_t(by) - m_nY0,
                                           int64_t(m_nY0) + m_nH - 1 - by, int64_t(0)});
        int64_t nVisited = 0;
        for (int64_t r = 0; r <= nMaxRing; ++r) {
            // A point r rings out is at least (r - 1) buckets away on one axis.
            if (best >= 0 && (r - 1) * BUCKET > bestDist) break;
            nVisited += r == 0 ? 1 : 8 * r;
            if (nVisited > int64_t(Size()) + 64) {
                for (int32_t seq = 0; seq < Size(); ++seq) consider(seq);
                return best;
            }
            for (int64_t dy = -r; dy <= r; ++dy) {
                const bool bEdgeRow = dy == -r || dy == r;
                for (int64_t dx = -r; dx <= r; dx += (bEdgeRow || r == 0) ? 1 : 2 * r) {
                    const int64_t cx = bx + dx - m_nX0, cy = by + dy - m_nY0;
                    if (cx < 0 || cy < 0 || cx >= m_nW || cy >= m_nH) continue;
                    const size_t b = size_t(cx + cy * m_nW);
                    for (int32_t i = m_vecStart[b]; i < m_vecStart[b + 1]; ++i) consider(m_vecSeq[size_t(i)]);
                }
            }
        }
        return best;
    }
    const void* Element(int32_t seq) const { return m_vecElem.InRange(seq) ? m_vecElem[size_t(seq)] : nullptr; }
    // The box of a position as of the last rebuild (undefined once dropped); seq in range.
    const DRECT& Box(int32_t seq) const { return m_vecBox[size_t(seq)]; }
    // An element that left its list: no query meets it any more.
    void Drop(const void* p);
    // The position of an element at the last rebuild; -1 when it was not there.
    int32_t SeqOf(const void* p);
    int32_t Size() const { return int32_t(m_vecBox.size()); }

private:
    struct cEntry {
        int32_t cx = 0, cy = 0;
        int32_t seq = 0;
        int64_t Key() const { return (int64_t(cx) << 32) | uint32_t(cy); }
        bool operator<(const cEntry& o) const { return Key() != o.Key() ? Key() < o.Key() : seq < o.seq; }
    };
    struct cPtr {
        const void* p = nullptr;
        int32_t seq = 0;
    };
    // Positions from *b up to *e, rising.
    struct cRange {
        const int32_t* b = nullptr;
        const int32_t* e = nullptr;
    };
    void Clear();
    void Add(const void* p, const DRECT& box);
    void Finish();
    // The positions in [lo, hi) bucketed at (x, y).
    cRange Bucket(int32_t x, int32_t y, int32_t lo, int32_t hi) const {
        if (!m_bDense) return SparseBucket(x, y, lo, hi);
        const size_t k = size_t(x - m_nX0 + int64_t(y - m_nY0) * m_nW);
        const int32_t* seqs = m_vecSeq.data();
        const int32_t *b = seqs + m_vecStart[k], *e = seqs + m_vecStart[k + 1];
        if (b == e || (*b >= lo && e[-1] < hi)) return cRange{b, e};
        return Trim(b, e, lo, hi);
    }
    cRange SparseBucket(int32_t x, int32_t y, int32_t lo, int32_t hi) const;
    // The part of rising positions [b, e) in [lo, hi).
    static cRange Trim(const int32_t* b, const int32_t* e, int32_t lo, int32_t hi);
    // Every position in [lo, hi) whose box overlaps r, in order.
    void Scan(const DRECT& r, int32_t lo, int32_t hi, cVec<cHit>& out) const;
    // floor(v / BUCKET) clamped to int; NaN 0. Truncation corrected by one below zero.
    static int32_t Cell(double v) {
        const double q = v * (1.0 / BUCKET);
        if (!(q > -2147483648.0 && q < 2147483647.0)) return ClampToInt(q);
        const int32_t i = int32_t(q);
        return double(i) > q ? i - 1 : i;
    }
    // The buckets a box's edges range over; false for an undefined box. An inverted box (a hit
    // box of width or height 0 ends one pixel before it starts) still meets a box that spans its
    // edges, so it is bucketed over the edges' range either way round.
    static bool Span(const DRECT& r, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) {
        if (!(r.left == r.left && r.right == r.right && r.top == r.top && r.bottom == r.bottom)) return false;
        x0 = Cell(std::min(r.left, r.right)), x1 = Cell(std::max(r.left, r.right));
        y0 = Cell(std::min(r.top, r.bottom)), y1 = Cell(std::max(r.top, r.bottom));
        return true;
    }
    // INT64_MAX for a dropped element.
    int64_t Dist(int32_t seq, int32_t x, int32_t y) const {
        const DRECT& b = m_vecBox[size_t(seq)];
        if (!(b.left == b.left && b.top == b.top)) return INT64_MAX;
        return std::llabs(int64_t(ClampToInt(b.left)) - x) + std::llabs(int64_t(ClampToInt(b.top)) - y);
    }

    bool m_bStale = true;
    cVec<cEntry> m_vecEntry;     // one per bucket an element covers, in the order added
    // Bucket b holds m_vecSeq[m_vecStart[b] .. m_vecStart[b + 1]), rising: dense buckets over the
    // elements' extent. An extent much larger than the elements has m_vecEntry sorted by bucket
    // instead, with m_vecSeq in that order.
    bool m_bDense = false;
    int32_t m_nX0 = 0, m_nY0 = 0, m_nW = 0, m_nH = 0;  // extent in buckets
    cVec<int32_t> m_vecStart;
    cVec<int32_t> m_vecSeq;
    cVec<int32_t> m_vecFill;     // where each bucket's next position goes while filling
    cVec<int32_t> m_vecWide;     // positions of elements kept aside, rising
    cVec<DRECT> m_vecBox;        // by position
    cVec<const void*> m_vecElem; // by position
    cVec<cPtr> m_vecByPtr;       // by address, for SeqOf
    cVec<int32_t> m_vecGroupStart;  // by group: its first position, then the end (RebuildGroupsIf)
    cVec<cRange> m_vecRange;     // a query's nonempty ranges
    cVec<uint64_t> m_vecBits;    // by position, a query's overlaps while merging ranges; 0 between
    bool m_bByPtrSorted = false;
    bool m_bLookedUp = false;    // SeqOf asked since the rebuild
};

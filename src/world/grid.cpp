/*
 * Builds and queries a bucket grid over the boxes of a list. Clear empties every array, Add gives
 * each element the next position and records an entry for each bucket its box covers (or sets it
 * aside as wide), and Finish turns the entries into per-bucket runs of rising positions: counted
 * dense arrays when the extent is small against the entries, otherwise the sorted entry list
 * searched by key. QueryMore gathers the runs of the covered buckets plus the wide positions,
 * falls back to a plain pass whenever that is less work, and merges the runs into list order.
 * SeqOf finds a position by address; Drop blanks its box.
 */
#include "world/grid.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "world/units.h"

void cBoxGrid::Clear() {
    m_vecEntry.clear();
    m_vecGroupStart.clear();
    m_vecWide.clear();
    m_vecBox.clear();
    m_vecElem.clear();
    m_vecByPtr.clear();
}

void cBoxGrid::Add(const void* p, const DRECT& box) {
    // The position is the count of boxes so far, so the box, the element and every entry of one
    // element share it, and positions rise in the order of adding.
    const int32_t seq = int32_t(m_vecBox.size());
    m_vecBox.push_back(box);
    m_vecElem.push_back(p);
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // An undefined box, or one over too many buckets, goes aside: the exact test decides.
    if (!Span(box, x0, x1, y0, y1) || (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > MAX_BUCKETS) {
        // Positions go aside in rising order because seq only grows; QueryMore relies on that for
        // its binary search. A box spanning 9 x 9 = 81 buckets exceeds MAX_BUCKETS and lands here.
        m_vecWide.push_back(seq);
        return;
    }
    // One entry per covered bucket. A box from (60, 0) to (160, 40) covers cells 0..2 across and
    // cell 0 down, which makes three entries.
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) m_vecEntry.push_back(cEntry{int32_t(x), int32_t(y), seq});
}

void cBoxGrid::Finish() {
    m_bByPtrSorted = false;
    m_bLookedUp = false;
    // One word per 64 positions, plus one. The words start at zero, and QueryMore clears each word
    // it reads so they stay zero between queries.
    m_vecBits.assign(m_vecBox.size() / 64 + 1, 0);
    m_bStale = false;
    m_bDense = false;
    m_vecSeq.clear();
    // With no entries, m_vecSeq stays empty and queries use only the wide list or a plain pass.
    if (m_vecEntry.empty()) return;
    int32_t x0 = m_vecEntry[0].cx, x1 = x0, y0 = m_vecEntry[0].cy, y1 = y0;
    for (const cEntry& e : m_vecEntry) {
        x0 = std::min(x0, e.cx), x1 = std::max(x1, e.cx);
        y0 = std::min(y0, e.cy), y1 = std::max(y1, e.cy);
    }
    const int64_t nBuckets = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
    // Sparse when there are more than 8 buckets per entry plus 4096. For example, 10 entries
    // spread over 5000 buckets: 5000 > 4176. The sort by (cx, cy, seq) makes each bucket a
    // contiguous rising run, and m_vecSeq copies it so SparseBucket can index both arrays with the
    // same offsets.
    if (nBuckets > 8 * int64_t(m_vecEntry.size()) + 4096) {
        std::sort(m_vecEntry.begin(), m_vecEntry.end());
        for (const cEntry& e : m_vecEntry) m_vecSeq.push_back(e.seq);
        return;
    }
    // Counting by bucket keeps the order of adding, which is the list order.
    m_bDense = true;
    m_nX0 = x0, m_nY0 = y0, m_nW = x1 - x0 + 1, m_nH = y1 - y0 + 1;
    m_vecStart.assign(size_t(nBuckets) + 1, 0);
    // Counts are written at index k + 1 so that, after the running sum below, m_vecStart[k] is
    // bucket k's first slot.
    for (const cEntry& e : m_vecEntry) ++m_vecStart[size_t(e.cx - x0 + int64_t(e.cy - y0) * m_nW) + 1];
    for (size_t i = 1; i < m_vecStart.size(); ++i) m_vecStart[i] += m_vecStart[i - 1];
    m_vecSeq.resize(m_vecEntry.size());
    m_vecFill.assign(m_vecStart.begin(), m_vecStart.end() - 1);
    // Entries are met in adding order, so each bucket's run of positions comes out rising.
    for (const cEntry& e : m_vecEntry) m_vecSeq[size_t(m_vecFill[size_t(e.cx - x0 + int64_t(e.cy - y0) * m_nW)]++)] = e.seq;
}

int32_t cBoxGrid::SeqOf(const void* p) {
    // The first look-up after a rebuild (a walk finding its place again) walks the elements;
    // after that they are sorted by address once (drops come in numbers).
    if (!m_bByPtrSorted && !m_bLookedUp) {
        // Only the first look-up after a rebuild takes the linear walk; it returns -1 when the
        // address is absent.
        m_bLookedUp = true;
        for (size_t i = 0; i < m_vecElem.size(); ++i)
            if (m_vecElem[i] == p) return int32_t(i);
        return -1;
    }
    if (!m_bByPtrSorted) {
        m_vecByPtr.clear();
        // Later look-ups sort once by address with std::less, which orders any pointers, and then
        // search by halves.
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
    // The position and its bucket entries stay, so nothing shifts. Queries still meet it as a
    // candidate, while Span and Dist treat the NaN box as undefined.
    m_vecBox[size_t(seq)] = DRECT{nan, nan, nan, nan};
}

cBoxGrid::cRange cBoxGrid::SparseBucket(int32_t x, int32_t y, int32_t lo, int32_t hi) const {
    const int32_t* seqs = m_vecSeq.data();
    // The cEntry ordering breaks ties on seq, so searching for seq lo and seq hi in bucket (x, y)
    // bounds that bucket's positions in [lo, hi).
    const auto first = std::lower_bound(m_vecEntry.begin(), m_vecEntry.end(), cEntry{x, y, lo});
    const auto last = std::lower_bound(first, m_vecEntry.end(), cEntry{x, y, hi});
    return cRange{seqs + (first - m_vecEntry.begin()), seqs + (last - m_vecEntry.begin())};
}

cBoxGrid::cRange cBoxGrid::Trim(const int32_t* b, const int32_t* e, int32_t lo, int32_t hi) {
    // Most buckets hold a few positions: a short walk finds the ends sooner than a search.
    if (e - b <= 8) {
        while (b != e && *b < lo) ++b;
        while (e != b && e[-1] >= hi) --e;
        return cRange{b, e};
    }
    // Longer runs are searched by halves.
    b = std::lower_bound(b, e, lo);
    return cRange{b, std::lower_bound(b, e, hi)};
}

void cBoxGrid::Scan(const DRECT& r, int32_t lo, int32_t hi, cVec<cHit>& out) const {
    const DRECT* boxes = m_vecBox.data();
    const void* const* elems = m_vecElem.data();
    for (int32_t seq = lo; seq < hi; ++seq)
        if (boxes[seq].Intersects(r)) out.push_back(cHit{elems[seq], seq});
}

bool cBoxGrid::Query(const DRECT& r, int32_t nAfter, cVec<cHit>& out, int32_t nGroup, int64_t nMaxTests) {
    out.clear();
    return QueryMore(r, nAfter, out, nGroup, nMaxTests);
}

bool cBoxGrid::QueryMore(const DRECT& r, int32_t nAfter, cVec<cHit>& out, int32_t nGroup, int64_t nMaxTests) {
    // Any nAfter of -1 or below starts at position 0.
    int32_t lo = std::max(nAfter, -1) + 1, hi = Size();
    if (nGroup >= 0) {
        // A group number out of range adds nothing and still reports success.
        if (nGroup + 1 >= m_vecGroupStart.Size()) return true;
        lo = std::max(lo, m_vecGroupStart[size_t(nGroup)]);
        hi = m_vecGroupStart[size_t(nGroup) + 1];
    }
    if (lo >= hi) return true;
    // The work of a plain pass over the range is a test an element; through the buckets, about
    // three tests a bucket and two a candidate. A short range is passed over at once.
    const int64_t nPlain = int64_t(hi) - lo;
    auto scan = [&]() {
        if (nPlain > nMaxTests) return false;
        Scan(r, lo, hi, out);
        return true;
    };
    if (nPlain <= SCAN_AT_ONCE) return scan();
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!Span(r, x0, x1, y0, y1)) return scan();
    bool bBuckets = !m_vecSeq.empty();
    if (m_bDense) {
        // Clipped to the dense extent; a query entirely outside it uses only the wide positions.
        x0 = std::max(x0, m_nX0), x1 = std::min(x1, m_nX0 + m_nW - 1);
        y0 = std::max(y0, m_nY0), y1 = std::min(y1, m_nY0 + m_nH - 1);
        bBuckets = x0 <= x1 && y0 <= y1;
    }
    // A query over 4 x 4 buckets against a range of 40 elements costs 48 > 40, so the plain pass
    // wins.
    if (bBuckets && 3 * (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) > nPlain) return scan();
    m_vecRange.clear();
    int64_t nCand = 0;
    if (bBuckets)
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) {
                const cRange b = Bucket(int32_t(x), int32_t(y), lo, hi);
                if (b.b == b.e) continue;
                m_vecRange.push_back(b);
                nCand += b.e - b.b;
                // Once the candidates pass the test limit or half the range, the runs gathered so
                // far are abandoned. scan itself fails only when the range exceeds nMaxTests.
                if (nCand > nMaxTests || 2 * nCand > nPlain) return scan();
            }
    if (!m_vecWide.empty()) {
        const int32_t* begin = m_vecWide.data();
        const int32_t* end = begin + m_vecWide.size();
        const int32_t* w = std::lower_bound(begin, end, lo);
        const cRange b{w, std::lower_bound(w, end, hi)};
        if (b.b != b.e) {
            m_vecRange.push_back(b);
            nCand += b.e - b.b;
        }
    }
    if (nCand > nMaxTests || 2 * nCand > nPlain) return scan();
    const DRECT* boxes = m_vecBox.data();
    const void* const* elems = m_vecElem.data();
    // A single run is already rising and needs no merge.
    if (m_vecRange.size() == 1) {
        for (const int32_t* q = m_vecRange[0].b; q != m_vecRange[0].e; ++q)
            if (boxes[*q].Intersects(r)) out.push_back(cHit{elems[*q], *q});
        return true;
    }
    if (nCand <= SMALL) {
        // A few from several ranges: the overlaps sorted in as they come, each once.
        int32_t seqs[SMALL];
        int32_t n = 0;
        for (const cRange& b : m_vecRange)
            for (const int32_t* q = b.b; q != b.e; ++q) {
                int32_t i = n;
                while (i > 0 && seqs[i - 1] > *q) --i;
                // An element covering several buckets appears in several runs; the equality check
                // keeps only its first copy.
                if ((i > 0 && seqs[i - 1] == *q) || !boxes[*q].Intersects(r)) continue;
                for (int32_t m = n; m > i; --m) seqs[m] = seqs[m - 1];
                seqs[i] = *q;
                ++n;
            }
        for (int32_t i = 0; i < n; ++i) out.push_back(cHit{elems[seqs[i]], seqs[i]});
        return true;
    }
    // Many from several ranges: the overlaps marked by position, then read out in order.
    uint64_t* bits = m_vecBits.data();
    // nMin and nMax bound the words to read, so the read-out touches only words that may hold
    // marks.
    int32_t nMin = hi, nMax = -1;
    for (const cRange& b : m_vecRange)
        for (const int32_t* q = b.b; q != b.e; ++q) {
            const int32_t seq = *q;
            if (bits[seq >> 6] >> (seq & 63) & 1 || !boxes[seq].Intersects(r)) continue;
            bits[seq >> 6] |= uint64_t(1) << (seq & 63);
            nMin = std::min(nMin, seq), nMax = std::max(nMax, seq);
        }
    // The nMax >= 0 test skips the read-out when nothing overlapped.
    for (int32_t w = nMin >> 6; w <= nMax >> 6 && nMax >= 0; ++w) {
        uint64_t word = bits[w];
        bits[w] = 0;
        while (word) {
            // The lowest set bit comes first, so positions come out rising.
            const int32_t seq = (w << 6) | __builtin_ctzll(word);
            word &= word - 1;
            out.push_back(cHit{elems[seq], seq});
        }
    }
    return true;
}

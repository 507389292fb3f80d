// A uniform grid of 64-pixel buckets over the boxes of one walked list. A query returns the
// elements whose bucketed box may overlap a box, in list order, so that a walk over the
// candidates meets pairs in the order of the plain loop over the whole list. The grid is a
// snapshot: whoever moves, adds or removes an element marks it stale, and the next query
// rebuilds it from the list. Steady state allocates nothing.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "world/geom.h"

class cBoxGrid {
public:
    static constexpr int32_t BUCKET = 64;  // pixels
    // A box over more buckets than this is kept aside and met by every query.
    static constexpr int64_t MAX_BUCKETS = 64;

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
    // Elements after position nAfter whose box may overlap r, in list order, into out.
    void Query(const DRECT& r, int32_t nAfter, cVec<cHit>& out);
    // The position of an element at the last rebuild; -1 when it was not there.
    int32_t SeqOf(const void* p) const;
    int32_t Size() const { return int32_t(m_vecBox.size()); }

private:
    struct cEntry {
        int64_t key = 0;
        int32_t seq = 0;
        bool operator<(const cEntry& o) const { return key != o.key ? key < o.key : seq < o.seq; }
    };
    struct cPtr {
        const void* p = nullptr;
        int32_t seq = 0;
    };
    void Clear();
    void Add(const void* p, const DRECT& box);
    void Finish();
    static int32_t Cell(double v);
    static int64_t Key(int32_t cx, int32_t cy) { return (int64_t(cx) << 32) | uint32_t(cy); }

    bool m_bStale = true;
    cVec<cEntry> m_vecEntry;     // one per bucket an element covers, by bucket then position
    cVec<int32_t> m_vecWide;     // positions of elements kept aside, rising
    cVec<DRECT> m_vecBox;        // by position
    cVec<const void*> m_vecElem; // by position
    cVec<cPtr> m_vecByPtr;       // by address, for SeqOf
    cVec<uint32_t> m_vecStamp;   // by position: the query that last met it
    uint32_t m_nStamp = 0;
};

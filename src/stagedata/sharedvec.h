// A list that records inherit from a palette entry: copying a holder shares the list, and the
// first write through a holder gives that holder its own copy. Thousands of placed objects that
// take the conditions or flows of one entry so hold them once.
//
// Reading goes through the const members. Every non-const member may write, so it first takes
// the list for this holder alone (copying it when it is shared). The repairs that every record
// runs after reading and before writing go through Apply, which copies a shared list only when
// the repair has not been run on it yet in the same context, and then once for all its holders.
// The holders of one list are used by one thread at a time (the loader, then the game thread).
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/record.h"

// The repairs that Apply remembers (one result each).
enum eSharedRoutine : int32_t { ROUTINE_NORMALIZE = 0, ROUTINE_REFS = 1, ROUTINE_COUNT = 2 };

template <class T>
class cSharedVec {
public:
    using value_type = T;
    using size_type = size_t;
    using iterator = typename cVec<T>::iterator;
    using const_iterator = typename cVec<T>::const_iterator;

    cSharedVec() = default;
    cSharedVec(std::initializer_list<T> il) { Assign(cVec<T>(il)); }
    cSharedVec(const cVec<T>& v) { Assign(cVec<T>(v)); }
    cSharedVec(cVec<T>&& v) { Assign(std::move(v)); }
    cSharedVec(const cSharedVec& o) : m_p(o.m_p) { AddRef(m_p); }
    cSharedVec(cSharedVec&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~cSharedVec() { Release(m_p); }
    cSharedVec& operator=(const cSharedVec& o) {
        AddRef(o.m_p);  // first: o may be this holder
        Release(std::exchange(m_p, o.m_p));
        return *this;
    }
    cSharedVec& operator=(cSharedVec&& o) noexcept {
        if (this != &o) Release(std::exchange(m_p, std::exchange(o.m_p, nullptr)));
        return *this;
    }
    cSharedVec& operator=(std::initializer_list<T> il) {
        Assign(cVec<T>(il));
        return *this;
    }
    cSharedVec& operator=(const cVec<T>& v) {
        Assign(cVec<T>(v));
        return *this;
    }
    cSharedVec& operator=(cVec<T>&& v) {
        Assign(std::move(v));
        return *this;
    }

    // Reading.
    const cVec<T>& Get() const { return m_p ? m_p->vec : Empty(); }
    operator const cVec<T>&() const { return Get(); }
    size_t size() const { return m_p ? m_p->vec.size() : 0; }
    int32_t Size() const { return int32_t(size()); }
    bool empty() const { return !m_p || m_p->vec.empty(); }
    bool InRange(int32_t i) const { return Get().InRange(i); }
    const T& operator[](size_t i) const { return Get()[i]; }
    const T& At(int32_t i) const { return Get().At(i); }
    const T& at(size_t i) const { return Get().at(i); }
    const T& front() const { return Get().front(); }
    const T& back() const { return Get().back(); }
    const_iterator begin() const { return Get().begin(); }
    const_iterator end() const { return Get().end(); }
    const_iterator cbegin() const { return Get().begin(); }
    const_iterator cend() const { return Get().end(); }
    const T* data() const { return Get().data(); }
    // Holders that share one list (tests look at it).
    bool SharesWith(const cSharedVec& o) const { return m_p == o.m_p; }
    // Another holder holds this list too.
    bool Shared() const { return m_p && m_p->nRefs.load(std::memory_order_acquire) != 1; }

    // Writing: the list of this holder alone.
    cVec<T>& Mut() {
        if (!m_p) {
            m_p = new cNode(cVec<T>());
        } else if (m_p->nRefs.load(std::memory_order_acquire) != 1) {
            cNode* p = new cNode(cVec<T>(m_p->vec));
            Release(std::exchange(m_p, p));
        }
        m_p->Forget();  // the caller may change it
        return m_p->vec;
    }
    T& operator[](size_t i) { return Mut()[i]; }
    T& At(int32_t i) { return Mut().At(i); }
    T& at(size_t i) { return Mut().at(i); }
    T& front() { return Mut().front(); }
    T& back() { return Mut().back(); }
    iterator begin() { return Mut().begin(); }
    iterator end() { return Mut().end(); }
    T* data() { return Mut().data(); }
    void resize(size_t n) { Mut().resize(n); }
    void resize(size_t n, const T& v) { Mut().resize(n, v); }
    void reserve(size_t n) { Mut().reserve(n); }
    void push_back(const T& v) { Mut().push_back(v); }
    void push_back(T&& v) { Mut().push_back(std::move(v)); }
    template <class... A>
    T& emplace_back(A&&... a) { return Mut().emplace_back(std::forward<A>(a)...); }
    void clear() { Release(std::exchange(m_p, nullptr)); }
    void assign(size_t n, const T& v) { Assign(cVec<T>(n, v)); }

    // Runs repair(cVec<T>&) on the list, a repair that gives the same list whenever it runs on
    // the same list in the same context (nStamp, never 0) and changes nothing when run again.
    // A list already repaired in that context is left alone; a shared list is copied and repaired
    // once, and every other holder of it that runs the same repair takes that copy.
    template <class Repair>
    void Apply(eSharedRoutine r, uint64_t nStamp, Repair repair) {
        if (!m_p) {
            cVec<T> v;
            repair(v);
            if (!v.empty()) Assign(std::move(v));
            return;
        }
        if (m_p->aDone[r] == nStamp) return;
        if (m_p->pNext && m_p->nNextRoutine == r && m_p->nNextStamp == nStamp) {
            cNode* p = m_p->pNext;
            AddRef(p);
            Release(std::exchange(m_p, p));
            return;
        }
        if (m_p->nRefs.load(std::memory_order_acquire) == 1) {
            m_p->Forget();
            repair(m_p->vec);
            m_p->aDone[r] = nStamp;
            return;
        }
        cNode* p = new cNode(cVec<T>(m_p->vec));
        repair(p->vec);
        p->aDone[r] = nStamp;
        // The list that was shared remembers its result for the holders still on it.
        AddRef(p);
        Release(std::exchange(m_p->pNext, p));
        m_p->nNextRoutine = r;
        m_p->nNextStamp = nStamp;
        Release(std::exchange(m_p, p));
    }

private:
    struct cNode {
        explicit cNode(cVec<T>&& v) : vec(std::move(v)) {}
        ~cNode() { Release(pNext); }
        cNode(const cNode&) = delete;
        cNode& operator=(const cNode&) = delete;
        // The list is about to change: what was known of it no longer holds.
        void Forget() {
            for (uint64_t& s : aDone) s = 0;
            Release(std::exchange(pNext, nullptr));
        }
        std::atomic<int32_t> nRefs{1};
        cVec<T> vec;
        uint64_t aDone[ROUTINE_COUNT] = {};  // per routine, the context it was last run in; 0 none
        cNode* pNext = nullptr;              // the list after routine nNextRoutine in nNextStamp
        int32_t nNextRoutine = -1;
        uint64_t nNextStamp = 0;
    };

    static const cVec<T>& Empty() {
        static const cVec<T> s_empty;
        return s_empty;
    }
    static void AddRef(cNode* p) {
        if (p) p->nRefs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(cNode* p) {
        if (p && p->nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete p;
    }
    void Assign(cVec<T>&& v) {
        cNode* p = v.empty() ? nullptr : new cNode(std::move(v));
        Release(std::exchange(m_p, p));
    }

    cNode* m_p = nullptr;  // null: empty
};

// A shared list in a record file: int32 count, then each element's body (as cArchive::List).
// Reading builds the list for this holder alone; writing a list that other holders share writes
// a copy of each element, since writing repairs what it writes; dumping only reads.
template <class T, class Make>
void SharedList(cArchive& ar, const char* pszName, cSharedVec<T>& sv, Make make) {
    if (ar.IsDumping()) {
        ar.BeginArray(pszName);
        // Dumping leaves the records as they are.
        for (const T& e : sv) ar.Record(nullptr, const_cast<T&>(e));
        ar.EndArray();
        return;
    }
    if (ar.IsReading()) {
        // As cArchive::ListWith, into a list of this holder alone. Most lists of a map are empty.
        int32_t n = ar.Count(0, 8);
        if (n <= 0) {
            sv.clear();
            return;
        }
        cVec<T> v;
        v.reserve(std::min(size_t(n), cArchive::LIST_RESERVE));  // more only as they are really read
        for (int32_t i = 0; i < n && !ar.Bad(); ++i) v.emplace_back(make()).Serialize(ar);
        if (ar.Bad()) v.clear();
        sv = std::move(v);
        return;
    }
    if (!sv.Shared()) {
        cVec<T> none;
        ar.ListWith(pszName, sv.empty() ? none : sv.Mut(), make);
        return;
    }
    const cVec<T>& list = sv.Get();
    ar.Count(list.Size(), 0);
    for (const T& e : list) {
        T copy = e;
        copy.Serialize(ar);
    }
}
template <class T>
void SharedList(cArchive& ar, const char* pszName, cSharedVec<T>& sv) {
    SharedList(ar, pszName, sv, [] { return T(); });
}

// A bag of keys (each may be in it more than once) in one open-addressed table of bare keys
// (linear probing, at most half full): a look-up reads a slot or two of a small table where a
// node-based set chases pointers across the heap. EMPTY marks a free slot; that key itself is
// counted aside. The keys are never walked, so the table's order, which follows their values,
// cannot be seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

template <class K, K EMPTY>
class cKeyBag {
public:
    // k once more.
    void Add(K k) {
        if (k == EMPTY) {
            ++m_nEmptyKeys;
            return;
        }
        if ((m_nUsed + 1) * 2 > m_vecSlot.size()) Grow();
        Place(k);
        ++m_nUsed;
    }
    // k once less; a key that is not there is left alone.
    void Remove(K k) {
        if (k == EMPTY) {
            m_nEmptyKeys -= m_nEmptyKeys > 0;
            return;
        }
        if (m_vecSlot.empty()) return;
        const size_t mask = m_vecSlot.size() - 1;
        size_t hole = Home(k);
        for (; m_vecSlot[hole] != k; hole = (hole + 1) & mask)
            if (m_vecSlot[hole] == EMPTY) return;
        --m_nUsed;
        // Keys placed past the hole that may stand in it move back, so that no search stops short.
        for (size_t j = (hole + 1) & mask; m_vecSlot[j] != EMPTY; j = (j + 1) & mask)
            if (((j - Home(m_vecSlot[j])) & mask) >= ((j - hole) & mask)) {
                m_vecSlot[hole] = m_vecSlot[j];
                hole = j;
            }
        m_vecSlot[hole] = EMPTY;
    }
    bool Has(K k) const {
        if (k == EMPTY) return m_nEmptyKeys > 0;
        if (m_vecSlot.empty()) return false;
        const size_t mask = m_vecSlot.size() - 1;
        for (size_t i = Home(k); m_vecSlot[i] != EMPTY; i = (i + 1) & mask)
            if (m_vecSlot[i] == k) return true;
        return false;
    }
    size_t Size() const { return m_nUsed + m_nEmptyKeys; }
    void Clear() {
        m_vecSlot.clear();
        m_nUsed = m_nEmptyKeys = 0;
    }

private:
    size_t Home(K k) const {
        const uint64_t u = Bits(k) * 0x9E3779B97F4A7C15ull;
        return size_t(u >> 32) & (m_vecSlot.size() - 1);
    }
    template <class T>
    static uint64_t Bits(T* p) {
        return uint64_t(reinterpret_cast<uintptr_t>(p));
    }
    template <class T>
    static uint64_t Bits(T v) {
        return uint64_t(v);
    }
    void Place(K k) {
        const size_t mask = m_vecSlot.size() - 1;
        size_t i = Home(k);
        while (m_vecSlot[i] != EMPTY) i = (i + 1) & mask;
        m_vecSlot[i] = k;
    }
    void Grow() {
        std::vector<K> old;
        old.swap(m_vecSlot);
        m_vecSlot.assign(old.empty() ? 8 : old.size() * 2, EMPTY);
        for (K k : old)
            if (k != EMPTY) Place(k);
    }

    std::vector<K> m_vecSlot;  // a power of two long
    size_t m_nUsed = 0;        // keys in the table
    size_t m_nEmptyKeys = 0;   // keys equal to EMPTY
};

// The inherit flags of a definition: one byte per member group. A file may hold any number of
// them; up to N live inside the record, so that the many blocks of a map need no allocation each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// Up to N flags live in m_aInline; more go to m_pHeap, which is non-null exactly when m_nSize
// exceeds N, and data() picks whichever holds them.
template <size_t N>
class cInheritFlags {
public:
    using value_type = uint8_t;
    using size_type = size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    cInheritFlags() = default;
    explicit cInheritFlags(size_t n, uint8_t v = 0) { resize(n, v); }
    cInheritFlags(const cInheritFlags& o) { *this = o; }
    cInheritFlags(cInheritFlags&& o) noexcept { *this = std::move(o); }
    cInheritFlags& operator=(const cInheritFlags& o) {
        if (this == &o) return *this;
        if (o.m_pHeap) {
            // The copy gets its own buffer of exactly the source's size, so the two never share
            // storage.
            m_pHeap = std::make_unique_for_overwrite<uint8_t[]>(o.m_nSize);
            std::memcpy(m_pHeap.get(), o.m_pHeap.get(), o.m_nSize);
        } else {
            m_pHeap.reset();
            // All N inline bytes are taken, not just the first m_nSize, so bytes beyond the size
            // travel too.
            std::memcpy(m_aInline, o.m_aInline, N);
        }
        m_nSize = o.m_nSize;
        return *this;
    }
    // The source is left empty.
    cInheritFlags& operator=(cInheritFlags&& o) noexcept {
        if (this == &o) return *this;
        m_pHeap = std::move(o.m_pHeap);
        // Only the size of the source is zeroed; its inline bytes stay as they were, and its heap
        // pointer is now null.
        if (!m_pHeap) std::memcpy(m_aInline, o.m_aInline, N);
        m_nSize = o.m_nSize;
        o.m_nSize = 0;
        return *this;
    }

    size_t size() const { return m_nSize; }
    int32_t Size() const { return int32_t(m_nSize); }
    bool empty() const { return m_nSize == 0; }
    uint8_t* data() { return m_pHeap ? m_pHeap.get() : m_aInline; }
    const uint8_t* data() const { return m_pHeap ? m_pHeap.get() : m_aInline; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    const uint8_t& operator[](size_t i) const { return data()[i]; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + m_nSize; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + m_nSize; }

    // New flags take v.
    void resize(size_t n, uint8_t v = 0) {
        if (n <= N) {
            if (m_pHeap) {
                // Shrinking from the heap: with N 16, going from 20 flags to 10 copies the first
                // 10 inline and frees the heap, and v is unused because nothing grows.
                std::memcpy(m_aInline, m_pHeap.get(), n);
                m_pHeap.reset();
            } else if (n > m_nSize) {
                std::memset(m_aInline + m_nSize, v, n - m_nSize);
            }
        } else {
            auto p = std::make_unique_for_overwrite<uint8_t[]>(n);
            // Growing inline from 13 to 20 with N 16 keeps 13 and fills 7 with v; shrinking a heap
            // list from 30 to 20 still reallocates, keeps 20 and fills none.
            size_t nKeep = n < m_nSize ? n : m_nSize;
            std::memcpy(p.get(), data(), nKeep);
            std::memset(p.get() + nKeep, v, n - nKeep);
            m_pHeap = std::move(p);
        }
        // The size is stored as 32 bits, so n must fit in uint32_t.
        m_nSize = uint32_t(n);
    }
    void Fill(uint8_t v) { std::memset(data(), v, m_nSize); }

    friend bool operator==(const cInheritFlags& a, const cInheritFlags& b) {
        return a.m_nSize == b.m_nSize && std::memcmp(a.data(), b.data(), a.m_nSize) == 0;
    }
    friend bool operator==(const cInheritFlags& a, const std::vector<uint8_t>& b) {
        // The empty check keeps memcmp away from the data pointer of an empty vector.
        return a.m_nSize == b.size() && (b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0);
    }

private:
    // Zeroed at construction, so bytes past the size compare and copy as 0 until written.
    uint8_t m_aInline[N] = {};
    std::unique_ptr<uint8_t[]> m_pHeap;  // more than N flags
    uint32_t m_nSize = 0;
};

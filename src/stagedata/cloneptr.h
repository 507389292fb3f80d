// Holds one optional sub-record or nothing, with value semantics: copying a holder copies the
// record, so two commands never share a sub-record.
#pragma once
#include <memory>

template <class T>
class cClonePtr {
public:
    cClonePtr() = default;
    cClonePtr(const cClonePtr& o) { *this = o; }
    cClonePtr(cClonePtr&&) noexcept = default;
    // The copy is made before the held record is released, so a source that lives inside the
    // held record (or is this holder) stays valid while it is copied.
    cClonePtr& operator=(const cClonePtr& o) {
        std::unique_ptr<T> p = o.m_p ? std::make_unique<T>(*o.m_p) : nullptr;
        m_p = std::move(p);
        return *this;
    }
    cClonePtr& operator=(cClonePtr&&) noexcept = default;

    void Reset() { m_p.reset(); }
    // A new record with T's defaults (its constructor) replaces the held one.
    int CreateDefault() {
        m_p = std::make_unique<T>();
        return 1;
    }
    T* Get() const { return m_p.get(); }
    T* operator->() const { return m_p.get(); }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    std::unique_ptr<T> m_p;
};

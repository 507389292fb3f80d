// Checked containers: every access by index goes through At. A bad index is reported to both
// logs and takes the fatal-error path; the access still returns a usable element.
#pragma once
#include <cstdint>
#include <list>
#include <stdexcept>
#include <vector>

// Logs "err V[...]" or "err L[...]" and takes the fatal-error path.
void ReportBadAccess(char kind, int32_t index, int32_t size, int32_t elemSize);

template <class T>
class cVec : public std::vector<T> {
public:
    using std::vector<T>::vector;
    cVec() = default;
    cVec(const std::vector<T>& v) : std::vector<T>(v) {}

    int32_t Size() const { return int32_t(this->size()); }
    bool InRange(int32_t i) const { return i >= 0 && i < Size(); }
    T& At(int32_t i) { return this->data()[Check(i)]; }
    const T& At(int32_t i) const { return this->data()[Check(i)]; }
    void Fill(const T& value) {
        for (int32_t i = 0; i < Size(); ++i) At(i) = value;
    }

private:
    int32_t Check(int32_t i) const {
        if (InRange(i)) return i;
        ReportBadAccess('V', i, Size(), int32_t(sizeof(T)));
        if (this->empty()) throw std::out_of_range("invalid vector<T> subscript");
        return 0;
    }
};

template <class T>
class cList : public std::list<T> {
public:
    using std::list<T>::list;
    int32_t Size() const { return int32_t(this->size()); }
    T& At(int32_t i) {
        if (i >= 0 && i < Size()) {
            auto it = this->begin();
            while (i-- > 0) ++it;
            return *it;
        }
        ReportBadAccess('L', i, Size(), int32_t(sizeof(T)));
        return Spare();
    }
    // The element handed out by failed accesses; kept for the whole run.
    static T& Spare() {
        static T* p = new T();
        return *p;
    }
};

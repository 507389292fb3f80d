// List sections that the plain archive lists do not cover, and the vector edits of upgrades.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>

#include "core/record.h"
#include "core/vec.h"

// int32 count, then per string an int32 L = length + 1 and, unless L is 1, the text and its NUL.
// Reading empties the list first; a count or length that runs past the end marks the file damaged.
void StringList(cArchive& ar, const char* pszName, cVec<std::string>& vec);

// int32 count, then the elements as numbers of their width. Reading: a count of 0 or less keeps
// the vector as it was (old editors wrote 0 for "unchanged"); a positive count replaces it.
template <class E>
void KeptValueList(cArchive& ar, const char* pszName, cVec<E>& vec) {
    if (!ar.IsReading()) {
        ar.ValueList(pszName, vec);
        return;
    }
    int32_t n = 0;
    if (!ar.Raw(&n, 4) || n <= 0) return;
    if (uint64_t(n) * sizeof(E) > ar.Remaining()) {
        ar.SetBad("count " + std::to_string(n) + " runs past the end");
        return;
    }
    cVec<E> read(size_t(n), E{});
    if (ar.Raw(read.data(), sizeof(E) * read.size())) vec = std::move(read);
}

// Resizes to exactly n elements, new ones copies of def.
template <class T>
void BringTo(cVec<T>& vec, int32_t n, const T& def = T()) {
    vec.resize(size_t(std::max(n, 0)), def);
}

// Moves elements k.. up by one (the last one drops out, the size stays) and puts value at k.
template <class T>
void InsertAt(cVec<T>& vec, int32_t k, T value) {
    if (!vec.InRange(k)) {
        (void)vec.At(k);  // takes the checked-access path
        return;
    }
    std::move_backward(vec.begin() + k, vec.end() - 1, vec.end());
    vec.At(k) = std::move(value);
}

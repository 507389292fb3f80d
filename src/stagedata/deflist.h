// What the three definition records (blocks, characters, items) share: palette links and their
// inheritance of flagged member groups, and the lists of definitions in stage and palette files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/record.h"

// Empties a list of definitions and frees its storage.
template <class T>
void ReleaseVec(cVec<T>& vec) {
    cVec<T>().swap(vec);
}

// Palette link kinds (m_cLinkKind, m_cItemKind).
enum : uint8_t { LINK_NONE = 0, LINK_COMMON = 1, LINK_STAGE = 2 };

// The link check of Validate: a link into the common (kind 1) or stage palette (kind 2) whose
// index lies outside that list is turned off. Negative indexes count as outside.
inline void ValidatePaletteLink(uint8_t& cKind, int16_t& sIndex, int32_t nCommon, int32_t nStage) {
    int32_t n = cKind == LINK_COMMON ? nCommon : cKind == LINK_STAGE ? nStage : -1;
    if (n >= 0 && (sIndex < 0 || sIndex >= n)) {
        cKind = 0;
        sIndex = 0;
    }
}

// Copies one member group from a palette entry into a record.
template <class T>
using tGroupCopier = void (*)(T& dst, const T& src);

// Palette inheritance: the flagged groups are copied from the linked entry of the common or the
// stage palette (one level: the entry's own flags are not followed). A link past the end of its
// list is turned off (kind and index 0); any other kind links the record to itself. Flags past
// the group count are ignored.
template <class T, size_t N>
void InheritGroups(T& rec, const cVec<T>& common, const cVec<T>& stage, const tGroupCopier<T> (&copiers)[N]) {
    if (rec.m_sLinkIndex == 0 || rec.m_cLinkKind == 0) return;
    const T* src = &rec;
    if (rec.m_cLinkKind == LINK_COMMON || rec.m_cLinkKind == LINK_STAGE) {
        const cVec<T>& list = rec.m_cLinkKind == LINK_COMMON ? common : stage;
        if (!list.InRange(rec.m_sLinkIndex)) {
            rec.m_cLinkKind = 0;
            rec.m_sLinkIndex = 0;
            return;
        }
        src = &list[size_t(rec.m_sLinkIndex)];
    }
    size_t n = rec.m_vecInherit.size() < N ? rec.m_vecInherit.size() : N;
    for (size_t i = 0; i < n; ++i)
        if (rec.m_vecInherit[i]) copiers[i](rec, *src);
}

// The inherit flags: int32 n, then n bytes; a count of 0 or below keeps the flags as they are.
// Written only when there is at least one.
void InheritFlags(cArchive& ar, cVec<uint8_t>& flags);

// A list of definitions: int32 n, then n bodies, each placed object preceded by an int32 that is
// written 0 and read and dropped. When reading, the list is first resized to n default records,
// so that links into a palette list being read see its final length.
template <class T>
void DefList(cArchive& ar, const char* pszName, cVec<T>& vec, bool bPlaced) {
    if (ar.IsDumping()) {
        ar.BeginArray(pszName);
        for (auto& e : vec) ar.Record(nullptr, e);
        ar.EndArray();
        return;
    }
    int32_t n = ar.Count(vec.Size(), T::MIN_BODY + (bPlaced ? 4 : 0));
    if (ar.IsWriting()) {
        for (auto& e : vec) {
            if (bPlaced) {
                int32_t zero = 0;
                ar.Int(nullptr, zero);
            }
            e.Serialize(ar);
        }
        return;
    }
    vec.clear();
    if (!bPlaced) {
        vec.resize(size_t(n));
        for (auto& e : vec) {
            if (ar.Bad()) break;
            e.Serialize(ar);
        }
    } else {
        // Nothing links to placed objects: each is read into one working record, whose field
        // descriptors stay with it, and moved into the list.
        vec.reserve(size_t(n));
        T work;
        for (int32_t i = 0; i < n && !ar.Bad(); ++i) {
            int32_t drop = 0;
            ar.Int(nullptr, drop);
            work.Serialize(ar);
            vec.push_back(std::move(work));
            work = T();
        }
    }
    if (ar.Bad()) vec.clear();
}

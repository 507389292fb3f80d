// What the three definition records (blocks, characters, items) share: palette links and their
// inheritance of flagged member groups, and the lists of definitions in stage and palette files.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "core/record.h"
#include "stagedata/inheritflags.h"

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
    const uint8_t* flags = rec.m_vecInherit.data();  // no copier changes the flags
    for (size_t i = 0; i < n; ++i)
        if (flags[i]) copiers[i](rec, *src);
}

// The copier of a member group: the members named are copied from the entry into the record.
template <class T, auto... Members>
void CopyGroup(T& d, const T& s) {
    ((d.*Members = s.*Members), ...);
}

// The cell of a placed object: two int16 after the record body.
inline void PlacedCell(cArchive& ar, int16_t& sCellX, int16_t& sCellY) {
    if (ar.IsDumping()) {
        int32_t x = sCellX, y = sCellY;
        ar.Int("m_sCellX", x);
        ar.Int("m_sCellY", y);
        return;
    }
    ar.Raw(&sCellX, 2);
    ar.Raw(&sCellY, 2);
}

// Files before 219 number shot pictures (graphic kind 3) from one lower; 119 is the last.
inline void UpgradeShotPicture(int32_t nVersion, uint8_t cGraphicKind, int16_t& sGraphicNo) {
    if (nVersion < 219 && cGraphicKind == 3) sGraphicNo = int16_t(sGraphicNo + 1 > 119 ? 119 : sGraphicNo + 1);
}

// The inherit flags: int32 n, then n bytes; a count of 0 or below keeps the flags as they are.
// Written only when there is at least one.
template <size_t N>
void InheritFlags(cArchive& ar, cInheritFlags<N>& flags) {
    if (ar.IsDumping()) {
        ar.BeginArray("m_vecInherit");
        for (uint8_t& f : flags) ar.DumpNumber(nullptr, &f, 1, eFieldKind::Unsigned);
        ar.EndArray();
        return;
    }
    if (ar.IsWriting()) {
        int32_t n = flags.Size();
        ar.Int(nullptr, n);
        if (n > 0) ar.Raw(flags.data(), size_t(n));
        return;
    }
    int32_t n = 0;
    if (!ar.Raw(&n, 4) || n <= 0) return;
    if (uint64_t(n) > ar.Remaining()) {
        ar.SetBad("inherit flag count " + std::to_string(n) + " runs past the end");
        return;
    }
    flags.resize(size_t(n));
    ar.Raw(flags.data(), size_t(n));
}

// A list of definitions: int32 n, then n bodies, each placed object preceded by an int32 that is
// written 0 and read and dropped. When reading, a palette list is first resized to n default
// records, so that links into it see its final length while it is read.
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
        // Links hold int16 indexes: the list made at once only needs to reach the last of them
        // for every link to see the final length; entries past it are added as they are read.
        size_t nAtOnce = std::min(size_t(n), size_t(INT16_MAX) + 1);
        vec.resize(nAtOnce);
        for (int32_t i = 0; i < n && !ar.Bad(); ++i) {
            if (size_t(i) >= nAtOnce) vec.emplace_back();
            vec[size_t(i)].Serialize(ar);
        }
    } else {
        // Nothing links to placed objects: each is read in place as it is added. Room is made at
        // once for as many as the bytes left allow, up to 64 MiB of records; more only as they
        // are really read.
        vec.reserve(std::min(size_t(n), (size_t(64) << 20) / sizeof(T)));
        for (int32_t i = 0; i < n && !ar.Bad(); ++i) {
            int32_t drop = 0;
            ar.Int(nullptr, drop);
            vec.emplace_back().Serialize(ar);
        }
    }
    if (ar.Bad()) vec.clear();
}

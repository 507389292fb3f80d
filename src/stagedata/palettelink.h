// A definition's link into the palettes, written once for blocks, characters and items: the list a
// link names, the inheritance of flagged groups from the linked entry and the check that turns a
// link outside its list off. Each kind says here which two lists are its own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "stagedata/deflist.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"

// The lists of kind T in the common palette and in the stage's own palette.
template <class T>
struct cPaletteLists;
template <>
struct cPaletteLists<cPaletteObj> {
    static constexpr auto pCommon = &cPalette::m_vecBlock;
    static constexpr auto pStage = &cStage::m_vecPalBlock;
};
template <>
struct cPaletteLists<cCharaDef> {
    static constexpr auto pCommon = &cPalette::m_vecChara;
    static constexpr auto pStage = &cStage::m_vecPalChara;
};
template <>
struct cPaletteLists<cItemDef> {
    static constexpr auto pCommon = &cPalette::m_vecItem;
    static constexpr auto pStage = &cStage::m_vecPalItem;
};

// The list of kind T that a link of kind cKind names: the common palette's (LINK_COMMON), the
// stage's (LINK_STAGE); null for any other kind.
template <class T>
cVec<T>* LinkedList(uint8_t cKind) {
    if (cKind == LINK_COMMON) return &(g_CommonPalette.*cPaletteLists<T>::pCommon);
    if (cKind == LINK_STAGE) return &(g_Stage.*cPaletteLists<T>::pStage);
    return nullptr;
}

// Palette inheritance of rec from the entry its link names (InheritGroups on the lists of its kind).
template <class T, size_t N>
void InheritFromLink(T& rec, const tGroupCopier<T> (&copiers)[N]) {
    InheritGroups(rec, *LinkedList<T>(LINK_COMMON), *LinkedList<T>(LINK_STAGE), copiers);
}

// The link check of Validate for a link (kind, index) into the lists of kind T.
template <class T>
void ValidateLinkTo(uint8_t& cKind, int16_t& sIndex) {
    ValidatePaletteLink(cKind, sIndex, LinkedList<T>(LINK_COMMON)->Size(), LinkedList<T>(LINK_STAGE)->Size());
}

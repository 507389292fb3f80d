// A palette: ready-made block, character and item definitions that stages and placed objects
// refer to by index. Entry 0 of each list is the empty definition ("nothing").
#pragma once
#include "core/record.h"
#include "stagedata/charadef.h"
#include "stagedata/deflist.h"
#include "stagedata/itemdef.h"
#include "stagedata/paletteobj.h"

class cPalette : public cFileData {
public:
    cPalette();
    void RegisterFields(int32_t) override { ClearFieldList(); }
    void Serialize(cArchive& ar) override;
    // Fills each list up to two entries and checks every entry.
    void Normalize();
    // Destroys every item definition.
    void ClearItems() { ReleaseVec(m_vecItem); }

    cVec<cPaletteObj> m_vecBlock;
    cVec<cCharaDef> m_vecChara;
    cVec<cItemDef> m_vecItem;
};

// The common palette, shared by every stage ("data\CommonPalette.cpltm").
extern cPalette g_CommonPalette;

// Publishes the lengths of the common palette's and g_Stage's palette lists, which the commands'
// reference checks use.
void SyncPaletteSizes();

// Fills a list of definitions up to two entries with default records.
template <class T>
void FillToTwo(cVec<T>& vec) {
    if (vec.size() < 2) vec.resize(2);
}

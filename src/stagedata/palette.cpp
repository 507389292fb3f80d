/*
 * Loads and saves the common palette and keeps its three definition lists usable. Writing
 * normalizes first. A successful read clears entry 0 of each list and every inherit flag, then
 * normalizes. Normalize pads each list to two entries and publishes the list sizes before checking
 * each entry, so the flow and command reference checks run against the current sizes.
 */
#include "stagedata/palette.h"

#include "stagedata/deflist.h"
#include "stagedata/palrefs.h"
#include "stagedata/stage.h"

cPalette g_CommonPalette;

namespace {

// Palette entries are stored resolved: entry 0 is the empty definition, and nothing inherits.
template <class T>
void ResetEntries(cVec<T>& vec) {
    // The empty check guards indexing. Clearing every flag keeps palette entries from inheriting
    // from one another.
    if (!vec.empty()) vec[0] = T();
    for (T& e : vec) e.m_vecInherit.Fill(0);
}

}  // namespace

cPalette::cPalette() : m_vecBlock(1), m_vecChara(1), m_vecItem(1) {}

void cPalette::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    DefList(ar, "m_vecBlock", m_vecBlock, false);
    DefList(ar, "m_vecChara", m_vecChara, false);
    DefList(ar, "m_vecItem", m_vecItem, false);
    // Writing, dumping and failed reads stop here, so a bad file is left unrepaired.
    if (!ar.IsReading() || ar.Bad()) return;
    ResetEntries(m_vecBlock);
    ResetEntries(m_vecChara);
    ResetEntries(m_vecItem);
    Normalize();
}

void SyncPaletteSizes() {
    g_PaletteSizes[PALETTE_COMMON] = {g_CommonPalette.m_vecBlock.Size(), g_CommonPalette.m_vecChara.Size(),
                                      g_CommonPalette.m_vecItem.Size()};
    g_PaletteSizes[PALETTE_STAGE] = {g_Stage.m_vecPalBlock.Size(), g_Stage.m_vecPalChara.Size(),
                                     g_Stage.m_vecPalItem.Size()};
}

void cPalette::Normalize() {
    FillToTwo(m_vecBlock);
    FillToTwo(m_vecChara);
    FillToTwo(m_vecItem);
    // This runs before the loops so the checks below see the lengths of the lists just padded.
    SyncPaletteSizes();
    for (cPaletteObj& b : m_vecBlock) {
        b.Validate();
        b.ValidateItemLink();
    }
    for (cCharaDef& c : m_vecChara) {
        c.Validate();
        c.ValidateFlows();
    }
    for (cItemDef& i : m_vecItem) {
        i.Validate();
        i.ValidateCommands();
    }
}

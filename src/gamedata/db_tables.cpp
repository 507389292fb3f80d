/*
 * Gives the records that name media files their per-version field lists. Every record's Serialize
 * reads the registered fields first; sword types then read their frame list. After that,
 * ClearOldEditorValue drops an editor value that came from a file older than 153. cBgmDef extends
 * the field list of cMediaDef rather than replacing it.
 */
#include "gamedata/db_tables.h"

// The test is on the file's version alone, so files from 151 to 152 that do hold the field are
// still cleared.
void ClearOldEditorValue(cArchive& ar, int32_t& nEditorValue) {
    if (ar.IsReading() && ar.Version() < 153) nEditorValue = 0;
}

void cBmpCharaExc::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_strName);
    if (nVersion >= 152) FIELD(m_nEditorValue);
    FIELD(m_strFile);
    // Files before 172 keep the defaults: no big cells, a cell size of 2.
    if (nVersion >= 172) {
        FIELD(m_bBigCell);
        FIELD(m_nCellSize);
    }
}

void cBmpCharaExc::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ClearOldEditorValue(ar, m_nEditorValue);
}

void cSwordFrame::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_nOfsX);
    FIELD(m_nOfsY);
    // Frames from files before 138 keep m_bMirrorX 1 and m_bMirrorY 0.
    if (nVersion >= 138) {
        FIELD(m_bMirrorX);
        FIELD(m_bMirrorY);
    }
    FIELD(m_nPlace);
    FIELD(m_nSrcX);
    FIELD(m_nSrcY);
    FIELD(m_nWidth);
    FIELD(m_nHeight);
    FIELD(m_nDuration);
}

// A new sword type has one frame lasting one unit; a frame's own default duration is 0.
cSwordType::cSwordType() : m_vFrame(1) { m_vFrame[0].m_nDuration = 1; }

void cSwordType::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_strName);
    if (nVersion >= 151) FIELD(m_nEditorValue);
    FIELD(m_strFileL);
    FIELD(m_strFileR);
}

void cSwordType::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // The frame list comes after the registered fields, matching the order in the file.
    ar.List("m_vFrame", m_vFrame);
    ClearOldEditorValue(ar, m_nEditorValue);
}

void cMediaDef::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_strName);
    if (nVersion >= 151) FIELD(m_nEditorValue);
    FIELD(m_strFile);
}

void cMediaDef::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ClearOldEditorValue(ar, m_nEditorValue);
}

void cBgmDef::RegisterFields(int32_t nVersion) {
    // The volume follows the base fields; files before 814 keep 100 percent.
    cMediaDef::RegisterFields(nVersion);
    if (nVersion >= 814) FIELD(m_nVolume);
}

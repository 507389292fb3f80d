// Database records that name media files: character sheets, sword types, pictures, sounds and
// background music.
#pragma once
#include <string>

#include "core/record.h"
#include "core/vec.h"

// The editor's value of several tables: files older than 153 hold another meaning, cleared.
void ClearOldEditorValue(cArchive& ar, int32_t& nEditorValue);

// A character sheet: its cells are 32 pixels square, or m_nCellSize x 32 with m_bBigCell.
class cBmpCharaExc : public cFileData {
public:
    std::string m_strName;
    std::string m_strFile;
    int32_t m_nEditorValue = 0;
    int32_t m_bBigCell = 0;
    int32_t m_nCellSize = 2;  // units of 32 pixels
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

// One frame of a sword swing (offsets and sizes in pixels, as for a character facing left).
class cSwordFrame : public cFileData {
public:
    int32_t m_nOfsX = 0;
    int32_t m_nOfsY = 0;
    int32_t m_bMirrorX = 1;  // negate the offset while facing right
    int32_t m_bMirrorY = 0;
    int32_t m_nPlace = 0;    // 0 in front, 1 behind, 2 above, 3 below
    int32_t m_nSrcX = 0;
    int32_t m_nSrcY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nDuration = 0;  // units of 6 frames
    void RegisterFields(int32_t nVersion) override;
};

// A kind of sword swing: the sword pictures for each facing and the frames of one swing.
class cSwordType : public cFileData {
public:
    cSwordType();
    std::string m_strName;
    std::string m_strFileL;
    std::string m_strFileR;
    int32_t m_nEditorValue = 0;
    cVec<cSwordFrame> m_vFrame;
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

// A media file with a name: pictures and sound effects.
class cMediaDef : public cFileData {
public:
    std::string m_strName;
    std::string m_strFile;
    int32_t m_nEditorValue = 0;
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

class cPictureDef : public cMediaDef {};
class cSoundDef : public cMediaDef {};

// A piece of background music; the file's extension chooses the Ogg or the MIDI player.
class cBgmDef : public cMediaDef {
public:
    int32_t m_nVolume = 100;  // percent
    void RegisterFields(int32_t nVersion) override;
};

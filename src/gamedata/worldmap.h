// The world map of story mode ("data\WorldMap.dat"): a grid of terrain cells with map points,
// each point holding the stage references that it offers in turn.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"

class cSaveData;

// One terrain kind.
class cMapTerrain : public cFileData {
public:
    int32_t m_nReserved = 0;  // kept for the editor
    int32_t m_bBlock = 0;     // the cursor cannot enter (unless a point there offers a stage)
    int32_t m_nChip = 0;      // chip of surface 53: column m_nChip % 5, row m_nChip / 5
    std::string m_strName;
    std::string m_strReserved;  // kept for the editor

    void RegisterFields(int32_t nVersion) override;
};

// A reference from a point to a stage.
class cStageRef : public cFileData {
public:
    int32_t m_nKind = 0;         // 0 a stage, 2 the cursor cannot enter, others nothing
    int32_t m_nIcon = 0;         // row of the point sheet (surface 54)
    int32_t m_nClearFlag = 0;    // progress flag set by the clear
    int32_t m_bDone = 0;
    int32_t m_bReplay = 0;
    int32_t m_nClearAction = 0;  // 0 back to the map, 1 round complete, 2 game complete
    int32_t m_nNeedFlag = 0;     // progress flag required to offer it; 0 none
    int32_t m_nCondVar = 0;      // common variable tested; 0 none
    int32_t m_nCondValue = 0;
    int32_t m_nCondOp = 0;       // 0..7
    int32_t m_nNeedTotal = 0;    // total score required
    int32_t m_bVariation = 0;
    int32_t m_nVarNo = 1;
    int32_t m_nVarValue = 0;
    std::string m_strTitle;
    std::string m_strFile;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // Whether the three offer tests pass against a progress record.
    bool IsOffered(const cSaveData& sd) const;
};

// A point of the map.
class cMapPoint : public cFileData {
public:
    cMapPoint() { SetDefaults(); }
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    std::string m_strName;
    cVec<cStageRef> m_vStageRef;  // tried in order

    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // The first reference that passes the offer tests; null when none does.
    const cStageRef* OfferedRef(const cSaveData& sd) const;
};

class cWorldMap : public cFileData {
public:
    cWorldMap();

    int32_t m_nWidth = 20;
    int32_t m_nHeight = 15;
    int32_t m_nPitch = 32;       // row stride of m_vCell, a power of two >= m_nWidth
    int32_t m_nPitchShift = 5;
    cVec<cMapTerrain> m_vTerrain;
    cVec<int32_t> m_vCell;       // cell (x, y) at x + (y << m_nPitchShift)
    cVec<cMapPoint> m_vPoint;
    cVec<cMapPoint> m_vPointPreset;  // kept for the editor
    int32_t m_nStartX = 9;
    int32_t m_nStartY = 7;
    int32_t m_nBackColor = 16;
    int32_t m_bBackPicture = 0;
    std::string m_strName;
    std::string m_strPicture;    // background picture (surface 55)

    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    void Normalize();
    // Resizes the grid keeping the cells both sizes share. 0 (nothing changed) for a zero,
    // negative or oversized dimension.
    int32_t SetSize(int32_t w, int32_t h);

    cMapPoint* FindPoint(int32_t x, int32_t y);
    cMapPoint* FindPointAtCursor();  // at the world-map cursor's slot
    int32_t FindStageRef(const std::string& name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) const;

    // Terrain index of a cell inside the grid (checked access).
    int32_t Cell(int32_t x, int32_t y) const { return m_vCell.At(x + (y << m_nPitchShift)); }
    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    // Whether the cursor may enter the cell, given the player's progress.
    bool CanEnter(int32_t x, int32_t y, const cSaveData& sd);
    // The cell vector matches the size fields, so every cell inside the grid can be indexed.
    bool IsLayoutValid() const;

    static constexpr int32_t MAX_CELLS = 1 << 24;
};

extern cWorldMap g_WorldMap;

/*
 * Serialises the story-mode world map and answers the cursor's questions about it. cWorldMap
 * writes its terrain, cell, point and preset lists after its fields, and each point writes its
 * stage references after its own fields. After a read, old maps get ten built-in terrain kinds,
 * the layout is checked, and Normalize pulls the start, the cells and the points into the grid.
 * CanEnter combines the grid, the point at a cell and that point's first offered reference.
 */
#include "gamedata/worldmap.h"

#include "core/fileutil.h"
#include "core/log.h"
#include "core/services.h"
#include "gamedata/listio.h"
#include "gamedata/savedata.h"

cWorldMap g_WorldMap;

// ---- cMapTerrain ----

void cMapTerrain::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nReserved);
    FIELD(m_bBlock);
    FIELD(m_nChip);
    FIELD(m_strName);
    FIELD(m_strReserved);
}

// ---- cStageRef ----

void cStageRef::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_nKind);
    FIELD(m_nIcon);
    FIELD(m_nClearFlag);
    FIELD(m_bDone);
    FIELD(m_bReplay);
    FIELD(m_nClearAction);
    FIELD(m_nNeedFlag);
    FIELD(m_nCondVar);
    FIELD(m_nCondValue);
    FIELD(m_nCondOp);
    if (nVersion >= 209) FIELD(m_nNeedTotal);
    if (nVersion >= 758) {
        FIELD(m_bVariation);
        FIELD(m_nVarNo);
        FIELD(m_nVarValue);
    }
    FIELD(m_strTitle);
    FIELD(m_strFile);
}

void cStageRef::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // Files up to version 208 do not register this field, so nothing is read into it. Setting it
    // to 0 offers the reference at any non-negative score.
    if (ar.IsReading() && ar.Version() <= 208) m_nNeedTotal = 0;
}

namespace {

// Comparison m_nCondOp of a reference: d is the variable, c the value.
bool CompareVar(int32_t op, int32_t d32, int32_t c32) {
    // Widening to 64 bits keeps the negation of INT32_MIN from overflowing. Ops 6 and 7 test
    // whether c divides the magnitude of d, and a zero c counts as dividing. Example: d = -12 and
    // c = 4 give 12 % 4 == 0, so op 6 is true.
    int64_t d = d32, c = c32;
    int64_t a = d < 0 ? -d : d;
    switch (op) {
    case 0: return d == c;
    case 1: return d != c;
    case 2: return d >= c;
    case 3: return d <= c;
    case 4: return d > c;
    case 5: return d < c;
    case 6: return c == 0 || a % c == 0;
    case 7: return c != 0 && a % c != 0;
    default: return false;
    }
}

}  // namespace

bool cStageRef::IsOffered(const cSaveData& sd) const {
    // A flag of 0 and a variable of 0 skip their tests. The score test always runs.
    if (m_nNeedFlag > 0 && sd.m_vFlag.At(m_nNeedFlag) == 0) return false;
    if (m_nCondVar != 0 && !CompareVar(m_nCondOp, sd.m_vCommonVal.At(m_nCondVar), m_nCondValue)) return false;
    return sd.m_nTotalScore >= m_nNeedTotal;
}

// ---- cMapPoint ----

void cMapPoint::SetDefaults() {
    m_nX = m_nY = 0;
    m_strName.clear();
    m_vStageRef.assign(1, cStageRef());
}

void cMapPoint::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nX);
    FIELD(m_nY);
    FIELD(m_strName);
}

void cMapPoint::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ar.List("m_vStageRef", m_vStageRef);
}

const cStageRef* cMapPoint::OfferedRef(const cSaveData& sd) const {
    // The first reference that passes wins, so an earlier entry shadows the later ones.
    for (auto& r : m_vStageRef)
        if (r.IsOffered(sd)) return &r;
    return nullptr;
}

// ---- cWorldMap ----

cWorldMap::cWorldMap() { SetDefaults(); }

void cWorldMap::SetDefaults() {
    Clear();
    m_strName = "ワールド";
    m_nStartX = 9;
    m_nStartY = 7;
    m_nBackColor = 16;
    m_bBackPicture = 0;
    // A width of 20 gives a shift of 5 and a pitch of 32, so the grid holds 15 << 5 = 480 cells.
    SetSize(20, 15);
    m_vPoint.clear();
    if (m_vPointPreset.empty()) m_vPointPreset.emplace_back();
    // Keeps one preset, creating it when the list is empty and dropping any others.
    m_vPointPreset.resize(1);
    m_vPointPreset.At(0).m_strName = "デフォルト";
}

void cWorldMap::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nWidth);
    FIELD(m_nHeight);
    FIELD(m_nPitch);
    FIELD(m_nPitchShift);
    FIELD(m_nStartX);
    FIELD(m_nStartY);
    FIELD(m_nBackColor);
    FIELD(m_bBackPicture);
    FIELD(m_strName);
    FIELD(m_strPicture);
}

void cWorldMap::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    ar.List("m_vTerrain", m_vTerrain);
    KeptValueList(ar, "m_vCell", m_vCell);
    ar.List("m_vPoint", m_vPoint);
    ar.List("m_vPointPreset", m_vPointPreset);
    if (!ar.IsReading() || ar.Bad()) return;

    if (ar.Version() < 812) {
        // Older maps had ten fixed kinds: five impassable, five passable.
        m_vTerrain.resize(10);
        for (int32_t i = 0; i < 10; ++i) {
            cMapTerrain& t = m_vTerrain.At(i);
            t.m_nChip = i;
            t.m_bBlock = i < 5 ? 1 : 0;
            t.m_strName = i < 5 ? "移動不可" : "移動可";
            t.m_strReserved.clear();
        }
    }
    // Every cell inside the grid must be addressable; a file whose size fields disagree with
    // its cells is damaged.
    if (!IsLayoutValid()) {
        ar.SetBad("the map size does not match its cells");
        return;
    }
    Normalize();
}

bool cWorldMap::IsLayoutValid() const {
    // A shift of at most 24 matches SetSize's limit and keeps 1 << shift within int32.
    if (m_nWidth < 1 || m_nHeight < 1 || m_nPitchShift < 0 || m_nPitchShift > 24) return false;
    if (m_nPitch != (int32_t(1) << m_nPitchShift) || m_nWidth > m_nPitch) return false;
    // Example: a height of 15 with a shift of 5 needs exactly 480 cells. The 64-bit shift cannot
    // overflow.
    return uint64_t(m_vCell.size()) == (uint64_t(m_nHeight) << m_nPitchShift);
}

void cWorldMap::Normalize() {
    if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
    if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
    if (IsLayoutValid()) {
        uint32_t nKinds = uint32_t(m_vTerrain.size());
        for (int32_t y = 0; y < m_nHeight; ++y)
            for (int32_t x = 0; x < m_nWidth; ++x) {
                int32_t& c = m_vCell.At(x + (y << m_nPitchShift));
                if (uint32_t(c) >= nKinds) c = 0;
            }
    }
    // Points outside the grid go; negative coordinates are kept as they always were.
    std::erase_if(m_vPoint, [&](const cMapPoint& p) { return p.m_nX >= m_nWidth || p.m_nY >= m_nHeight; });
}

int32_t cWorldMap::SetSize(int32_t w, int32_t h) {
    // Zero is reported and refused before the shift loop runs. Negative sizes are refused just
    // after it.
    if (w == 0 || h == 0) {
        DebugErrorBoxF("SetSize()で 0 を指定しました！");
        return 0;
    }
    int32_t shift = 0;
    // This finds the smallest shift with (1 << shift) >= w: w = 20 gives 5, and w = 1 gives 0.
    for (int32_t v = w - 1; v > 0; v /= 2) ++shift;
    if (w < 0 || h < 0 || shift > 24 || (int64_t(h) << shift) > MAX_CELLS) return 0;

    cVec<int32_t> old;
    int32_t oldW = m_nWidth, oldH = m_nHeight, oldShift = m_nPitchShift;
    // Old cells are copied only when they matched the old layout, so every old.At read stays
    // inside the old grid.
    bool bKeep = !m_vCell.empty() && IsLayoutValid();
    if (!m_vCell.empty()) {
        DebugErrorBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_nWidth, m_nPitch, m_nPitchShift);
        old = m_vCell;
    }
    m_nWidth = w;
    m_nHeight = h;
    m_nPitchShift = shift;
    m_nPitch = 1 << shift;
    m_vCell.assign(size_t(h) << shift, 0);
    if (bKeep)
        for (int32_t y = 0; y < std::min(oldH, h); ++y)
            for (int32_t x = 0; x < std::min(oldW, w); ++x) m_vCell.At(x + (y << shift)) = old.At(x + (y << oldShift));
    return 1;
}

cMapPoint* cWorldMap::FindPoint(int32_t x, int32_t y) {
    for (auto& p : m_vPoint)
        if (p.m_nX == x && p.m_nY == y) return &p;
    return nullptr;
}

cMapPoint* cWorldMap::FindPointAtCursor() { return FindPoint(g_AppState.m_nCursorX, g_AppState.m_nCursorY); }

int32_t cWorldMap::FindStageRef(const std::string& name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) const {
    for (auto& p : m_vPoint)
        for (auto& r : p.m_vStageRef) {
            if (r.m_nKind != 0) continue;
            // The reference's file in the form SetStage gives it: extension off, then the
            // series suffix "-1" or a plain dot.
            std::string file = r.m_strFile;
            RemoveExtension(file);
            if (StageBaseName(file + ".") != name) continue;
            // With bVariation set, the variation number and value must both match. Without it,
            // only references without a variation count. The return value 1 means found.
            if (bVariation ? (r.m_bVariation && r.m_nVarNo == nVarNo && r.m_nVarValue == nVarValue) : !r.m_bVariation)
                return 1;
        }
    return 0;
}

bool cWorldMap::CanEnter(int32_t x, int32_t y, const cSaveData& sd) {
    // Outside the grid, or with a damaged layout, no cell can be entered.
    if (!IsInside(x, y) || !IsLayoutValid()) return false;
    const cMapPoint* p = FindPoint(x, y);
    const cStageRef* r = p ? p->OfferedRef(sd) : nullptr;
    // A point's offered reference decides before the terrain does. Kind 2 blocks the cell, and any
    // other kind allows it even on blocked terrain.
    if (r) return r->m_nKind != 2;
    int32_t t = Cell(x, y);
    // A terrain index that has no kind in the list counts as passable.
    return !(m_vTerrain.InRange(t) && m_vTerrain.At(t).m_bBlock);
}

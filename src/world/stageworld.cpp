#include "world/stageworld.h"

#include "world/chara.h"

cStageWorld* g_lpStageScene = nullptr;

cStageWorld& DefaultStageWorld() {
    static cStageWorld* s_pDefault = new cStageWorld();
    return *s_pDefault;
}

cStageWorld::cStageWorld() : m_vecCharaGroup(GROUP_COUNT), m_vecShotGroup(GROUP_COUNT) {}

void cStageWorld::MarkHitGridsStale() {
    for (cBoxGrid* g : {&m_CharaShotGrid, &m_CharaBodyGrid, &m_ShotGrid}) g->MarkStale();
    ++m_nHitEpoch;
}

cStageWorld::~cStageWorld() = default;

cMapCell* cStageWorld::CellAt(int32_t nCol, int32_t nRow) {
    if (nCol < 0 || nRow < 0 || nCol >= MapColumns() || nRow >= MapRows()) return nullptr;
    if (nCol >= (int32_t(1) << RowShift())) return nullptr;
    const int64_t i = int64_t(nCol) + (int64_t(nRow) << RowShift());
    if (i >= int64_t(m_vecMapCell.size())) return nullptr;
    return &m_vecMapCell[size_t(i)];
}

void cStageWorld::SetupMap() {
    m_ScrollX.Setup(0);
    m_ScrollY.Setup(1);
    cMapCell empty;
    empty.m_Block.m_cHitMode = 0;  // an empty cell is passable
    const int64_t n = int64_t(m_ScrollX.m_nStride) * m_ScrollY.m_nCells;
    m_vecMapCell.assign(size_t(n > 0 ? n : 0), empty);
}

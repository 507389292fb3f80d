/*
 * Holds the running stage's world context and its shared lookups. StageWorld() uses g_lpStageScene
 * when it is set, otherwise a default context. Characters join the eight group lists with their
 * list position and epoch recorded, so LeaveCharaGroup can erase them in constant time. The map is
 * a flat cell vector indexed by column + (row << RowShift()).
 */
#include "world/stageworld.h"

#include <atomic>
#include <iterator>

#include "world/chara.h"

cStageWorld* g_lpStageScene = nullptr;

cStageWorld& DefaultStageWorld() {
    static cStageWorld* s_pDefault = new cStageWorld();
    return *s_pDefault;
}

namespace {
// Every set of group lists gets its own epoch: a place recorded in other lists never matches.
uint32_t NewGroupEpoch() {
    static std::atomic<uint32_t> s_nEpoch{0};
    // Pre-increment makes the first epoch 1, so the 0 that LeaveCharaGroup stores never matches a
    // live set of lists.
    return ++s_nEpoch;
}
}  // namespace

cStageWorld::cStageWorld()
    : m_vecCharaGroup(GROUP_COUNT), m_nCharaGroupEpoch(NewGroupEpoch()), m_vecShotGroup(GROUP_COUNT) {}

void cStageWorld::ResetCharaGroups() {
    m_vecCharaGroup.assign(GROUP_COUNT, cList<cChara*>());
    m_nCharaGroupEpoch = NewGroupEpoch();
}

void cStageWorld::JoinCharaGroup(cChara& c) {
    cList<cChara*>& group = m_vecCharaGroup.At(c.m_nGroup);
    group.push_back(&c);
    if (!m_vecCharaGroup.InRange(c.m_nGroup)) return;  // the bad access's spare list
    c.m_Place.m_nGroupEpoch = m_nCharaGroupEpoch;
    c.m_Place.m_nGroup = c.m_nGroup;
    // The node just pushed; a std::list iterator stays valid while other nodes come and go.
    c.m_Place.m_itGroup = std::prev(group.end());
}

void cStageWorld::LeaveCharaGroup(cChara& c, int32_t bAnyGroup) {
    cCharaPlace& p = c.m_Place;
    if (p.m_nGroupEpoch == m_nCharaGroupEpoch && m_vecCharaGroup.InRange(p.m_nGroup)) {
        m_vecCharaGroup[size_t(p.m_nGroup)].erase(p.m_itGroup);
        // Clearing the epoch sends a second leave to the walk instead of erasing the node twice.
        p.m_nGroupEpoch = 0;
        p.m_nGroup = -1;
        return;
    }
    // Put in by hand: walk.
    if (bAnyGroup) {
        for (cList<cChara*>& group : m_vecCharaGroup) group.remove(&c);
    } else if (m_vecCharaGroup.InRange(c.m_nGroup)) {
        m_vecCharaGroup[size_t(c.m_nGroup)].remove(&c);
    }
}

void cStageWorld::MarkHitGridsStale() {
    for (cBoxGrid* g : {&m_CharaShotGrid, &m_CharaBodyGrid, &m_ShotGrid, &m_CancelShotGrid}) g->MarkStale();
    ++m_nHitEpoch;
}

cStageWorld::~cStageWorld() = default;

cMapCell* cStageWorld::CellAt(int32_t nCol, int32_t nRow) {
    if (nCol < 0 || nRow < 0 || nCol >= MapColumns() || nRow >= MapRows()) return nullptr;
    // A column must fit within the row stride, or its index would fall into the next row. With
    // shift 5, column 32 would alias column 0 of the next row.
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
    // Rows times stride, so the last row's full stride is allocated.
    const int64_t n = int64_t(m_ScrollX.m_nStride) * m_ScrollY.m_nCells;
    m_vecMapCell.assign(size_t(n > 0 ? n : 0), empty);
}

// The upgrade history of commands: each row is what one data version changed in the commands
// of one kind. A row applies to files older than its version, in the order of the table, each on
// the kind and parameters the rows before it left.
//
// Kinds are as stored at that time: up to 734 kinds 24..38 are today's 25..39 (734 inserted
// "消滅" as 24). Item commands 2..24 are the character commands 17..39 and share their rows under
// the character numbering, so rows for character-only kinds (below 17) never reach them.
#include "stagedata/flowcmd.h"

#include <algorithm>
#include <climits>

namespace {

// The command under upgrade, with the operations of the history (p = the parameters).
// Damaged files may hold fewer parameters than a row touches: the list grows with zeros then,
// and Normalize cuts it to the kind's count afterwards.
class cCmdEdit {
public:
    explicit cCmdEdit(cFlowCmd& cmd) : m_cmd(cmd) {}

    cFlowCmd& Cmd() { return m_cmd; }
    // The kind in the character numbering (item kinds 2 and up + 15).
    int32_t Kind() const { return CharaKindOf(m_cmd.m_cList, m_cmd.m_cKind); }
    void SetKind(int32_t k) { m_cmd.m_cKind = uint8_t(m_cmd.m_cList == 0 ? k : k - ITEM_CMD_KIND_OFFSET); }

    int32_t& P(int32_t i) {
        if (i >= m_cmd.m_vecParam.Size()) m_cmd.m_vecParam.resize(size_t(i) + 1);
        return m_cmd.m_vecParam.At(i);
    }
    // Exactly n long: new entries 0, entries beyond dropped.
    void Resize(int32_t n) { m_cmd.m_vecParam.resize(size_t(n)); }
    // p[i..last-1] move one toward the end (the last is lost); p[i] keeps its value.
    void Shift(int32_t i) {
        P(i);
        cVec<int32_t>& p = m_cmd.m_vecParam;
        for (int32_t j = p.Size() - 1; j > i; --j) p.At(j) = p.At(j - 1);
    }
    void Insert(int32_t i, int32_t v) {
        Shift(i);
        P(i) = v;
    }
    void Set(int32_t i, int32_t v) { P(i) = v; }
    // p[i] + d, computed in 64 bits and held to the int32 range: files may hold any value.
    void Add(int32_t i, int32_t d) {
        P(i) = int32_t(std::clamp<int64_t>(int64_t(P(i)) + d, INT32_MIN, INT32_MAX));
    }
    // Above a, one (or d) up: a choice list gained entries after a.
    void Up(int32_t i, int32_t a, int32_t d = 1) {
        if (P(i) > a) Add(i, d);
    }

    cEdMove* Move() { return m_cmd.m_pMove.Get(); }
    cEdShot* Shot() { return m_cmd.m_pShot.Get(); }

private:
    cFlowCmd& m_cmd;
};

constexpr uint64_t K(int32_t k) { return uint64_t(1) << k; }
constexpr uint64_t ANY_KIND = ~uint64_t(0);

enum eRowList : uint8_t {
    CHARA_AND_ITEM,  // kinds in the character numbering; item commands take part as kind + 15
    ITEM_ONLY,       // kinds in the item numbering
};

struct cUpgradeRow {
    int16_t nBelow;
    uint64_t kinds;  // K(kind) | ...
    void (*apply)(cCmdEdit&);
    eRowList list = CHARA_AND_ITEM;
};

// Status operation: objects of the operands (self, target, 2 = system before 767) decide whether
// p4 and p13 index character statuses, which gained entries.
void RaiseStatusIndexes(cCmdEdit& e, int32_t nSystem, int32_t a, int32_t d) {
    if (e.P(0) == 0 && e.P(3) != nSystem) e.Up(4, a, d);
    if (e.P(6) == 2 && e.P(12) != nSystem) e.Up(13, a, d);
}

const cUpgradeRow UPGRADE_ROWS[] = {
    {145, K(17), [](cCmdEdit& e) { e.Resize(11); }},                        // stage clear
    {166, K(35), [](cCmdEdit& e) { e.Resize(2); e.Set(1, 1); }},            // BGM
    {168, K(22), [](cCmdEdit& e) { RaiseStatusIndexes(e, 2, 9, 1); }},      // status operation
    {189, K(21), [](cCmdEdit& e) { e.Resize(17); e.Insert(2, 0); }},        // set target
    {194, K(31), [](cCmdEdit& e) { e.Resize(16); e.Insert(6, 1); }},        // picture
    {195, K(29) | K(30), [](cCmdEdit& e) { e.Resize(3); e.Insert(1, 0); }}, // chara / screen effect
    {203, K(14) | K(15), [](cCmdEdit& e) { e.Resize(0); }},                 // summon chara / item
    {203, K(16), [](cCmdEdit& e) { e.Resize(5); }},                         // flow operation
    {203, K(22), [](cCmdEdit& e) { RaiseStatusIndexes(e, 2, 4, 1); }},
    {210, K(23), [](cCmdEdit& e) { if (e.P(0) != 2) e.Up(1, 5); }},        // status operation 2
    {219, K(25), [](cCmdEdit& e) {                                          // change graphic
         if (e.P(0) == 3) e.P(1) = std::min(e.P(1), 118) + 1;
     }},
    {220, K(11), [](cCmdEdit& e) {                                          // shot
         if (cEdShot* s = e.Shot()) s->m_sGraphic = int16_t(std::min(s->m_sGraphic + 1, 119));
     }},
    {514, K(5), [](cCmdEdit& e) {                                           // charge move
         if (cEdMove* m = e.Move()) {
             m->m_sAngle = 0;
             m->m_sAngleInc = 0;
             m->m_bAngleMirror = 1;
         }
     }},
    {545, K(19), [](cCmdEdit& e) { e.Resize(21); e.Set(10, 1); }},         // message
    {545, K(31), [](cCmdEdit& e) { e.Resize(16); e.Set(11, 0); }},         // picture
    {546, K(19), [](cCmdEdit& e) { e.Set(10, (e.P(0) == 0 || e.P(0) == 7) ? 1 : 0); }},
    {547, K(19), [](cCmdEdit& e) {
         e.Resize(21);
         e.Set(11, 0); e.Set(12, 0); e.Set(13, 0); e.Set(14, 1); e.Set(15, 0);
     }},
    {547, K(31), [](cCmdEdit& e) { e.Resize(16); e.Set(12, 0); e.Set(13, 0); }},
    {556, K(19), [](cCmdEdit& e) { e.Resize(21); e.Set(16, 1); }},
    {722, K(17), [](cCmdEdit& e) { e.Up(0, 1); }},
    {723, K(19), [](cCmdEdit& e) { e.Resize(21); e.Set(17, 0); }},
    {723, K(31), [](cCmdEdit& e) { e.Resize(16); e.Set(14, 0); }},
    {726, K(37), [](cCmdEdit& e) { e.Resize(5); e.Set(0, 11); }},          // arrange
    {727, K(37), [](cCmdEdit& e) {
         if (e.P(0) != 11) return;
         for (int32_t a : {1, 2, 3, 13, 14, 15, 16}) e.Up(1, a);
     }},
    {734, ANY_KIND, [](cCmdEdit& e) {                                       // "消滅" inserted as 24
         if (e.Kind() >= 24) e.SetKind(e.Kind() + 1);
         if (e.Kind() == CMD_ARRANGE) e.Up(0, 23);
     }},
    {747, K(21), [](cCmdEdit& e) { e.Resize(17); e.Set(10, 0); e.Set(11, 1); e.Set(14, 0); }},
    {760, K(16), [](cCmdEdit& e) { e.Resize(5); e.Set(3, 0); }},
    {764, K(16), [](cCmdEdit& e) {                                          // a list that always holds
         e.Cmd().m_pCondList.CreateDefault();
         e.Cmd().m_pCondList->m_bEnabled = 0;
     }},
    {767, K(9), [](cCmdEdit& e) { e.Up(0, 3, 6); }},                        // direction: targets 2..4
    {767, K(20), [](cCmdEdit& e) {                                          // warp
         if (cEdMove* m = e.Move(); m && m->m_cDestMode > 1) m->m_cDestMode = uint8_t(m->m_cDestMode + 3);
     }},
    {767, K(21), [](cCmdEdit& e) { e.Resize(17); e.Insert(0, 0); }},
    {767, K(22), [](cCmdEdit& e) {
         if (e.P(0) == 0) e.Up(3, 1, 3);
         if (e.P(6) == 2) e.Up(12, 1, 3);
     }},
    {767, K(23), [](cCmdEdit& e) { e.Up(0, 1, 3); }},
    {820, K(23), [](cCmdEdit& e) { e.Resize(6); }},
    {879, K(28), [](cCmdEdit& e) { e.Resize(2); e.Set(1, 0); }},           // run anime
    {882, K(20), [](cCmdEdit& e) {
         if (cEdMove* m = e.Move()) {
             m->m_bUseX = 1;
             m->m_bUseY = 1;
         }
     }},
    {882, K(22), [](cCmdEdit& e) {                                          // X and Y at 6 and 7
         e.Resize(25);
         e.Set(18, 0); e.Set(19, 0);
         RaiseStatusIndexes(e, 5, 5, 2);
     }},
    {891, K(19), [](cCmdEdit& e) { e.Resize(21); if (e.P(0) == 8) e.P(0) = 9; }},
    {891, K(29), [](cCmdEdit& e) { e.Resize(10); if (e.P(1) == 4) e.P(1) = 5; }},  // run effect
    {891, K(32), [](cCmdEdit& e) { e.Resize(16); if (e.P(1) == 4) e.P(1) = 5; }},
    {892, K(20), [](cCmdEdit& e) { if (cEdMove* m = e.Move()) m->m_cAnchor = 2; }},
    {892, K(22), [](cCmdEdit& e) { e.Resize(25); e.Set(20, 2); e.Set(21, 0); }},
    {898, K(38), [](cCmdEdit& e) { if (e.P(0) == 32 && e.P(1) >= 0) e.Add(1, 1); }},
    {899, K(38), [](cCmdEdit& e) {                                          // adjustable values gained
         switch (e.P(0)) {
             case 11: e.Up(1, 13); break;
             case 13: case 14: case 15: case 29: e.Up(1, -1); break;
             case 22: e.Up(1, -1); e.Up(1, 0); break;
             default: break;
         }
     }},
    {915, K(17), [](cCmdEdit& e) { e.Resize(11); }},
    {944, K(17), [](cCmdEdit& e) { e.Resize(11); e.Set(10, 1); }},
    {965, K(29), [](cCmdEdit& e) { e.Resize(10); e.Insert(6, 1); }},
    {969, K(19), [](cCmdEdit& e) { e.Resize(21); e.Set(19, 0); }},
    {969, K(22), [](cCmdEdit& e) { e.Resize(25); e.Insert(14, 0); }},
    {971, K(16), [](cCmdEdit& e) { e.Resize(5); e.Set(4, 0); }},
    {971, K(19), [](cCmdEdit& e) { e.Resize(21); e.Set(20, 0); }},
    {971, K(20), [](cCmdEdit& e) { e.Resize(1); e.Set(0, 0); }},
    {971, K(21), [](cCmdEdit& e) { e.Resize(17); e.Set(16, 0); }},
    {971, K(22), [](cCmdEdit& e) { e.Resize(25); e.Set(23, 0); }},
    {971, K(23), [](cCmdEdit& e) { e.Resize(6); e.Set(5, 0); }},
    {971, K(24), [](cCmdEdit& e) { e.Resize(4); e.Set(3, 0); }},           // vanish
    {972, K(ICMD_FLOW_CHANGE), [](cCmdEdit& e) { e.Resize(2); }, ITEM_ONLY},
    {973, K(22), [](cCmdEdit& e) { e.Resize(25); e.Shift(5); }},
    {983, K(13), [](cCmdEdit& e) { e.Resize(1); e.Set(0, 0); }},           // summon block
    {983, K(14), [](cCmdEdit& e) { e.Resize(1); e.Set(0, 0); }},           // summon chara
    {984, K(22), [](cCmdEdit& e) {                                          // flow variables from 1
         if (e.P(0) == 2) e.Add(5, 1);
         if (e.P(7) == 4) e.Add(15, 1);
     }},
    {985, K(22), [](cCmdEdit& e) {
         if (e.P(5) == 0) e.Set(5, 1);
         if (e.P(15) == 0) e.Set(15, 1);
     }},
};

bool RowMatches(const cUpgradeRow& row, const cFlowCmd& cmd) {
    if (row.kinds == ANY_KIND) return row.list == CHARA_AND_ITEM || cmd.m_cList != 0;
    int32_t k = row.list == ITEM_ONLY ? (cmd.m_cList != 0 ? cmd.m_cKind : -1) : CharaKindOf(cmd.m_cList, cmd.m_cKind);
    return k >= 0 && k < 64 && (row.kinds & K(k)) != 0;
}

}  // namespace

void cFlowCmd::Upgrade(int32_t v) {
    cCmdEdit e(*this);
    for (const cUpgradeRow& row : UPGRADE_ROWS)
        if (v < row.nBelow && RowMatches(row, *this)) row.apply(e);
}

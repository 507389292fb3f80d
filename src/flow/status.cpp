// Status operations and the status condition.
#include "flow/status.h"

#include "core/format.h"
#include "flow/code.h"
#include "flow/flowscene.h"
#include "flow/presenter.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/hero.h"

// Bounds and widths of the character statuses, indexed by status number. The first field is the
// width a comparison uses: 0 is a signed byte, 2 is a 16-bit value and anything else is 32 bits.
// Then come the lowest and highest value an operation may leave. The order must follow the status
// numbers, because OperateChara and EvalStatusCond index the table directly after only a count
// check.
const cStatusDef g_CharaStatus[CHARA_STATUS_COUNT] = {
    {4, -999999, 999999},  // character variable
    {4, 0, 999999},        // HP, then through AddHp
    {4, 0, 999999},        // SP, then through AddSp
    {4, 0, 999999},        // maximum HP
    {4, 0, 999999},        // maximum SP
    {0, 0, 99},            // ID
    {4, -16384, 16384},    // X: a work value, then a warp
    {4, -16384, 16384},    // Y
    {0, 0, 7},             // Z
    {2, 0, 119},           // mark number
    {0, 0, 40},            // sight radius in half cells
    {4, -999999, 999999},  // body-attack power
    {0, -20, 20},          // body-attack impact
    {4, 0, 999999},        // defence
    {0, 0, 20},            // impact resistance
    {2, 0, 200},           // deceleration in hundredths
    {4, -999999, 999999},  // score for the defeat
};

// Bounds of the system statuses, indexed by system status number. CmdStatusOp clamps its operated
// copy to them before WriteSystemStatus, and EvalStatusCond clamps with them in the percentage
// form; the width field is not read for system statuses.
const cStatusDef g_SystemStatus[SYSTEM_STATUS_COUNT] = {
    {4, 0, 999},       // time
    {4, -480, 480},    // horizontal auto-scroll speed, tenths of a pixel per frame
    {4, -480, 480},    // vertical
    {4, 0, 999999},    // score of the stage
    {4, 0, 99},        // lives
};

namespace {

// Keeps the low 32 bits of a 64-bit result as a signed value, so overflow wraps as in 32-bit two's
// complement: 2147483647 + 1 becomes -2147483648.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
// Assumes lo is not above hi; a value equal to a bound is kept.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The arithmetic of CalcAssign in the width of T; the value is taken in that width.
template <class T>
int32_t CalcIn(T* p, int32_t a32, int32_t op, int32_t nMin, int32_t nMax) {
    // The operand is cut to the member's width first: for a byte member, an operand of 300 becomes
    // 44 and an operand of 200 becomes -56.
    const T a = T(a32);
    const int32_t cur = *p;
    // r starts as the current value. An unknown operation, a zero divisor or a zero modulus
    // therefore leaves the value unchanged, though it is still clamped below.
    int32_t r = cur;
    switch (op) {
    case 0: r = a; break;
    case 1: r = T(Wrap(int64_t(cur) + a)); break;
    case 2: r = T(Wrap(int64_t(cur) - a)); break;
    case 3: {
        // The product is computed in 64 bits, wrapped to 32 and then cut to T. When the operand
        // signs agree but the result came out negative, it saturates to nMax; when they differ but
        // it came out positive, it saturates to nMin. For a byte, 100 times 2 is 200, cut to -56;
        // both operands are positive, so the result is nMax.
        r = T(Wrap(int64_t(cur) * a));
        const bool bSame = (cur >= 0) == (a >= 0);  // 0 counts as positive
        if (bSame && r < 0) r = nMax;
        else if (!bSame && r > 0) r = nMin;
        break;
    }
    case 4:
        // The smallest value divided by -1 stays itself in its width.
        if (a != 0) r = T(Wrap(int64_t(cur) / a));
        break;
    case 5:
        // The remainder takes the sign of the current value, since C++ division truncates toward
        // zero: -7 mod 3 gives -1.
        if (a != 0) r = T(Wrap(int64_t(cur) % a));
        break;
    // Operation 6 sets the member to a rounded percent of itself: a current 80 with operand 25
    // gives 20.
    case 6: r = T(Percent(cur, a, 1)); break;
    default: break;
    }
    *p = T(Clamp(r, nMin, nMax));
    return r;
}

int32_t CompareIn(int32_t l, int32_t r, int32_t lo, int32_t hi, int32_t nCompare) {
    // Only the right side is clamped to the given range, so a byte status compared against 300 is
    // compared against 127.
    return cCond::Compare(nCompare, l, Clamp(r, lo, hi)) ? 1 : 0;
}

// A status member: exactly one pointer is set; none for the coordinates and bad variables.
struct cMember {
    // Writes go through the one non-null pointer, so each member keeps its own width. Get gives 0
    // when no pointer is set.
    int32_t* p32 = nullptr;
    int16_t* p16 = nullptr;
    int8_t* p8 = nullptr;
    bool Valid() const { return p32 || p16 || p8; }
    int32_t Get() const { return p32 ? *p32 : p16 ? *p16 : p8 ? *p8 : 0; }
};

// One-byte members are kept unsigned in the definition; their statuses are signed bytes.
int8_t* Byte(uint8_t& b) { return reinterpret_cast<int8_t*>(&b); }

// Maps a status number to the field that holds it: HP and SP live on the character, the rest in
// its definition. Any number without a case, including the coordinates, gives an empty member, and
// so does a variable number outside the character's variables.
cMember MemberOf(cChara& c, int32_t nStatus, int32_t nVar) {
    cMember m;
    cCharaDef& d = c.m_Def;
    switch (nStatus) {
    case ST_VAR:
        if (c.m_vecVar.InRange(nVar)) m.p32 = &c.m_vecVar[size_t(nVar)];
        break;
    case ST_HP: m.p32 = &c.m_nHp; break;
    case ST_SP: m.p32 = &c.m_nSp; break;
    case ST_MAXHP: m.p32 = &d.m_nMaxHp; break;
    case ST_MAXSP: m.p32 = &d.m_nMaxSp; break;
    case ST_ID: m.p8 = Byte(d.m_cSearchGroup); break;
    case ST_Z: m.p8 = Byte(d.m_cZ); break;
    case ST_MARK: m.p16 = &d.m_sNumber; break;
    case ST_SIGHT: m.p8 = Byte(d.m_cSightSize); break;
    case ST_POWER: m.p32 = &d.m_nAttack; break;
    case ST_IMPACT: m.p8 = Byte(d.m_cImpact); break;
    case ST_DEFENCE: m.p32 = &d.m_nDefence; break;
    case ST_IMPACT_RESIST: m.p8 = &d.m_cImpactResist; break;
    case ST_DECEL: m.p16 = &d.m_sDecel; break;
    case ST_SCORE: m.p32 = &d.m_nScore; break;
    default: break;  // coordinates
    }
    return m;
}

// A command's parameter by its slot; 0 when the command is shorter.
int32_t Param(const cFlowCmd& cmd, int32_t i) { return cmd.m_vecParam.InRange(i) ? cmd.m_vecParam[size_t(i)] : 0; }
// Overloads that take the named slots of the two parameter layouts and read them through Param, so
// a missing slot reads as 0.
int32_t P(const cFlowCmd& cmd, eStatusOpParam i) { return Param(cmd, i); }
int32_t P(const cFlowCmd& cmd, eStatusOp2Param i) { return Param(cmd, i); }

// Faction 0 is the player's side; sight can only be read or changed there.
bool IsPlayerSide(const cChara& c) { return c.m_nFaction == 0; }

// The object of a status operation: 0 the character, 1..4 its targets; null for an empty slot
// and for any other number.
cChara* StatusObject(cChara& chara, int32_t n) {
    // Object 0 is the running character itself.
    if (n == 0) return &chara;
    if (n < 1 || n > TARGET_SLOTS) return nullptr;
    // Object n reads target n-1. A short target list or a null entry gives null, which callers
    // treat as failure.
    return chara.m_vecTarget.InRange(n - 1) ? chara.m_vecTarget[size_t(n - 1)] : nullptr;
}

// A negative index, an index past the end or a scope with an empty span gives null.
int32_t* VarPtr(int32_t nScope, int32_t n) {
    std::span<int32_t> v = GameVars(nScope);
    return n >= 0 && size_t(n) < v.size() ? &v[size_t(n)] : nullptr;
}

// A character status as a value source or a condition side; false when it cannot be read (no
// such variable, the sight of a character not on the player's side, no coordinate).
bool ReadCharaStatus(cChara& c, int32_t nStatus, int32_t nVar, int32_t nCoord, int32_t nAnchor, cChara& self,
                     int32_t& out) {
    // X and Y are not members. They are read through GetCodeX and GetCodeY in coordinate mode
    // nCoord (Y also with nAnchor), relative to self, and the read fails when those return 0.
    if (nStatus == ST_X) return GetCodeX(out, &c, nCoord, &self) != 0;
    if (nStatus == ST_Y) return GetCodeY(out, &c, nCoord, nAnchor, &self) != 0;
    if (nStatus == ST_SIGHT && !IsPlayerSide(c)) return false;
    const cMember m = MemberOf(c, nStatus, nVar);
    if (!m.Valid()) return false;
    out = m.Get();
    return true;
}

// A value source (eValueSource in nKind) with what each kind reads.
struct cSource {
    // Only the fields of the chosen kind matter: nConst for a constant; nRandA and nRandB for a
    // random value; nObject, nStatus, nVar, nCoord and nAnchor for a status; nScope and nVar for a
    // game variable; nFlowVar for a flow variable.
    int32_t nKind, nConst, nRandA, nRandB, nObject, nStatus, nScope, nVar, nFlowVar, nCoord, nAnchor;
};

cSource SourceOf(const cFlowCmd& cmd) {
    return {.nKind = P(cmd, SOP_SOURCE),
            .nConst = P(cmd, SOP_CONST),
            .nRandA = P(cmd, SOP_RAND_A),
            .nRandB = P(cmd, SOP_RAND_B),
            .nObject = P(cmd, SOP_SOURCE_OBJECT),
            .nStatus = P(cmd, SOP_SOURCE_STATUS),
            .nScope = P(cmd, SOP_SOURCE_SCOPE),
            .nVar = P(cmd, SOP_SOURCE_VAR),
            .nFlowVar = P(cmd, SOP_SOURCE_FLOW_VAR),
            .nCoord = P(cmd, SOP_SOURCE_COORD),
            .nAnchor = P(cmd, SOP_SOURCE_ANCHOR)};
}

// The right side of a condition.
cSource SourceOf(const cCond& cond) {
    // The same layout filled from the right side of a condition, so ReadSource serves both
    // commands and conditions.
    return {.nKind = cond.m_cRightKind,
            .nConst = cond.m_nValue,
            .nRandA = cond.m_nRandMin,
            .nRandB = cond.m_nRandMax,
            .nObject = cond.m_cRightObject,
            .nStatus = cond.m_cRightStatus,
            .nScope = cond.m_cRightVarKind,
            .nVar = cond.m_sRightVar,
            .nFlowVar = cond.m_cRightFlowVar,
            .nCoord = cond.m_cRightCoord,
            .nAnchor = cond.m_cRightAnchor};
}

// False when the value cannot be had.
bool ReadSource(const cSource& s, cChara& chara, int32_t* pnFlowVar, int32_t& out) {
    switch (s.nKind) {
    case VS_CONST: out = s.nConst; return true;
    case VS_RANDOM: out = RandRange(s.nRandA, s.nRandB); return true;
    case VS_STATUS:
        // System statuses are range-checked here and read through ReadSystemStatus, so a stopped
        // timer reads 0 and unlimited lives read 0 or 100.
        if (s.nObject == STATUS_OBJ_SYSTEM) {
            if (s.nStatus < 0 || s.nStatus >= SYSTEM_STATUS_COUNT) return false;
            out = ReadSystemStatus(s.nStatus);
            return true;
        } else {
            cChara* o = StatusObject(chara, s.nObject);
            return o && ReadCharaStatus(*o, s.nStatus, s.nVar, s.nCoord, s.nAnchor, chara, out);
        }
    case VS_VAR: {
        const int32_t* p = VarPtr(s.nScope, s.nVar);
        if (!p) return false;
        out = *p;
        return true;
    }
    case VS_FLOW_VAR:
        // pnFlowVar is the run's result pair: flow variable 1 reads its first element and 2 its
        // second. Any other number fails, and so does a missing pair.
        if (!pnFlowVar || (s.nFlowVar != 1 && s.nFlowVar != 2)) return false;
        out = pnFlowVar[s.nFlowVar - 1];
        return true;
    default: return false;
    }
}

void Report(const cFlowCmd& cmd, int32_t* pnResult, int32_t nOld, int32_t nNew) {
    // Reporting is set per command and needs a result pair. A becomes 1 and B the wrapped change,
    // so an old value of 10 and a new value of 25 leave B at 15.
    if (!P(cmd, SOP_REPORT) || !pnResult) return;
    pnResult[0] = 1;
    pnResult[1] = Wrap(int64_t(nNew) - nOld);
}

// A 32-bit value changed by an operation: the report and the new value.
int32_t Operate32(int32_t* p, int32_t v, const cFlowCmd& cmd, int32_t* pnResult, int32_t nMin, int32_t nMax,
                  bool bPercent) {
    const int32_t old = *p;
    // The percentage is of the current value: an old value of 200 with v at 50 makes the operand
    // 100 before the operation applies.
    if (bPercent) v = Percent(old, v, 1);
    CalcAssign(p, v, P(cmd, SOP_OPERATION), nMin, nMax);
    Report(cmd, pnResult, old, *p);
    return *p;
}

void CheckCharasIfOther(const cChara& o, const cChara& chara, bool bGone) {
    // Only when some other character drops does the world get flagged to check its characters.
    if (&o != &chara && bGone) StageWorld().m_bCheckCharas = 1;
}

// A character status changed by the operation.
bool OperateChara(cChara& chara, cChara& o, int32_t nStatus, int32_t v, const cFlowCmd& cmd, int32_t* pnResult) {
    // SOP_PERCENT applies to every status except HP and SP, which use SOP_HP_MODE instead.
    const bool bPercent = P(cmd, SOP_PERCENT) != 0;
    const int32_t op = P(cmd, SOP_OPERATION);
    const cStatusDef& def = g_CharaStatus[nStatus];
    switch (nStatus) {
    case ST_HP:
    case ST_SP: {
        const bool bHp = nStatus == ST_HP;
        const int32_t cur = bHp ? o.m_nHp : o.m_nSp;
        const int32_t nMax = bHp ? o.m_Def.m_nMaxHp : o.m_Def.m_nMaxSp;
        // Mode 1 takes v as a percent of the maximum and mode 2 as a percent of the current value:
        // a maximum of 200 with mode 1 and v at 25 gives 50.
        if (P(cmd, SOP_HP_MODE) == 1) v = Percent(nMax, v, 1);
        else if (P(cmd, SOP_HP_MODE) == 2) v = Percent(cur, v, 1);
        // HP and SP are worked out on a copy and applied as a difference through AddHp and AddSp
        // with the gauge flag. With HP at 80, operation 2 with 100 gives -20, clamped to 0, so a
        // change of -80 is applied. The report shows the copy, not what AddHp leaves.
        int32_t copy = cur;
        CalcAssign(&copy, v, op, def.nMin, def.nMax);
        Report(cmd, pnResult, cur, copy);
        const int32_t d = Wrap(int64_t(copy) - cur);
        if (bHp) o.AddHp(d, 1, P(cmd, SOP_GAUGE));
        else o.AddSp(d, P(cmd, SOP_GAUGE));
        // This check reads the HP after AddHp has run.
        if (bHp) CheckCharasIfOther(o, chara, o.m_nHp <= 0);
        return true;
    }
    case ST_MAXHP:
    case ST_MAXSP: {
        const bool bHp = nStatus == ST_MAXHP;
        // The maximum is operated on in place, and current HP or SP above the new maximum is
        // lowered to it: HP of 150 with a new maximum of 100 becomes 100.
        const int32_t nMax = Operate32(bHp ? &o.m_Def.m_nMaxHp : &o.m_Def.m_nMaxSp, v, cmd, pnResult, def.nMin,
                                       def.nMax, bPercent);
        int32_t& cur = bHp ? o.m_nHp : o.m_nSp;
        if (cur > nMax) cur = nMax;
        if (bHp) CheckCharasIfOther(o, chara, o.m_nHp < 1);
        return true;
    }
    case ST_X:
    case ST_Y: {
        const bool bX = nStatus == ST_X;
        int32_t old = 0;
        // The screen coordinate, whatever the mode of the target.
        if (!(bX ? GetCodeX(old, &o, 2, &chara) : GetCodeY(old, &o, 2, 0, &chara))) return false;
        if (bPercent) v = Percent(old, v, 1);
        // The result is clamped to ±16384 and written back in the mode the command names in
        // SOP_TARGET_COORD, plus SOP_TARGET_ANCHOR for Y.
        int32_t copy = old;
        CalcAssign(&copy, v, op, def.nMin, def.nMax);
        Report(cmd, pnResult, old, copy);
        const int32_t nMode = P(cmd, SOP_TARGET_COORD);
        const int32_t r = bX ? SetCharaX(copy, &o, nMode) : SetCharaY(copy, &o, nMode, P(cmd, SOP_TARGET_ANCHOR));
        // A failed write turns a success report into A = 2 and keeps the B that Report set. The
        // operation still returns true, so no second failure report follows.
        if (!r && P(cmd, SOP_REPORT) && pnResult) pnResult[0] = 2;
        return true;
    }
    default: break;
    }
    if (nStatus == ST_SIGHT && !IsPlayerSide(o)) return false;
    const cMember m = MemberOf(o, nStatus, P(cmd, SOP_TARGET_VAR));
    if (!m.Valid()) return false;
    const int32_t old = m.Get();
    // Members narrower than 32 bits take the percentage and the arithmetic in their own width,
    // through PercentShort or PercentByte and CalcAssign16 or CalcAssign8.
    if (m.p32) {
        Operate32(m.p32, v, cmd, pnResult, def.nMin, def.nMax, bPercent);
    } else if (m.p16) {
        if (bPercent) v = PercentShort(*m.p16, v, 1);
        CalcAssign16(m.p16, v, op, def.nMin, def.nMax);
        Report(cmd, pnResult, old, *m.p16);
    } else {
        if (bPercent) v = PercentByte(*m.p8, v, 1);
        CalcAssign8(m.p8, v, op, def.nMin, def.nMax);
        Report(cmd, pnResult, old, *m.p8);
    }
    // Recomputes m_dDecel so it matches the new hundredths value.
    if (nStatus == ST_DECEL) UpdateDecel(o);
    if (nStatus == ST_SIGHT) {
        // The new sight value stays in the definition; HblToDot converts it into m_nSightSize, and
        // the sight surfaces are then rebuilt.
        o.m_nSightSize = cChara::HblToDot(*m.p8);
        FlowPresenter().BuildSightSurfaces();
    }
    return true;
}

// Sets flow variable A (B = 0 for games that cleared it with every result).
void ReportResult(int32_t* pnResult, int32_t nA) {
    // Without a result pair nothing is set.
    if (!pnResult) return;
    pnResult[0] = nA;
    if (g_SystemData.m_bWarpClearsVarB) pnResult[1] = 0;
}

}  // namespace

int32_t Percent(int32_t base, int32_t pct, int32_t bRound) {
    // The product is wrapped to 32 bits before scaling. With bRound set it is rounded half away
    // from zero, then truncated toward zero: 7 at 50 percent is 350, then 3.5, then 4, and -7
    // gives -4.
    double d = double(Wrap(int64_t(base) * pct)) * 0.01;
    if (bRound) d += d >= 0 ? 0.5 : -0.5;
    return int32_t(d);
}

// The result is cut to the width and sign-extended: 100 at 200 percent is 200, which becomes -56.
int32_t PercentByte(int8_t base, int32_t pct, int32_t bRound) { return int8_t(uint8_t(Percent(base, pct, bRound))); }
int32_t PercentShort(int16_t base, int32_t pct, int32_t bRound) {
    return int16_t(uint16_t(Percent(base, pct, bRound)));
}

// The three widths share CalcIn, and each one returns the unclamped result while storing the
// clamped one.
int32_t CalcAssign(int32_t* p, int32_t a, int32_t op, int32_t nMin, int32_t nMax) { return CalcIn(p, a, op, nMin, nMax); }
int32_t CalcAssign8(int8_t* p, int32_t a, int32_t op, int32_t nMin, int32_t nMax) { return CalcIn(p, a, op, nMin, nMax); }
int32_t CalcAssign16(int16_t* p, int32_t a, int32_t op, int32_t nMin, int32_t nMax) {
    return CalcIn(p, a, op, nMin, nMax);
}

// Byte and 16-bit comparisons first clamp the right side to the range of the left's type.
int32_t CompareByte(int8_t l, int32_t r, int32_t nCompare) { return CompareIn(l, r, INT8_MIN, INT8_MAX, nCompare); }
int32_t CompareShort(int16_t l, int32_t r, int32_t nCompare) { return CompareIn(l, r, INT16_MIN, INT16_MAX, nCompare); }

int32_t GetCharaStatus(const cChara& c, int32_t nStatus, int32_t nVar) {
    // Only reads go through the pointers MemberOf yields here; a coordinate or a missing variable
    // reads 0.
    return MemberOf(const_cast<cChara&>(c), nStatus, nVar).Get();
}

void SetCharaStatus(cChara& c, int32_t nStatus, int32_t nVar, int32_t v) {
    // Writes without any bound: the value is cut to the member's width, and coordinates or a
    // missing variable are ignored.
    const cMember m = MemberOf(c, nStatus, nVar);
    if (m.p32) *m.p32 = v;
    else if (m.p16) *m.p16 = int16_t(uint16_t(uint32_t(v)));
    else if (m.p8) *m.p8 = int8_t(uint8_t(uint32_t(v)));
}

// OperateChara and EvalStatusCond call this to derive the speed from the hundredths kept in the
// definition.
void UpdateDecel(cChara& c) { c.m_dDecel = CentiToSpeed(c.m_Def.m_sDecel); }

std::span<int32_t> GameVars(int32_t nScope) {
    // Scope 0 is the common values of the save data, and scope 1 is the stage values of the
    // current flow scene, available only while such a scene exists. Any other scope gives an empty
    // span.
    if (nScope == 0) return {g_SaveData.m_vCommonVal.data(), g_SaveData.m_vCommonVal.size()};
    cFlowScene* s = FlowScene();
    if (nScope == 1 && s) return {s->m_vecStageVal.data(), s->m_vecStageVal.size()};
    return {};
}

// The values as stored, including the unlimited-lives marker and the timer's count even while it
// is switched off.
int32_t RawSystemStatus(int32_t nStatus) {
    switch (nStatus) {
    case SS_TIME: return StageWorld().m_nTimer;
    case SS_SCROLL_X: return g_Stage.m_nAutoScrollX;
    case SS_SCROLL_Y: return g_Stage.m_nAutoScrollY;
    case SS_SCORE: return g_SaveData.m_nStageScore;
    case SS_LIFE: return g_SaveData.m_nLife;
    default: return 0;
    }
}

// What flows see: a switched-off timer reads 0, and unlimited lives read 100, or 0 when
// m_bLegacy819 is set.
int32_t ReadSystemStatus(int32_t nStatus) {
    const int32_t v = RawSystemStatus(nStatus);
    if (nStatus == SS_TIME) return StageWorld().m_bTimerOff ? 0 : v;
    if (nStatus == SS_LIFE && v == LIFE_UNLIMITED) return g_SystemData.m_bLegacy819 ? 0 : 100;
    return v;
}

void WriteSystemStatus(int32_t nStatus, int32_t v) {
    // Writes without clamping. Scroll speeds are also passed to the scroll controllers together
    // with the current on/off flag.
    cStageWorld& w = StageWorld();
    switch (nStatus) {
    case SS_TIME: w.m_nTimer = v; break;
    case SS_SCROLL_X:
        g_Stage.m_nAutoScrollX = v;
        w.m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, v);
        break;
    case SS_SCROLL_Y:
        g_Stage.m_nAutoScrollY = v;
        w.m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, v);
        break;
    case SS_SCORE: g_SaveData.m_nStageScore = v; break;
    case SS_LIFE: g_SaveData.m_nLife = v; break;
    default: break;
    }
}

// Failure sets A to 2 and B to 0, again only when the command reports and a result pair exists.
void ReportStatusOpFailure(const cFlowCmd& cmd, int32_t* pnResult) {
    if (!P(cmd, SOP_REPORT) || !pnResult) return;
    pnResult[0] = 2;
    pnResult[1] = 0;
}

// The run's result pair doubles as flow variables 1 and 2, so a flow-variable source or target
// reads or writes that pair.
void CmdStatusOp(cChara& chara, const cFlowCmd& cmd, int32_t* pnResult) {
    int32_t v = 0;
    // A source that cannot be read stops the command before any target is touched.
    if (!ReadSource(SourceOf(cmd), chara, pnResult, v)) return ReportStatusOpFailure(cmd, pnResult);
    const bool bPercent = P(cmd, SOP_PERCENT) != 0;
    switch (P(cmd, SOP_TARGET_KIND)) {
    case TK_VAR: {
        // A number outside the vector fails like a missing variable.
        int32_t* p = VarPtr(P(cmd, SOP_TARGET_SCOPE), P(cmd, SOP_TARGET_VAR));
        if (!p) return ReportStatusOpFailure(cmd, pnResult);
        Operate32(p, v, cmd, pnResult, -999999, 999999, bPercent);
        return;
    }
    case TK_FLOW_VAR: {
        // Without a result pair the failure report does nothing, so the command ends silently. A
        // flow variable number other than 1 or 2 also does nothing and reports nothing.
        if (!pnResult) return ReportStatusOpFailure(cmd, pnResult);
        const int32_t nFlowVar = P(cmd, SOP_TARGET_FLOW_VAR);
        if (nFlowVar == 1 || nFlowVar == 2)
            Operate32(&pnResult[nFlowVar - 1], v, cmd, pnResult, -999999, 999999, bPercent);
        return;
    }
    case TK_STATUS: break;
    // An unknown target kind ends the command with no report.
    default: return;
    }
    const int32_t nObject = P(cmd, SOP_TARGET_OBJECT), nStatus = P(cmd, SOP_TARGET_STATUS);
    if (nObject == STATUS_OBJ_SYSTEM) {
        if (nStatus < 0 || nStatus >= SYSTEM_STATUS_COUNT) return ReportStatusOpFailure(cmd, pnResult);
        // The raw value is checked because ReadSystemStatus shows unlimited lives as 0 or 100,
        // which would otherwise be operated on and written back over the marker.
        if (nStatus == SS_LIFE && RawSystemStatus(SS_LIFE) == LIFE_UNLIMITED)
            return ReportStatusOpFailure(cmd, pnResult);
        // System statuses are operated on a copy that WriteSystemStatus then stores.
        int32_t cur = ReadSystemStatus(nStatus);
        const cStatusDef& def = g_SystemStatus[nStatus];
        Operate32(&cur, v, cmd, pnResult, def.nMin, def.nMax, bPercent);
        WriteSystemStatus(nStatus, cur);
        return;
    }
    cChara* o = StatusObject(chara, nObject);
    if (!o || nStatus < 0 || nStatus >= CHARA_STATUS_COUNT) return ReportStatusOpFailure(cmd, pnResult);
    // With SOP_SPARE_INVINCIBLE set, an invincible target is left alone and reported as a failure.
    if (P(cmd, SOP_SPARE_INVINCIBLE) && o->m_Def.m_cInvincible != 0) return ReportStatusOpFailure(cmd, pnResult);
    if (!OperateChara(chara, *o, nStatus, v, cmd, pnResult)) ReportStatusOpFailure(cmd, pnResult);
}

void CmdStatusOp2(cChara& chara, const cFlowCmd& cmd, int32_t* pnResult) {
    // For the system object, states 0 and 1 switch horizontal and vertical auto-scroll and keep
    // the speed. For a character, state 0 defeats it and states 1 to 6 set transparency, fixed
    // direction, fly mode, invincibility, scale and scroll sync. Unknown states still report
    // success.
    const int32_t nObject = P(cmd, SOP2_OBJECT), nWhat = P(cmd, SOP2_STATE), v = P(cmd, SOP2_VALUE);
    const bool bReport = P(cmd, SOP2_REPORT) != 0;
    if (nObject == STATUS_OBJ_SYSTEM) {
        cStageWorld& w = StageWorld();
        if (nWhat == 0) {
            g_Stage.m_bAutoScrollX = v;
            w.m_ScrollX.SetAutoScroll(v, g_Stage.m_nAutoScrollX);
        } else if (nWhat == 1) {
            g_Stage.m_bAutoScrollY = v;
            w.m_ScrollY.SetAutoScroll(v, g_Stage.m_nAutoScrollY);
        }
        if (bReport) ReportResult(pnResult, 1);
        return;
    }
    cChara* o = StatusObject(chara, nObject);
    if (!o) {
        if (bReport) ReportResult(pnResult, 2);
        return;
    }
    cCharaDef& d = o->m_Def;
    // A value of 257, for example, becomes 1.
    const int8_t c = int8_t(uint8_t(uint32_t(v)));  // the flags are bytes
    switch (nWhat) {
    case 0:
        // A player-side character loses all its HP; any other character vanishes.
        if (IsPlayerSide(*o)) o->m_nHp = 0;
        else o->m_bVanished = 1;
        CheckCharasIfOther(*o, chara, true);
        break;
    case 1: d.m_bTransparent = uint8_t(c); break;
    case 2: d.m_bFixedDir = uint8_t(c); break;
    case 3:
        // Fly mode only applies to the player side; any other target fails.
        if (!IsPlayerSide(*o)) {
            if (bReport) ReportResult(pnResult, 2);
            return;
        }
        // The hero changes mode through ChangeFlyMode with the command's save and restore options.
        // Any other player-side character gets the value in its definition and through SetFlyMode.
        if (cHero* pHero = dynamic_cast<cHero*>(o)) {
            pHero->ChangeFlyMode(c, 1, P(cmd, SOP2_FLY_SAVE), P(cmd, SOP2_FLY_RESTORE));
        } else {
            d.m_cFly = uint8_t(c);
            o->SetFlyMode(c);
        }
        break;
    case 4: d.m_cInvincible = uint8_t(c); break;
    case 5: {
        const int32_t nOld = int8_t(d.m_cScale);
        // Setting the same scale does nothing. SetScale runs before the definition is updated and
        // is given the old scale, and the hero's hit boxes are rebuilt afterwards.
        if (c != nOld) {
            // Newer games let the hero's saved box come back for two frames after a resize.
            if (!g_SystemData.m_bScaleAnchorFixed) o->m_nFlyChangeWait = 2;
            o->SetScale(c, nOld, 0);
            d.m_cScale = uint8_t(c);
            if (cHero* pHero = dynamic_cast<cHero*>(o)) pHero->BuildHitBoxList();
        }
        break;
    }
    case 6:
        d.m_bScrollSync = uint8_t(c);
        o->m_bScrollSync = c;
        break;
    default: break;
    }
    if (bReport) ReportResult(pnResult, 1);
}

// Gives 1 when the left side compares true against the right side, and 0 otherwise or when either
// side cannot be read. nTested receives the right value before any percentage is applied.
int32_t EvalStatusCond(const cCond& cond, cChara* chara, int32_t* pnFlowVar, int32_t& nTested) {
    if (!chara) return 0;
    cChara& self = *chara;
    const cSource src = SourceOf(cond);
    int32_t r = 0;
    if (!ReadSource(src, self, pnFlowVar, r)) return 0;
    // When the right side is a character's deceleration, that character's derived speed is
    // refreshed as a side effect.
    if (src.nKind == VS_STATUS && src.nObject != STATUS_OBJ_SYSTEM && src.nStatus == ST_DECEL)
        if (cChara* o = StatusObject(self, src.nObject)) UpdateDecel(*o);
    nTested = r;
    const bool bPercent = cond.m_cOption != 0;
    const int32_t cmp = cond.m_cCompare;
    switch (cond.m_cLeftKind) {
    case TK_STATUS: {
        const int32_t nStatus = cond.m_cLeftStatus;
        if (cond.m_cLeftObject == STATUS_OBJ_SYSTEM) {
            if (nStatus >= SYSTEM_STATUS_COUNT) return 0;
            const cStatusDef& def = g_SystemStatus[nStatus];
            const int32_t raw = RawSystemStatus(nStatus);
            // With m_bLegacy819 set, unlimited lives make the condition false; without it they
            // compare as 100.
            if (nStatus == SS_LIFE && raw == LIFE_UNLIMITED && g_SystemData.m_bLegacy819) return 0;
            if (bPercent) r = Clamp(Percent(0, r, 1), def.nMin, def.nMax);
            return cCond::Compare(cmp, ReadSystemStatus(nStatus), r) ? 1 : 0;
        }
        cChara* o = StatusObject(self, cond.m_cLeftObject);
        if (!o || nStatus >= CHARA_STATUS_COUNT) return 0;
        const cStatusDef& def = g_CharaStatus[nStatus];
        if (bPercent) {
            // A percentage of the maximum for HP and SP; of 0 for every other status.
            const int32_t m = nStatus == ST_HP ? o->m_Def.m_nMaxHp : nStatus == ST_SP ? o->m_Def.m_nMaxSp : 0;
            // For HP with a maximum of 200, a right side of 50 becomes 100.
            r = Clamp(Percent(m, r, 1), def.nMin, def.nMax);
        }
        int32_t l = 0;
        if (!ReadCharaStatus(*o, nStatus, cond.m_sLeftVar, cond.m_cLeftCoord, cond.m_cLeftAnchor, self, l)) return 0;
        // The left is compared in its status's width, so a byte status tested against 300 is
        // tested against 127.
        if (def.nWidth == 0) return CompareByte(int8_t(l), r, cmp);
        if (def.nWidth == 2) return CompareShort(int16_t(l), r, cmp);
        return cCond::Compare(cmp, l, r) ? 1 : 0;
    }
    case TK_VAR: {
        const int32_t* p = VarPtr(cond.m_cLeftVarKind, cond.m_sLeftVar);
        if (!p) return 0;
        if (bPercent) r = Clamp(Percent(0, r, 1), -999999, 999999);
        return cCond::Compare(cmp, *p, r) ? 1 : 0;
    }
    case TK_FLOW_VAR:
        if (!pnFlowVar || (cond.m_cLeftFlowVar != 1 && cond.m_cLeftFlowVar != 2)) return 0;
        if (bPercent) r = Percent(0, r, 1);
        return cCond::Compare(cmp, pnFlowVar[cond.m_cLeftFlowVar - 1], r) ? 1 : 0;
    default: return 0;
    }
}

void StatusOpBody(cChara& chara, cCmdRun& run) {
    // The world's current result pair serves as the flow variables and the report target; a run
    // with no command does nothing.
    if (run.m_pCmd) CmdStatusOp(chara, *run.m_pCmd, StageWorld().m_lpCurResult);
}

void StatusOp2Body(cChara& chara, cCmdRun& run) {
    // Works like StatusOpBody, for the second status command.
    if (run.m_pCmd) CmdStatusOp2(chara, *run.m_pCmd, StageWorld().m_lpCurResult);
}

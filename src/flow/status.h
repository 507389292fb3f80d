// Statuses of characters and of the game: the two status commands ("ステータスの操作",
// "ステータスの操作2"), the status condition, and the percentage and assignment arithmetic in the
// widths of the members they change.
#pragma once
#include <cstdint>
#include <span>

class cChara;
class cCond;
class cFlowCmd;
struct cCmdRun;

// Character statuses, in the editor's order.
enum eCharaStatus : int32_t {
    ST_VAR, ST_HP, ST_SP, ST_MAXHP, ST_MAXSP, ST_ID, ST_X, ST_Y, ST_Z, ST_MARK, ST_SIGHT,
    ST_POWER, ST_IMPACT, ST_DEFENCE, ST_IMPACT_RESIST, ST_DECEL, ST_SCORE, CHARA_STATUS_COUNT
};
// System statuses.
enum eSystemStatus : int32_t { SS_TIME, SS_SCROLL_X, SS_SCROLL_Y, SS_SCORE, SS_LIFE, SYSTEM_STATUS_COUNT };

// Width of a status's member (4, 2, or 0 for one byte) and the range of an operation's result.
struct cStatusDef {
    int32_t nWidth;
    int32_t nMin, nMax;
};
extern const cStatusDef g_CharaStatus[CHARA_STATUS_COUNT];
extern const cStatusDef g_SystemStatus[SYSTEM_STATUS_COUNT];

constexpr int32_t LIFE_UNLIMITED = 999999;  // stored lives while they are unlimited

// The object number of the system statuses; 0 is the character itself, 1..4 its targets.
constexpr int32_t STATUS_OBJ_SYSTEM = 5;

// What an operation changes, or what a condition tests on its left.
enum eStatusTargetKind : int32_t { TK_STATUS, TK_VAR, TK_FLOW_VAR };
// Where an operation's value, or a condition's right value, comes from.
enum eValueSource : int32_t { VS_CONST, VS_RANDOM, VS_STATUS, VS_VAR, VS_FLOW_VAR };

// Parameter slots of "ステータスの操作".
enum eStatusOpParam : int32_t {
    SOP_TARGET_KIND = 0,        // eStatusTargetKind
    SOP_TARGET_SCOPE = 1,       // variable target: 0 common, 1 stage variables
    SOP_TARGET_VAR = 2,         // variable number; the character variable of status 0
    SOP_TARGET_OBJECT = 3,      // 0 self, 1..4 targets, 5 the system
    SOP_TARGET_STATUS = 4,      // eCharaStatus, or eSystemStatus for the system
    SOP_TARGET_FLOW_VAR = 5,    // 1 A, 2 B
    SOP_OPERATION = 6,          // CalcAssign's operation
    SOP_SOURCE = 7,             // eValueSource
    SOP_CONST = 8,
    SOP_RAND_A = 9,             // random bounds, in either order
    SOP_RAND_B = 10,
    SOP_SOURCE_SCOPE = 11,
    SOP_SOURCE_VAR = 12,        // also the character variable of source status 0
    SOP_SOURCE_OBJECT = 13,
    SOP_SOURCE_STATUS = 14,
    SOP_SOURCE_FLOW_VAR = 15,
    SOP_PERCENT = 16,           // the value is a percentage of the target's current value
    SOP_HP_MODE = 17,           // HP and SP: 0 the value, 1 % of the maximum, 2 % of the current value
    SOP_GAUGE = 18,             // HP and SP: the gauge animation
    SOP_SPARE_INVINCIBLE = 19,  // an invincible object fails
    SOP_TARGET_COORD = 20,      // coordinate mode of an X or Y target
    SOP_SOURCE_COORD = 21,
    SOP_TARGET_ANCHOR = 22,     // anchor mode of a Y target
    SOP_SOURCE_ANCHOR = 23,
    SOP_REPORT = 24,            // the result into flow variables A and B
};

// Parameter slots of "ステータスの操作2".
enum eStatusOp2Param : int32_t {
    SOP2_OBJECT = 0,       // 0 self, 1..4 targets, 5 the scroll axes
    SOP2_STATE = 1,        // 0 vanish .. 6 auto-scroll sync; for the axes 0 horizontal, 1 vertical
    SOP2_VALUE = 2,
    SOP2_FLY_SAVE = 3,     // flying: cHero::ChangeFlyMode's bSave and bRestore
    SOP2_FLY_RESTORE = 4,
    SOP2_REPORT = 5,
};

// base x pct / 100: the 32-bit product (wrapping) times 0.01, with bRound rounded half away from
// zero, then truncated.
int32_t Percent(int32_t base, int32_t pct, int32_t bRound);
int32_t PercentByte(int8_t base, int32_t pct, int32_t bRound);    // the result in 8 bits
int32_t PercentShort(int16_t base, int32_t pct, int32_t bRound);  // the result in 16 bits

// Operations 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder, 6 percent on a member,
// then the clamp to nMin..nMax. Arithmetic wraps in the member's width (the value is taken in
// that width too); a product whose sign contradicts the operands' stores nMax (signs agree) or
// nMin; division by 0 changes nothing. The result is the value before the clamp.
int32_t CalcAssign(int32_t* p, int32_t a, int32_t op, int32_t nMin, int32_t nMax);
int32_t CalcAssign8(int8_t* p, int32_t a, int32_t op, int32_t nMin, int32_t nMax);
int32_t CalcAssign16(int16_t* p, int32_t a, int32_t op, int32_t nMin, int32_t nMax);

// Comparisons of cCond::Compare on 8-bit and 16-bit values; the right value is first limited
// to the width's range.
int32_t CompareByte(int8_t l, int32_t r, int32_t nCompare);
int32_t CompareShort(int16_t l, int32_t r, int32_t nCompare);

// A character status as stored (8- and 16-bit members widened with their sign); the
// coordinates are no members and read 0. nVar: the variable number of status 0.
int32_t GetCharaStatus(const cChara& c, int32_t nStatus, int32_t nVar);
// Stores a value in the member's width (coordinates: nothing).
void SetCharaStatus(cChara& c, int32_t nStatus, int32_t nVar, int32_t v);
// The deceleration of the impact speeds after "止まりやすさ" changed.
void UpdateDecel(cChara& c);

// The common (scope 0) or stage (scope 1) variables; empty for other scopes.
std::span<int32_t> GameVars(int32_t nScope);

// A system status as the flows read it: time 0 while the timer is off, lives 100 while
// unlimited (0 for games whose life reads were older).
int32_t ReadSystemStatus(int32_t nStatus);
// The stored value; lives 999999 while unlimited.
int32_t RawSystemStatus(int32_t nStatus);
// Stores it; a scroll speed restarts that axis's auto-scroll with the stage's setting.
void WriteSystemStatus(int32_t nStatus, int32_t v);

// With SOP_REPORT set: flow variable A = 2, B = 0.
void ReportStatusOpFailure(const cFlowCmd& cmd, int32_t* pnResult);
// "ステータスの操作" (kind 22; item kind 7); pnResult: the flow variables A and B, may be null.
void CmdStatusOp(cChara& chara, const cFlowCmd& cmd, int32_t* pnResult);
// "ステータスの操作2" (kind 23; item kind 8).
void CmdStatusOp2(cChara& chara, const cFlowCmd& cmd, int32_t* pnResult);
// The status condition: 1 holds, 0 not. pnFlowVar: the run's flow variables, null when there are
// none. nTested receives the right value once it could be read; the flows pass the condition's own
// constant, which so keeps the value it was last tested with.
int32_t EvalStatusCond(const cCond& cond, cChara* chara, int32_t* pnFlowVar, int32_t& nTested);

// The command bodies of the flows: the current result pair of the stage scene.
void StatusOpBody(cChara& chara, cCmdRun& run);
void StatusOp2Body(cChara& chara, cCmdRun& run);

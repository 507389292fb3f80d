// The code language of the command "コードの実行": one statement of 32-bit integer arithmetic
// over character statuses, variables, flow variables and system values. Groups "( ... )" and
// calls "rand(a,b)" are evaluated first and their values spliced back into the text; the flat
// statement is then read token by token (values are taken when read) and worked out in three
// levels: * / %, then + -, then =.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "flow/code_host.h"

class cFlowCmd;
struct cCmdRun;

// The first error of the current code command; 0 none.
enum eCodeError : int32_t {
    CODE_OK = 0,
    CODE_ERR_PAREN = 1,       // ")" missing after a group
    CODE_ERR_CALL_PAREN = 2,  // ")" missing after a call
    CODE_ERR_ARGS = 3,        // a call with the wrong number of arguments
    CODE_ERR_OBJECT = 4,      // an object prefix that is none
    CODE_ERR_NO_TARGET = 5,   // an empty target slot
    CODE_ERR_ASSIGN = 6,      // assignment to a number or a result
    CODE_ERR_DIV0 = 7,        // division or remainder by 0
    CODE_ERR_DEPTH = 8,       // parentheses nested deeper than CODE_MAX_DEPTH
    CODE_ERR_LENGTH = 9,      // text longer than CODE_MAX_TEXT bytes
    CODE_ERR_VAR_INDEX = 10,  // a variable number outside its vector
    CODE_ERR_OPERAND = 11,    // an operator without an operand on one side
    CODE_ERR_NO_FLOW = 12,    // flow variables without a current flow run
    CODE_ERR_NO_CHARA = 13,   // a character field other than a coordinate of no character (sys)
};
extern int32_t g_bCodeError;

constexpr int32_t CODE_MAX_DEPTH = 32;
constexpr size_t CODE_MAX_TEXT = 4096;

// Keyword tables, matched exactly.
enum eCodeOp : int32_t { COP_ASSIGN, COP_ADD, COP_SUB, COP_MUL, COP_DIV, COP_MOD, CODE_OP_COUNT };
enum eCodeObj : int32_t { COBJ_MY, COBJ_TG, COBJ_TG1, COBJ_TG2, COBJ_TG3, COBJ_TG4, COBJ_PL, COBJ_SYS, CODE_OBJ_COUNT };
extern const char* const g_szCodeFunc[1];
extern const char* const g_szCodeOp[CODE_OP_COUNT];
extern const int32_t g_nCodeOpLevel[CODE_OP_COUNT];  // 0 * / %, 1 + -, 2 =
extern const char* const g_szCodeObj[CODE_OBJ_COUNT];
extern const char g_cCodeVarScope[2];                // first character: C common, S stage
extern const char* const g_szCodeFlowVar[4];         // fA fB rA rB
extern const char* const g_szCodeSysField[CODE_SYS_COUNT];

// A character field: its status, width and range on assignment, and what follows a write.
enum eCodeAfter : uint8_t {
    CAFTER_NONE,
    CAFTER_HP,     // range 0..mhp as read; HP of another character at 0 or less: check the characters
    CAFTER_SP,     // range 0..msp as read
    CAFTER_MHP,    // HP lowered to the new maximum
    CAFTER_MSP,    // SP lowered to the new maximum
    CAFTER_X,      // a move (coordinate mode in nMode)
    CAFTER_Y,
    CAFTER_SIGHT,  // a player-side character's sight radius becomes the value x 16 dots
};
struct cCodeFieldDef {
    const char* szName;
    int32_t nWidth;  // 4, 2, or 0 for one byte
    int32_t nMin, nMax;
    eCodeAfter nAfter;
    int32_t nMode;   // coordinates: 0 relative, 1 stage, 2 screen
};
extern const cCodeFieldDef g_CodeField[CODE_FIELD_COUNT];

// One item of a statement being worked out.
enum eCodeItemKind : int32_t { CI_NUMBER, CI_VAR, CI_FLOWVAR, CI_FIELD, CI_SYSFIELD, CI_OP };
struct CODEITEM {
    int32_t m_nKind = CI_NUMBER;
    int32_t m_nValue = 0;            // the number, or the value when the token was read
    int32_t* m_pStorage = nullptr;   // variables and flow variables; fields go through the host
    int32_t m_nWidth = 4;
    int32_t m_nMin = 0, m_nMax = 0;  // range on assignment
    int32_t m_nIndex = 0;            // index in the field, system-field or operator table
    cChara* m_pOwner = nullptr;      // the character of a field
    bool HasStorage() const { return m_nKind >= CI_VAR && m_nKind <= CI_SYSFIELD; }
};

// The command body: runs the command's text (compiled once and kept with the command).
void CmdExecCode(cChara* pChara, const cFlowCmd& cmd);
// The same as the body of a flow's command.
void ExecCodeBody(cChara& chara, cCmdRun& run);
// Runs a text as the statement of pChara: 1 done, 0 failed (g_bCodeError holds the code).
// After success, a change of HP (SP) without a change of its maximum starts the gauge.
int ExecCode(std::string_view text, cChara* pChara);
// The same with the command's compiled form (built again when its text changed); pValue, when
// given, receives the value of the text.
int ExecCode(const cFlowCmd& cmd, cChara* pChara, int32_t* pValue = nullptr);
// The value of a text: groups and calls first, then the flat statement.
int32_t EvalCodeExpr(std::string_view text, cChara* pChara);
// The value of a flat statement (no groups are evaluated).
int32_t ExecCodeStatement(std::string_view text, cChara* pChara);

// Coordinates of a character's sprite centre: mode 0 relative to pSelf, 1 stage, 2 screen.
// 1 with the value in out, 0 when there is no character (mode 0: also no pSelf). Y with anchor 1
// (or 2 for a walking character) reads the point a warp with that anchor places: 16 dots above
// the sprite's bottom edge.
int GetCodeX(int32_t& out, cChara* pChara, int32_t nMode, cChara* pSelf);
int GetCodeY(int32_t& out, cChara* pChara, int32_t nMode, int32_t nAnchor, cChara* pSelf);
// Moves a character to a coordinate of the mode (0 by the value) by a warp with the code flag:
// 1 moved, 0 refused. nAnchor: the warp record's anchor mode for Y.
int SetCharaX(int32_t nValue, cChara* pChara, int32_t nMode);
int SetCharaY(int32_t nValue, cChara* pChara, int32_t nMode, int32_t nAnchor);

// A failing command shows its boxes in one run per stage (a failing group yields 0 and the text
// goes on, so one run may show several); the failures of its later runs go to the run log.
struct cCodeBoxGate {
    int32_t nStage = 0;
    bool bShown = false;
};

// A text parsed once: evaluates like EvalCodeExpr with the same reads, writes, errors and boxes.
// Texts whose spliced values would run into the next characters (a group followed by more than a
// space) and texts that fail while being parsed keep the text procedure.
class cCodeProgram {
public:
    explicit cCodeProgram(std::string_view text);
    ~cCodeProgram();
    cCodeProgram(const cCodeProgram&) = delete;
    cCodeProgram& operator=(const cCodeProgram&) = delete;
    const std::string& Text() const { return m_strText; }
    bool IsCompiled() const;
    int32_t Eval(cChara* pChara, cCodeBoxGate* pGate = nullptr);

private:
    struct cImpl;
    std::string m_strText;
    cImpl* m_pImpl = nullptr;
};

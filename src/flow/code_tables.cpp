// Keyword tables of the code language.
#include "flow/code.h"

// Function names the code language recognises; it holds a single entry.
const char* const g_szCodeFunc[1] = {"rand"};
// Operator spellings; an operator's index here also selects its level in g_nCodeOpLevel.
const char* const g_szCodeOp[CODE_OP_COUNT] = {"=", "+", "-", "*", "/", "%"};
// Level of the operator at the same index in g_szCodeOp: "=" alone at 2, "+" and "-" at 1, "*",
// "/" and "%" at 0.
const int32_t g_nCodeOpLevel[CODE_OP_COUNT] = {2, 1, 1, 0, 0, 0};
// Object prefixes by index: 0 "my", 1 to 5 the "tg" names, 6 "pl", 7 "sys"; CODE_OBJ_COUNT must
// stay 8 for the initialiser to fill the array.
const char* const g_szCodeObj[CODE_OBJ_COUNT] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"};
// The two variable scope letters.
const char g_cCodeVarScope[2] = {'C', 'S'};
// Names of the four flow variables.
const char* const g_szCodeFlowVar[4] = {"fA", "fB", "rA", "rB"};
// Field names of the "sys" object, CODE_SYS_COUNT of them, in index order.
const char* const g_szCodeSysField[CODE_SYS_COUNT] = {"time", "scrlx", "scrly", "score", "life"};

// Ranges fit the widths, so a clamped value is stored unchanged.
const cCodeFieldDef g_CodeField[CODE_FIELD_COUNT] = {
    {"v1", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v2", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v3", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v4", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v5", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v6", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v7", 4, -999999, 999999, CAFTER_NONE, 0},
    {"v8", 4, -999999, 999999, CAFTER_NONE, 0},
    {"hp", 4, 0, 0, CAFTER_HP, 0},    // maximum: mhp as read
    {"sp", 4, 0, 0, CAFTER_SP, 0},    // maximum: msp as read
    {"mhp", 4, 1, 999999, CAFTER_MHP, 0},
    {"msp", 4, 1, 999999, CAFTER_MSP, 0},
    {"cid", 0, 0, 99, CAFTER_NONE, 0},
    {"x_rel", 4, -16384, 16384, CAFTER_X, 0},
    {"x_abs", 4, -16384, 16384, CAFTER_X, 1},
    {"x_scr", 4, -16384, 16384, CAFTER_X, 2},
    {"y_rel", 4, -16384, 16384, CAFTER_Y, 0},
    {"y_abs", 4, -16384, 16384, CAFTER_Y, 1},
    {"y_scr", 4, -16384, 16384, CAFTER_Y, 2},
    {"z", 0, 0, 7, CAFTER_NONE, 0},
    {"mark", 2, 0, 119, CAFTER_NONE, 0},
    {"sight", 0, 0, 40, CAFTER_SIGHT, 0},  // half cells
    {"power", 4, -999999, 999999, CAFTER_NONE, 0},
    {"imp", 0, -20, 20, CAFTER_NONE, 0},
    {"def", 4, 0, 999999, CAFTER_NONE, 0},
    {"impd", 0, 0, 20, CAFTER_NONE, 0},
    {"stop", 2, 0, 200, CAFTER_NONE, 0},
    {"getsc", 4, -999999, 999999, CAFTER_NONE, 0},
};

// The flat statement of the code language: tokens, items read from the game, the three levels
// of operators and the assignment with its after-actions.
#include <climits>
#include <cstdarg>
#include <cstring>

#include "core/log.h"
#include "flow/code_internal.h"
#include "gamedata/systemdata.h"

// Fail sets this only while it is 0, so it keeps the code of the first failure.
int32_t g_bCodeError = 0;

namespace {

constexpr int32_t LIFE_UNLIMITED = 999999;  // stored lives while they are unlimited

// Keeps the low 32 bits as two's complement, so 2147483647 + 1 becomes -2147483648 instead of
// saturating.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Width 0 narrows to a signed byte, width 2 to a signed 16-bit value, and any other width leaves
// the value as is; 200 at width 0 gives -56, and 40000 at width 2 gives -25536.
int32_t InWidth(int32_t v, int32_t nWidth) {
    if (nWidth == 0) return int8_t(uint8_t(uint32_t(v)));
    if (nWidth == 2) return int16_t(uint16_t(uint32_t(v)));
    return v;
}

// Linear search returning the index of the first entry equal to s, or -1.
template <size_t N>
int Find(const char* const (&table)[N], std::string_view s) {
    for (size_t k = 0; k < N; ++k)
        if (s == table[k]) return int(k);
    return -1;
}

int FindField(std::string_view s) {
    for (int k = 0; k < CODE_FIELD_COUNT; ++k)
        if (s == g_CodeField[k].szName) return k;
    return -1;
}

// Per system field, in eCodeSysField order, the bounds that Assign clamps a written value to.
const int32_t g_nSysMin[CODE_SYS_COUNT] = {0, -480, -480, 0, 0};
const int32_t g_nSysMax[CODE_SYS_COUNT] = {999, 480, 480, 999999, 99};

// The order of the checks decides ties: operator names come first, then any text starting with a
// variable-scope character is a variable, then flow variables, character fields and system fields.
// Anything else is a number, so a word that matches nothing parses to 0. Tokenize passes only
// non-empty text, so s[0] exists.
code::cTok Classify(std::string_view s, int32_t nObj) {
    code::cTok t;
    t.nObj = uint8_t(nObj);
    if (int k = Find(g_szCodeOp, s); k >= 0) {
        t.nType = code::TT_OP;
        t.nIndex = k;
    } else if (s[0] == g_cCodeVarScope[0] || s[0] == g_cCodeVarScope[1]) {
        t.nType = code::TT_VAR;
        t.nIndex = s[0] == g_cCodeVarScope[0] ? 0 : 1;
        t.nValue = code::ParseInt(s.substr(1));
    } else if (int k = Find(g_szCodeFlowVar, s); k >= 0) {
        t.nType = code::TT_FLOWVAR;
        // Even table entries map to flow variable A and odd ones to B.
        t.nIndex = k & 1;
    } else if (int k = FindField(s); k >= 0) {
        t.nType = code::TT_FIELD;
        t.nIndex = k;
    } else if (int k = Find(g_szCodeSysField, s); k >= 0) {
        t.nType = code::TT_SYSFIELD;
        t.nIndex = k;
    } else {
        t.nType = code::TT_NUMBER;
        t.nValue = code::ParseInt(s);
    }
    return t;
}

// Only target objects can report an empty slot. COBJ_TG is slot 1 and COBJ_TGn is slot n. Without
// an executing character every target counts as empty. A null self or hero is returned unflagged,
// and the field read then fails instead.
cChara* ResolveObject(code::cRun& run, int32_t nObj, bool& bEmptySlot) {
    bEmptySlot = false;
    int32_t nSlot = 0;
    switch (nObj) {
    case COBJ_MY: return run.pSelf;
    case COBJ_PL: return run.pHost->Hero();
    case COBJ_SYS: return nullptr;
    case COBJ_TG: nSlot = 1; break;
    default: nSlot = nObj - COBJ_TG1 + 1; break;
    }
    cChara* p = run.pSelf ? run.pHost->Target(run.pSelf, nSlot) : nullptr;
    bEmptySlot = p == nullptr;
    return p;
}

// Stored unlimited lives read as 0 in legacy-819 games and as 100 otherwise.
int32_t ReadSystem(code::cRun& run, int32_t nField) {
    int32_t v = run.pHost->GetSystem(nField);
    if (nField == CS_LIFE && v == LIFE_UNLIMITED) v = g_SystemData.m_bLegacy819 ? 0 : 100;
    return v;
}

std::string_view TokText(const code::cStmtText& text, const code::cTok& t) { return text.flat.substr(t.nPos, t.nLen); }

// The item of a token, its value read now. False when the statement stops here.
bool ReadToken(code::cRun& run, const code::cTok& t, const code::cStmtText& text, CODEITEM& it) {
    // Resets every field so that nothing from the slot's previous use carries over.
    it = CODEITEM{};
    if (t.nType == code::TT_OP) {
        it.m_nKind = CI_OP;
        it.m_nIndex = t.nIndex;
        return true;
    }
    if (t.nType == code::TT_BADPREFIX) {
        const std::string s(TokText(text, t));
        code::Fail(run, CODE_ERR_OBJECT, "オブジェクト \"%s.\" が認識できません！", s.c_str());
        return false;
    }
    bool bEmptySlot;
    cChara* pObj = ResolveObject(run, t.nObj, bEmptySlot);
    // A null format records the error code without showing a box.
    if (bEmptySlot) {
        code::Fail(run, CODE_ERR_NO_TARGET, nullptr);
        return false;
    }
    cCodeHost& host = *run.pHost;
    switch (t.nType) {
    case code::TT_VAR: {
        std::span<int32_t> vars = host.Vars(t.nIndex);
        // The number is checked against the span, so with 100 variables only 0..99 are accepted.
        if (t.nValue < 0 || size_t(t.nValue) >= vars.size()) {
            const std::string s(TokText(text, t));
            code::Fail(run, CODE_ERR_VAR_INDEX, "変数 %s の番号が範囲外です！", s.c_str());
            return false;
        }
        it.m_nKind = CI_VAR;
        // The storage pointer is kept for an assignment, while the value is taken now. An
        // assignment earlier in the statement does not change an item that has already been read.
        it.m_pStorage = &vars[size_t(t.nValue)];
        it.m_nValue = *it.m_pStorage;
        it.m_nMin = -999999;
        it.m_nMax = 999999;
        return true;
    }
    case code::TT_FLOWVAR: {
        int32_t* p = host.FlowVars();
        // No flow run, so there is nothing to point into.
        if (!p) {
            code::Fail(run, CODE_ERR_NO_FLOW, nullptr);
            return false;
        }
        it.m_nKind = CI_FLOWVAR;
        it.m_pStorage = p + t.nIndex;
        it.m_nValue = *it.m_pStorage;
        it.m_nMin = -999999;
        it.m_nMax = 999999;
        return true;
    }
    case code::TT_FIELD: {
        const cCodeFieldDef& def = g_CodeField[t.nIndex];
        int32_t v = 0;
        bool bRead = pObj != nullptr;
        // Coordinates are worked out from sprites in the field's mode; every other field is read
        // from the host as stored.
        if (bRead && def.nAfter == CAFTER_X) bRead = GetCodeX(v, pObj, def.nMode, run.pSelf);
        else if (bRead && def.nAfter == CAFTER_Y) bRead = GetCodeY(v, pObj, def.nMode, 0, run.pSelf);
        else if (bRead) v = host.GetStatus(pObj, t.nIndex);
        if (!bRead) {
            // A coordinate that cannot be read stops the statement without failing the command.
            if (def.nAfter != CAFTER_X && def.nAfter != CAFTER_Y) code::Fail(run, CODE_ERR_NO_CHARA, nullptr);
            return false;
        }
        it.m_nKind = CI_FIELD;
        it.m_nValue = v;
        it.m_nWidth = def.nWidth;
        it.m_nMin = def.nMin;
        it.m_nMax = def.nMax;
        // The upper bound follows the character's current maximum, so hp cannot be set above its
        // mhp.
        if (def.nAfter == CAFTER_HP) it.m_nMax = host.GetStatus(pObj, CF_MHP);
        if (def.nAfter == CAFTER_SP) it.m_nMax = host.GetStatus(pObj, CF_MSP);
        it.m_nIndex = t.nIndex;
        it.m_pOwner = pObj;
        return true;
    }
    case code::TT_SYSFIELD:
        it.m_nKind = CI_SYSFIELD;
        it.m_nValue = ReadSystem(run, t.nIndex);
        it.m_nMin = g_nSysMin[t.nIndex];
        it.m_nMax = g_nSysMax[t.nIndex];
        it.m_nIndex = t.nIndex;
        return true;
    case code::TT_SPLICE:
        // The token's value indexes the slots in splice order.
        it.m_nValue = text.slots[size_t(t.nValue)];
        return true;
    default:
        // A plain number keeps the value ParseInt gave at tokenizing.
        it.m_nValue = t.nValue;
        return true;
    }
}

// Coordinates move the character through a warp and never reach SetStatus. Other fields are stored
// first, and their after-action then reads the new state.
void AssignField(code::cRun& run, const CODEITEM& it, int32_t v) {
    cCodeHost& host = *run.pHost;
    cChara* p = it.m_pOwner;
    const cCodeFieldDef& def = g_CodeField[it.m_nIndex];
    switch (def.nAfter) {
    case CAFTER_X: SetCharaX(v, p, def.nMode); return;
    // Y places the bottom centre of a walking character; older games the centre.
    case CAFTER_Y: SetCharaY(v, p, def.nMode, g_SystemData.m_bLegacy896 ? 0 : 2); return;
    default: break;
    }
    host.SetStatus(p, it.m_nIndex, v);
    switch (def.nAfter) {
    case CAFTER_HP:
        // Only another character whose HP falls to 0 or below makes the stage check its
        // characters.
        if (p != run.pSelf && v <= 0) host.SetCheckCharas();
        break;
    case CAFTER_MHP:
    case CAFTER_MSP: {
        const int32_t nCur = def.nAfter == CAFTER_MHP ? CF_HP : CF_SP;
        const int32_t cur = host.GetStatus(p, nCur);
        // The current value is pulled into 0..new maximum, so HP 50 with mhp set to 30 becomes 30.
        const int32_t fit = Clamp(cur, 0, v);
        if (fit != cur) host.SetStatus(p, nCur, fit);
        break;
    }
    case CAFTER_SIGHT:
        // Sight is given in units of 16 dots, so 5 becomes 80; it applies only to the player's
        // side.
        if (host.IsPlayerSide(p)) host.ApplySight(p, Wrap(int64_t(v) * 16));
        break;
    default: break;
    }
}

// Stores the value clamped to the item's range in its width; the clamped value is the result.
int32_t Assign(code::cRun& run, const CODEITEM& it, int32_t value) {
    // Clamping comes before narrowing: value 1000 with range 0..100 stores 100, and 100 is the
    // statement's result.
    const int32_t v = InWidth(Clamp(value, it.m_nMin, it.m_nMax), it.m_nWidth);
    switch (it.m_nKind) {
    case CI_FIELD: AssignField(run, it, v); break;
    case CI_SYSFIELD:
        // Unlimited lives stay unlimited.
        if (it.m_nIndex == CS_LIFE && run.pHost->GetSystem(CS_LIFE) == LIFE_UNLIMITED) break;
        run.pHost->SetSystem(it.m_nIndex, v);
        break;
    // Variables and flow variables write through the pointer taken at read time.
    default: *it.m_pStorage = v; break;
    }
    return v;
}

// Sums, differences and products wrap to 32 bits. Division truncates toward zero, so -7 / 2 is -3
// and -7 % 2 is -1. INT32_MIN / -1 is answered directly (INT32_MIN, remainder 0) because C++
// leaves that overflow undefined. Any other operator assigns the right value to the left item.
bool Apply(code::cRun& run, int32_t nOp, const CODEITEM& l, const CODEITEM& r, const code::cStmtText& text, int32_t& out) {
    const int32_t a = l.m_nValue, b = r.m_nValue;
    switch (nOp) {
    case COP_ADD: out = Wrap(int64_t(a) + b); return true;
    case COP_SUB: out = Wrap(int64_t(a) - b); return true;
    case COP_MUL: out = Wrap(int64_t(a) * b); return true;
    case COP_DIV:
    case COP_MOD:
        if (b == 0) {
            const std::string s = text.Build();
            code::Fail(run, CODE_ERR_DIV0, "0除算が行われました！(%s)", s.c_str());
            return false;
        }
        if (a == INT32_MIN && b == -1) out = nOp == COP_DIV ? INT32_MIN : 0;
        else out = nOp == COP_DIV ? a / b : a % b;
        return true;
    default:
        // Only an item that names storage (a variable, flow variable, field or system field) can
        // be assigned to.
        if (!l.HasStorage()) {
            code::Fail(run, CODE_ERR_ASSIGN, "代入先が不正です！");
            return false;
        }
        out = Assign(run, l, b);
        return true;
    }
}

bool IsOp(const CODEITEM& it) { return it.m_nKind == CI_OP; }

// Operators are validated before anything runs, so "1 + + 2" or a trailing "+" fails without side
// effects.
int32_t EvalItems(code::cRun& run, CODEITEM* items, int32_t n, const code::cStmtText& text) {
    for (int32_t k = 0; k < n; ++k) {
        // This check guarantees that each operator has a value on both sides, which keeps items[w
        // - 1] and items[r + 1] in range below.
        if (IsOp(items[k]) && (k == 0 || k == n - 1 || IsOp(items[k - 1]) || IsOp(items[k + 1]))) {
            const std::string s = text.Build();
            code::Fail(run, CODE_ERR_OPERAND, "演算子の前後に値がありません！(%s)", s.c_str());
            return 0;
        }
    }
    if (n == 0) return 0;  // an empty statement
    // With no operator the result is the last item, so "5" yields 5; otherwise it is the last
    // applied operator's result.
    int32_t last = items[n - 1].m_nValue;
    // Older games replaced only the left operand and the operator; the right operand stayed.
    const bool bLegacy = g_SystemData.m_bLegacy752 != 0;
    for (int32_t level = 0; level <= 2; ++level) {
        // Operators of the level in turn, left to right, each on its current neighbours.
        int32_t w = 0;
        for (int32_t r = 0; r < n;) {
            // The list is compacted in place: w is the write index and r the read index, and the
            // result replaces the last kept item. "10 - 3 - 2" gives 7, then 5. In legacy-752
            // games the right operand is copied on as an item, giving [7, 1, 2] and a result of 1.
            if (IsOp(items[r]) && g_nCodeOpLevel[items[r].m_nIndex] == level) {
                CODEITEM& left = items[w - 1];
                int32_t v;
                if (!Apply(run, items[r].m_nIndex, left, items[r + 1], text, v)) return 0;
                left = CODEITEM{};
                left.m_nValue = last = v;
                r += bLegacy ? 1 : 2;
            } else {
                if (w != r) items[w] = items[r];
                ++w, ++r;
            }
        }
        n = w;
    }
    return last;
}

// The character's sprite centre is used, with halves rounded down. On Y, anchor 1, or anchor 2 for
// a character that is not flying, uses the bottom minus 16. Mode 0 subtracts the executing
// character's unanchored centre, mode 1 adds the scroll origin, and mode 2 stays in screen dots.
// Example: top 100, height 48 gives 124, or 132 bottom-anchored. Self top 50, height 20 gives mode
// 0 a value of 124 - 60 = 64.
int GetCodeCoord(int32_t nAxis, int32_t& out, cChara* pChara, int32_t nMode, int32_t nAnchor, cChara* pSelf) {
    if (!pChara || (nMode == 0 && !pSelf)) return 0;
    // This uses the installed global host, not the host of a run.
    cCodeHost& host = CodeHost();
    int32_t pos = 0, size = 0;
    if (!host.GetSpriteRect(pChara, nAxis, pos, size)) return 0;
    int32_t centre = Wrap(int64_t(pos) + (size >> 1));  // halves rounded down
    if (nAxis == 1 && (nAnchor == 1 || (nAnchor == 2 && !host.IsFlying(pChara))))
        centre = Wrap(int64_t(pos) + size - 16);
    if (nMode == 0) {
        if (!host.GetSpriteRect(pSelf, nAxis, pos, size)) return 0;
        centre = Wrap(int64_t(centre) - (int64_t(pos) + (size >> 1)));
    } else if (nMode == 1) {
        centre = Wrap(int64_t(host.GetScrollOrigin(nAxis)) + centre);
    }
    out = centre;
    return 1;
}

int SetCharaCoord(int32_t nAxis, int32_t nValue, cChara* pChara, int32_t nMode, int32_t nAnchor) {
    // Returns 0 for no character; otherwise the host's warp result, 1 moved or 0 refused.
    if (!pChara) return 0;
    cCodeWarp w;
    w.nAxis = nAxis;
    w.nFrame = nMode;
    w.nValue = nValue;
    w.nAnchor = nAnchor;
    // The oldest games: the value 16 dots back (their warp counts from cell column or row 0) and
    // Y moves by the record's own anchor.
    if (g_SystemData.m_bLegacy895) {
        if (nMode != 0) w.nValue = Wrap(int64_t(nValue) - 16);
        if (nAxis == 1) w.nAnchor = -1;
    }
    return CodeHost().Warp(pChara, w);
}

}  // namespace

namespace code {

void Fail(cRun& run, int32_t nCode, const char* fmt, ...) {
    // The error code is recorded before the format check, so a silent failure still counts.
    if (!g_bCodeError) g_bCodeError = nCode;
    if (!fmt) return;
    va_list ap;
    va_start(ap, fmt);
    const std::string s = FormatV(fmt, ap, LOG_BUF);
    va_end(ap);
    // A run that does not open the gate, in the same stage the gate was shown, only logs. A new
    // stage serial or the showing run itself shows the box again. Without a gate every message is
    // shown.
    if (cCodeBoxGate* g = run.pGate) {
        const int32_t nStage = run.pHost->StageSerial();
        if (g->bShown && g->nStage == nStage && !run.bShowing) {
            ReportLog(s);
            return;
        }
        g->bShown = true;
        g->nStage = nStage;
        run.bShowing = true;
    }
    ErrorBox(s);
}

std::string cStmtText::Build() const {
    std::string r;
    size_t p = 0;
    for (size_t k = 0; k < spliceAt.size(); ++k) {
        r.append(flat.substr(p, spliceAt[k] - p));
        r += std::to_string(slots[k]);
        p = spliceAt[k] + 1;
    }
    r.append(flat.substr(p));
    return r;
}

// The accumulator stops at INT32_MAX + 1, so "-2147483648" parses exactly and longer numbers
// saturate. "12ab" gives 12, and "-" alone gives 0.
int32_t ParseInt(std::string_view s) {
    size_t i = 0;
    bool bNeg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) bNeg = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (bNeg) v = -v;
    return int32_t(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

// The end of the text acts as a space so the last token is flushed. A known prefix applies only to
// the next token, because nObj resets after each one. "my.foo.hp" fails at "foo", since no item
// came after "my.".
void Tokenize(std::string_view s, std::span<const uint32_t> spliceAt, std::vector<cTok>& out) {
    out.clear();
    int32_t nObj = COBJ_MY;
    bool bItem = false;  // an item since the statement began or since the last prefix
    size_t from = 0, nSplice = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        const char c = i < s.size() ? s[i] : ' ';
        if (c == ' ') {
            if (i > from) {
                cTok t = Classify(s.substr(from, i - from), nObj);
                while (nSplice < spliceAt.size() && spliceAt[nSplice] < from) ++nSplice;
                if (nSplice < spliceAt.size() && spliceAt[nSplice] == from) {
                    t.nType = TT_SPLICE;
                    t.nValue = int32_t(nSplice++);
                }
                t.nPos = uint32_t(from);
                t.nLen = uint32_t(i - from);
                out.push_back(t);
                nObj = COBJ_MY;
                bItem = true;
            }
            from = i + 1;
        } else if (c == '.') {
            const int k = Find(g_szCodeObj, s.substr(from, i - from));
            if (k >= 0) {
                nObj = k;
            } else if (!bItem) {
                cTok t;
                t.nType = TT_BADPREFIX;
                t.nPos = uint32_t(from);
                t.nLen = uint32_t(i - from);
                out.push_back(t);
                return;
            }
            // A prefix that names nothing after an item is dropped (so "1.5" reads as 5).
            bItem = false;
            from = i + 1;
        }
    }
}

// Every token is read before any operator runs. The first failed read returns 0, and nothing has
// been written by then.
int32_t ExecTokens(cRun& run, std::span<const cTok> toks, const cStmtText& text, CODEITEM* items) {
    int32_t n = 0;
    for (const cTok& t : toks)
        if (!ReadToken(run, t, text, items[n++])) return 0;
    return EvalItems(run, items, n, text);
}

}  // namespace code

namespace code {

int32_t StatementText(cRun& run, std::string_view flat) {
    std::vector<cTok> toks;
    Tokenize(flat, {}, toks);
    // One item per token meets ExecTokens' size requirement.
    std::vector<CODEITEM> items(toks.size());
    return ExecTokens(run, toks, cStmtText{flat, {}, {}}, items.data());
}

}  // namespace code

int32_t ExecCodeStatement(std::string_view text, cChara* pChara) {
    // No gate, so every failing statement here shows its box.
    code::cRun run{pChara, &CodeHost(), nullptr};
    return code::StatementText(run, code::CText(text));
}

// X has no anchor, so 0 is passed.
int GetCodeX(int32_t& out, cChara* pChara, int32_t nMode, cChara* pSelf) { return GetCodeCoord(0, out, pChara, nMode, 0, pSelf); }
int GetCodeY(int32_t& out, cChara* pChara, int32_t nMode, int32_t nAnchor, cChara* pSelf) {
    return GetCodeCoord(1, out, pChara, nMode, nAnchor, pSelf);
}
int SetCharaX(int32_t nValue, cChara* pChara, int32_t nMode) { return SetCharaCoord(0, nValue, pChara, nMode, 0); }
int SetCharaY(int32_t nValue, cChara* pChara, int32_t nMode, int32_t nAnchor) {
    return SetCharaCoord(1, nValue, pChara, nMode, nAnchor);
}

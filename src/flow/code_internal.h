// Pieces of the code language shared by the text procedure and the compiled form, so that both
// read, write and fail alike.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.h"
#include "flow/code.h"

namespace code {

// Who runs the statement: the executing character, the host and (for a command) its box gate.
struct cRun {
    cChara* pSelf = nullptr;
    cCodeHost* pHost = nullptr;
    cCodeBoxGate* pGate = nullptr;
    bool bShowing = false;  // this run opened the gate: each later failure of it shows its box too
};

// Records the error (the first one stays) and shows the box text, when there is one, through the
// gate: the run that first fails in a stage shows every box it meets, later runs log theirs.
// fmt null: no message.
void Fail(cRun& run, int32_t nCode, const char* fmt, ...) PLAYER_PRINTF(3, 4);

// The flat statement as the box texts show it: the compiled form keeps a one-character stand-in
// at each splice and the values apart.
struct cStmtText {
    std::string_view flat;
    std::span<const uint32_t> spliceAt;  // offsets of the stand-ins, ascending
    std::span<const int32_t> slots;      // their values
    std::string Build() const;
};

// A token of a flat statement as classified from its text alone.
enum eTokType : uint8_t { TT_OP, TT_VAR, TT_FLOWVAR, TT_FIELD, TT_SYSFIELD, TT_NUMBER, TT_SPLICE, TT_BADPREFIX };
struct cTok {
    uint8_t nType = TT_NUMBER;
    uint8_t nObj = COBJ_MY;
    int32_t nIndex = 0;  // operator, variable scope, flow variable (0 A, 1 B), field
    int32_t nValue = 0;  // number, variable number, splice slot
    uint32_t nPos = 0, nLen = 0;  // its text in the statement
};

// A decimal integer with an optional sign, up to the first other character; 0 without digits;
// numbers beyond 32 bits saturate.
int32_t ParseInt(std::string_view s);
// Splits a flat statement into tokens; the token starting at spliceAt[k] is splice slot k. A
// prefix that names no object before any item ends the list with a TT_BADPREFIX token.
void Tokenize(std::string_view flat, std::span<const uint32_t> spliceAt, std::vector<cTok>& out);
// Reads the tokens into items (values taken now) and works them out. items holds at least
// toks.size() elements.
int32_t ExecTokens(cRun& run, std::span<const cTok> toks, const cStmtText& text, CODEITEM* items);

// Tokenize and ExecTokens on a statement without splices.
int32_t StatementText(cRun& run, std::string_view flat);

// The ')' closing the '(' at i; npos when the text ends first.
size_t FindClose(std::string_view s, size_t i);
// A text too long or nested too deeply (codes 9, 8) is refused before anything is evaluated.
int32_t TextFault(std::string_view text);  // the code, or 0
bool CheckText(cRun& run, std::string_view text);  // reports the fault; true when none
// A text cut at its first NUL, as the stored command text ends there.
std::string_view CText(std::string_view s);
// The text procedure without the checks of CheckText.
int32_t EvalText(cRun& run, std::string_view text);

// The group and call scan of EvalCodeExpr over the work string. Act decides what a group or a
// call becomes: Group(inner, next character, start, out) and Rand(arg1, arg2, next character,
// start, out) put the text to splice into out, or return false to stop the scan;
// Fail(code, text) is told of a missing ')' or a wrong argument count, after which the scan stops.
template <class Act>
bool ScanExpr(std::string& work, Act& act) {
    size_t start = 0, i = 0;
    std::string rep;
    while (i < work.size()) {
        const char c = work[i];
        if (c == ' ') {
            start = ++i;
            continue;
        }
        if (c != '(') {
            ++i;
            continue;
        }
        const std::string_view w(work);
        size_t close;
        rep.clear();
        if (i == start) {
            close = FindClose(w, i);
            if (close == std::string_view::npos) {
                act.Fail(CODE_ERR_PAREN, "\")\"が見つかりません！");
                return false;
            }
            const char next = close + 1 < w.size() ? w[close + 1] : '\0';
            if (!act.Group(w.substr(i + 1, close - i - 1), next, start, rep)) return false;
        } else {
            // A name that is no function leaves its parentheses in the text.
            const std::string_view name = w.substr(start, i - start);
            if (name != g_szCodeFunc[0]) {
                ++i;
                continue;
            }
            close = FindClose(w, i);
            if (close == std::string_view::npos) {
                act.Fail(CODE_ERR_CALL_PAREN, FormatS("関数 %s で\")\"が見つかりません！", g_szCodeFunc[0]));
                return false;
            }
            std::string_view args[2];
            int nArgs = 0;
            int depth = 0;
            size_t from = i + 1;
            for (size_t k = i + 1; k <= close; ++k) {
                const char a = w[k];
                if (a == '(') ++depth;
                else if (a == ')' && k < close) --depth;
                if ((a == ',' && depth == 0) || k == close) {
                    if (k > from) {
                        if (nArgs < 2) args[nArgs] = w.substr(from, k - from);
                        ++nArgs;
                    }
                    from = k + 1;
                }
            }
            if (nArgs != 2) {
                act.Fail(CODE_ERR_ARGS, FormatS("関数 %s の引数が不正です！", g_szCodeFunc[0]));
                return false;
            }
            const char next = close + 1 < w.size() ? w[close + 1] : '\0';
            if (!act.Rand(args[0], args[1], next, start, rep)) return false;
        }
        work.replace(start, close + 1 - start, rep);
        i = start;
    }
    return true;
}

}  // namespace code

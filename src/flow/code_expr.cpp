// Groups and calls of the code language, the command body, and the compiled form of a text.
#include <memory>

#include "flow/code_internal.h"
#include "stagedata/flowcmd.h"
#include "world/flowrun.h"

namespace code {

size_t FindClose(std::string_view s, size_t i) {
    int32_t depth = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] == '(') ++depth;
        else if (s[k] == ')' && --depth == 0) return k;
    }
    return std::string_view::npos;
}

int32_t TextFault(std::string_view text) {
    int32_t depth = 0;
    for (char c : text) {
        if (c == '(' && ++depth > CODE_MAX_DEPTH) return CODE_ERR_DEPTH;
        if (c == ')' && depth > 0) --depth;
    }
    return text.size() > CODE_MAX_TEXT ? CODE_ERR_LENGTH : CODE_OK;
}

bool CheckText(cRun& run, std::string_view text) {
    switch (TextFault(text)) {
    case CODE_ERR_LENGTH: Fail(run, CODE_ERR_LENGTH, "コードが長すぎます！(%zuバイトまで)", CODE_MAX_TEXT); return false;
    case CODE_ERR_DEPTH: Fail(run, CODE_ERR_DEPTH, "括弧の入れ子が深すぎます！(%d段まで)", CODE_MAX_DEPTH); return false;
    default: return true;
    }
}

std::string_view CText(std::string_view s) { return s.substr(0, s.find('\0')); }

namespace {

// The text procedure: a group or call is evaluated where it stands and its value spliced in.
struct cTextAct {
    cRun& run;
    bool Group(std::string_view inner, char, size_t, std::string& out) {
        out = std::to_string(EvalText(run, inner));
        return true;
    }
    bool Rand(std::string_view a, std::string_view b, char, size_t, std::string& out) {
        const int32_t lo = EvalText(run, a);
        const int32_t hi = EvalText(run, b);
        out = std::to_string(RandRange(lo, hi));
        return true;
    }
    void Fail(int32_t nCode, const std::string& text) { code::Fail(run, nCode, "%s", text.c_str()); }
};

}  // namespace

int32_t EvalText(cRun& run, std::string_view text) {
    std::string work(text);
    cTextAct act{run};
    if (!ScanExpr(work, act)) return 0;
    return StatementText(run, work);
}

}  // namespace code

// ---- the compiled form ----

struct cCodeProgram::cImpl {
    // A value evaluated before the statement and spliced into it: a group, or rand of two.
    struct cSub {
        int32_t nA = -1, nB = -1;  // nodes; nB only for rand
    };
    // One text level: what EvalCodeExpr does with one text.
    struct cNode {
        std::vector<cSub> subs;         // in the order the text procedure meets them
        std::string flat;               // the statement, "0" standing at each splice
        std::vector<uint32_t> spliceAt;
        std::vector<code::cTok> toks;
        std::vector<int32_t> slots;     // work space of a run
        std::vector<CODEITEM> items;
    };
    std::vector<cNode> nodes;
    int32_t nRoot = -1;
    bool bBusy = false;

    struct cCompileAct {
        cImpl& impl;
        std::vector<cSub> subs;
        std::vector<uint32_t> spliceAt;
        // A spliced value followed by more than a space would run into the next characters; such
        // texts keep the text procedure.
        static bool Merges(char next) { return next != ' ' && next != '\0'; }
        bool Splice(cSub sub, size_t start, std::string& out) {
            subs.push_back(sub);
            spliceAt.push_back(uint32_t(start));
            out = "0";
            return true;
        }
        bool Group(std::string_view inner, char next, size_t start, std::string& out) {
            if (Merges(next)) return false;
            cSub sub;
            sub.nA = impl.Compile(inner);
            return sub.nA >= 0 && Splice(sub, start, out);
        }
        bool Rand(std::string_view a, std::string_view b, char next, size_t start, std::string& out) {
            if (Merges(next)) return false;
            cSub sub;
            sub.nA = impl.Compile(a);
            sub.nB = sub.nA >= 0 ? impl.Compile(b) : -1;
            return sub.nB >= 0 && Splice(sub, start, out);
        }
        void Fail(int32_t, const std::string&) {}  // the text procedure shows it when it runs
    };

    // The node of a text; -1 when the text keeps the text procedure.
    int32_t Compile(std::string_view text) {
        std::string work(text);
        cCompileAct act{*this, {}, {}};
        if (!code::ScanExpr(work, act)) return -1;
        cNode nd;
        nd.subs = std::move(act.subs);
        nd.spliceAt = std::move(act.spliceAt);
        nd.flat = std::move(work);
        code::Tokenize(nd.flat, nd.spliceAt, nd.toks);
        nd.slots.resize(nd.subs.size());
        nd.items.resize(nd.toks.size());
        nodes.push_back(std::move(nd));
        return int32_t(nodes.size() - 1);
    }

    int32_t Run(code::cRun& run, int32_t nNode) {
        cNode& nd = nodes[size_t(nNode)];
        for (size_t k = 0; k < nd.subs.size(); ++k) {
            const cSub& sub = nd.subs[k];
            if (sub.nB < 0) {
                nd.slots[k] = Run(run, sub.nA);
            } else {
                const int32_t lo = Run(run, sub.nA);
                const int32_t hi = Run(run, sub.nB);
                nd.slots[k] = RandRange(lo, hi);
            }
        }
        return code::ExecTokens(run, nd.toks, code::cStmtText{nd.flat, nd.spliceAt, nd.slots}, nd.items.data());
    }
};

cCodeProgram::cCodeProgram(std::string_view text) : m_strText(code::CText(text)) {
    // Texts that fail the length and depth checks are left to the text procedure, which reports them.
    if (code::TextFault(m_strText)) return;
    auto impl = std::make_unique<cImpl>();
    impl->nRoot = impl->Compile(m_strText);
    if (impl->nRoot >= 0) m_pImpl = impl.release();
}

cCodeProgram::~cCodeProgram() { delete m_pImpl; }

bool cCodeProgram::IsCompiled() const { return m_pImpl != nullptr; }

int32_t cCodeProgram::Eval(cChara* pChara, cCodeBoxGate* pGate) {
    code::cRun run{pChara, &CodeHost(), pGate};
    if (!m_pImpl || m_pImpl->bBusy) return code::CheckText(run, m_strText) ? code::EvalText(run, m_strText) : 0;
    m_pImpl->bBusy = true;
    const int32_t v = m_pImpl->Run(run, m_pImpl->nRoot);
    m_pImpl->bBusy = false;
    return v;
}

// ---- entry points ----

int32_t EvalCodeExpr(std::string_view text, cChara* pChara) {
    code::cRun run{pChara, &CodeHost(), nullptr};
    text = code::CText(text);
    return code::CheckText(run, text) ? code::EvalText(run, text) : 0;
}

namespace {

// ExecCode's steps around an evaluation.
template <class F>
int RunCode(cChara* pChara, F&& eval) {
    g_bCodeError = 0;
    cCodeHost& host = CodeHost();
    int32_t hp = 0, sp = 0, mhp = 0, msp = 0;
    if (pChara) {
        hp = host.GetStatus(pChara, CF_HP);
        sp = host.GetStatus(pChara, CF_SP);
        mhp = host.GetStatus(pChara, CF_MHP);
        msp = host.GetStatus(pChara, CF_MSP);
    }
    eval();
    if (g_bCodeError) return 0;
    if (pChara) {
        const int32_t hp2 = host.GetStatus(pChara, CF_HP), mhp2 = host.GetStatus(pChara, CF_MHP);
        if (hp2 != hp && mhp2 == mhp) host.StartHpGauge(pChara, int32_t(uint32_t(hp2) - uint32_t(hp)));
        const int32_t sp2 = host.GetStatus(pChara, CF_SP), msp2 = host.GetStatus(pChara, CF_MSP);
        if (sp2 != sp && msp2 == msp) host.StartSpGauge(pChara, int32_t(uint32_t(sp2) - uint32_t(sp)));
    }
    return 1;
}

// The compiled text kept with a command, and its box gate.
class cCodeRuntime : public cCmdRuntime {
public:
    std::unique_ptr<cCodeProgram> m_pProgram;
    cCodeBoxGate m_Gate;
};

}  // namespace

int ExecCode(std::string_view text, cChara* pChara) {
    return RunCode(pChara, [&] { EvalCodeExpr(text, pChara); });
}

int ExecCode(const cFlowCmd& cmd, cChara* pChara, int32_t* pValue) {
    auto* rt = dynamic_cast<cCodeRuntime*>(cmd.m_Runtime.Get());
    if (!rt) {
        auto p = std::make_unique<cCodeRuntime>();
        rt = p.get();
        cmd.m_Runtime.Set(std::move(p));
    }
    const std::string_view text = code::CText(cmd.m_strText);
    if (!rt->m_pProgram || rt->m_pProgram->Text() != text) rt->m_pProgram = std::make_unique<cCodeProgram>(text);
    return RunCode(pChara, [&] {
        const int32_t v = rt->m_pProgram->Eval(pChara, &rt->m_Gate);
        if (pValue) *pValue = v;
    });
}

void CmdExecCode(cChara* pChara, const cFlowCmd& cmd) { ExecCode(cmd, pChara); }

void ExecCodeBody(cChara& chara, cCmdRun& run) {
    if (run.m_pCmd) ExecCode(*run.m_pCmd, &chara);
}

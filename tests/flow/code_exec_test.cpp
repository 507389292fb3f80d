// The command body: gauges after success, the compiled form kept with the command, and a
// failing command's box once per stage.
#include "flow/code_fake.h"
#include "stagedata/flowcmd.h"

namespace {

class CodeExecTest : public codetest::CodeFixture {
protected:
    std::vector<std::string> Gauges() const {
        std::vector<std::string> r;
        for (const std::string& line : host.log)
            if (line.find("gauge") != std::string::npos) r.push_back(line);
        return r;
    }
};

TEST_F(CodeExecTest, GaugesFollowSuccessfulChangesOnly) {
    struct Case {
        const char* text;
        int result;
        std::vector<std::string> gauges;
    };
    const std::vector<Case> cases = {
        {"my.hp = my.hp - 10", 1, {"hpgauge my -10"}},
        {"my.sp = 5", 1, {"spgauge my -15"}},
        {"my.mhp = 30", 1, {}},  // the maximum changed too
        {"pl.hp = 1", 1, {}},    // only the executing character's gauges
        {"my.hp = 50", 1, {}},   // no change
        // The first group writes, the second fails: the write stays, no gauge.
        {"my.hp = ( my.hp = 10 ) + ( 1 / 0 )", 0, {}},
        // An unreadable coordinate yields 0 and fails nothing.
        {"my.hp = ( sys.x_scr ) + 10", 1, {"hpgauge my -40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        codetest::cFakeHost h;
        SetCodeHost(&h);
        EXPECT_EQ(ExecCode(c.text, codetest::H(&h.my)), c.result);
        std::vector<std::string> got;
        for (const std::string& line : h.log)
            if (line.find("gauge") != std::string::npos) got.push_back(line);
        EXPECT_EQ(got, c.gauges);
    }
    SetCodeHost(&host);
}

TEST_F(CodeExecTest, ExecCodeClearsTheErrorFirst) {
    g_bCodeError = CODE_ERR_DIV0;
    EXPECT_EQ(ExecCode("my.v1 = 1", My()), 1);
    EXPECT_EQ(g_bCodeError, 0);
    EXPECT_EQ(ExecCode("tg4.v1 = 1", My()), 0);
    EXPECT_EQ(g_bCodeError, CODE_ERR_NO_TARGET);
}

TEST_F(CodeExecTest, CommandKeepsItsCompiledTextAndFollowsEdits) {
    cFlowCmd cmd;
    cmd.m_cKind = CMD_EXEC_CODE;
    cmd.m_strText = "my.v1 = my.v1 + 2";
    CmdExecCode(My(), cmd);
    cCmdRuntime* rt = cmd.m_Runtime.Get();
    ASSERT_NE(rt, nullptr);
    CmdExecCode(My(), cmd);
    EXPECT_EQ(cmd.m_Runtime.Get(), rt);
    EXPECT_EQ(host.my.st[CF_V1], 4);
    cmd.m_strText = "my.v1 = my.v1 * 10";
    CmdExecCode(My(), cmd);
    EXPECT_EQ(host.my.st[CF_V1], 40);
    // A copy starts without the compiled form and builds its own.
    cFlowCmd copy = cmd;
    EXPECT_EQ(copy.m_Runtime.Get(), nullptr);
    CmdExecCode(My(), copy);
    EXPECT_EQ(host.my.st[CF_V1], 400);
    // The text ends at a NUL, as stored texts do.
    cmd.m_strText = std::string("my.v1 = 1\0 + 5", 14);
    CmdExecCode(My(), cmd);
    EXPECT_EQ(host.my.st[CF_V1], 1);
}

TEST_F(CodeExecTest, FailingCommandShowsItsBoxOncePerStage) {
    cFlowCmd cmd, other;
    cmd.m_strText = "my.v1 = 1 / 0";
    other.m_strText = "foo.v1 = 1";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ExecCode(cmd, My()), 0);
    ExecCode(other, My());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"0除算が行われました！(my.v1 = 1 / 0)", "オブジェクト \"foo.\" が認識できません！"}));
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"0除算が行われました！(my.v1 = 1 / 0)", "0除算が行われました！(my.v1 = 1 / 0)"}));
    host.nStage = 1;
    ExecCode(cmd, My());
    EXPECT_EQ(boxes.shown.size(), 3u);
    // Texts left to the text procedure go through the same gate.
    cmd.m_strText = "my.v1 = ( 1 )1 / 0";
    ExecCode(cmd, My());
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(g_bCodeError, CODE_ERR_DIV0);
}

// A failing group or argument yields 0 and the text goes on: the run that fails first in a stage
// shows every box it meets and keeps what it wrote; the next run logs the same texts.
TEST_F(CodeExecTest, FailingRunGoesOnAndShowsEachBox) {
    const char* const div0 = "0除算が行われました！( 1 / 0 )";
    struct Case {
        const char* text;
        bool bOlderEditor;  // only the left operand and the operator are replaced
        int32_t err;
        int32_t value;
        std::vector<std::string> boxes;
        std::vector<std::pair<const char*, int32_t>> after;  // before the run: fA 7, pl.stop 9, sys.time 300
    };
    const std::vector<Case> cases = {
        {"tg.stop = 20 % ( 7 / 0 ) % 3", false, CODE_ERR_DIV0, 0,
         {"0除算が行われました！( 7 / 0 )", "0除算が行われました！(tg.stop = 20 % 0 % 3)"}, {{"pl.stop", 9}}},
        {"tg.stop = 20 % ( 7 / 0 ) % 3", true, CODE_ERR_DIV0, 0,
         {"0除算が行われました！( 7 / 0 )", "0除算が行われました！(tg.stop = 20 % 0 % 3)"}, {{"pl.stop", 9}}},
        // The time takes rA before the second = meets a number.
        {"sys.time = rA = ( 1 / 0 )", false, CODE_ERR_DIV0, 0, {div0, "代入先が不正です！"}, {{"sys.time", 7}, {"fA", 7}}},
        {"sys.time = rA = ( 1 / 0 )", true, CODE_ERR_DIV0, 0, {div0}, {{"sys.time", 7}, {"fA", 0}}},
        // A write made by a group stays.
        {"C1 = ( C2 = 3 ) + ( 1 / 0 ) / 0", false, CODE_ERR_DIV0, 0, {div0, "0除算が行われました！(C1 = 3 + 0 / 0)"},
         {{"C1", 0}, {"C2", 3}}},
        {"C1 = 4 + ( 1 / 0 ) C2 = ( tg4.v1 ) + 6", false, CODE_ERR_DIV0, 6, {div0}, {{"C1", 4}, {"C2", 6}}},
        {"C1 = rand( ( 1 / 0 ) , 0 ) + 2", false, CODE_ERR_DIV0, 2, {div0}, {{"C1", 2}}},
        {"C1 = ( rand(1) ) + ( foo.v1 ) + 2", false, CODE_ERR_ARGS, 2,
         {"関数 rand の引数が不正です！", "オブジェクト \"foo.\" が認識できません！"}, {{"C1", 2}}},
        {"C1 = ( tg4.v1 ) + 2", false, CODE_ERR_NO_TARGET, 2, {}, {{"C1", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.bOlderEditor ? " (older editor)" : ""));
        g_SystemData.m_bLegacy752 = c.bOlderEditor;
        codetest::cFakeHost h;
        h.flow[0] = 7;
        h.pl.st[CF_STOP] = 9;
        SetCodeHost(&h);
        boxes.shown.clear();
        const size_t nLog = ReportLines().size();
        cFlowCmd cmd;
        cmd.m_strText = c.text;
        int32_t value = -1;
        EXPECT_EQ(ExecCode(cmd, codetest::H(&h.my), &value), 0);
        EXPECT_EQ(g_bCodeError, c.err);
        EXPECT_EQ(value, c.value);
        for (auto& [name, want] : c.after) EXPECT_EQ(h.Ref(name), want) << name;
        EXPECT_EQ(Boxes(), c.boxes);
        ExecCode(cmd, codetest::H(&h.my));
        EXPECT_EQ(Boxes(), c.boxes);
        const std::vector<std::string> log = ReportLines();
        EXPECT_EQ(std::vector<std::string>(log.begin() + std::ptrdiff_t(nLog), log.end()), c.boxes);
    }
    SetCodeHost(&host);
}

TEST_F(CodeExecTest, SplicesThatRunIntoATokenKeepTheTextProcedure) {
    struct Case {
        const char* text;
        bool bCompiled;
    };
    for (const Case& c : std::vector<Case>{
             {"my.v1 = ( my.v2 + C5 ) * 3 - S1", true},
             {"my.v1 = rand(1,2) + ( 3 )", true},
             {"foo( ( 1 ) )", true},
             {"my.v1 = ( 1 )2", false},      // "12"
             {"( 5 ).v1 = 1", false},        // "5.v1"
             {"foo( (1))", false},           // "1)"
             {"rand(1,2)rand(3,4)", false},
             {"my.v1 = rand((1)x,2)", false},
             {"my.v1 = ( 1 + 2", false},     // fails while parsed: the text procedure reports it
             {"rand(1)", false},
         }) {
        cCodeProgram prog(c.text);
        EXPECT_EQ(prog.IsCompiled(), c.bCompiled) << c.text;
    }
    // A merged splice reads as the text procedure reads it.
    cFlowCmd cmd;
    cmd.m_strText = "my.v1 = ( 1 )2";
    ExecCode(cmd, My());
    EXPECT_EQ(host.my.st[CF_V1], 12);
}

}  // namespace

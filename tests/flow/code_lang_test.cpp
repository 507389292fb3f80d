// The code language statement by statement: values, what they change, error codes and boxes.
#include <climits>

#include "flow/code_fake.h"

namespace {

using codetest::cFakeHost;

// One row of a statement table: the text, what the evaluator returns, and the values expected
// afterwards. The defaults of the last three fields mean no error code, no message box and nothing
// preset.
struct Case {
    const char* text;
    int32_t value;  // what EvalCodeExpr returns
    std::vector<std::pair<const char*, int32_t>> after;  // values afterwards
    // The code expected in g_bCodeError after the statement; 0 means no error.
    int32_t err = 0;
    // Every message box expected, in the order shown; an empty list means the statement must show
    // none.
    std::vector<const char*> boxes = {};
    // Values written through the fake host before the statement runs. For example, "C1 = C1 + 1"
    // starts C1 at 5, so both the result and C1 become 6.
    std::vector<std::pair<const char*, int32_t>> before = {};
};

class CodeLangTest : public codetest::CodeFixture {
protected:
    // Each case on a game of its own, by the text procedure and by the compiled form.
    void RunTable(const std::vector<Case>& cases) {
        // Each row runs twice, first through EvalCodeExpr on the text and then through a
        // cCodeProgram built from it, so both paths must agree on value, error and boxes.
        for (const Case& c : cases) {
            for (bool bCompiled : {false, true}) {
                SCOPED_TRACE(std::string(c.text) + (bCompiled ? " (compiled)" : ""));
                // A fresh host per pass keeps writes made by the text pass out of the compiled
                // pass and out of later rows.
                cFakeHost h;
                SetCodeHost(&h);
                for (auto& [name, v] : c.before) h.Ref(name) = v;
                // The box list and the error code are cleared per pass. The error code keeps the
                // first failure of a statement, so a code left over from an earlier row would hide
                // this row's code.
                boxes.shown.clear();
                g_bCodeError = 0;
                // The program is built from the text on both passes, but only the compiled pass
                // evaluates it.
                cCodeProgram prog(c.text);
                const int32_t v = bCompiled ? prog.Eval(codetest::H(&h.my)) : EvalCodeExpr(c.text, codetest::H(&h.my));
                EXPECT_EQ(v, c.value);
                EXPECT_EQ(g_bCodeError, c.err);
                // Names are read back through h.Ref; an alias such as "rA" is checked under the
                // slot it reaches, "fA".
                for (auto& [name, want] : c.after) EXPECT_EQ(h.Ref(name), want) << name;
                // The expected boxes are turned into strings so they compare directly with what
                // Boxes() returns.
                std::vector<std::string> want(c.boxes.begin(), c.boxes.end());
                EXPECT_EQ(Boxes(), want);
            }
        }
        // Points the evaluator back at the fixture's own host once the table is done, since the
        // per-pass host no longer exists.
        SetCodeHost(&host);
    }
};

TEST_F(CodeLangTest, StatementsOfTheLanguage) {
    // Stored values are clamped after evaluation. For example, INT_MIN / -1 evaluates to INT_MIN,
    // and my.v1 then keeps -999999. my.hp = 999999 leaves 100, and my.cid = 300 leaves 99.
    RunTable({
        {"my.v1 = 3 + 4 * 2", 11, {{"my.v1", 11}}},
        {"my.v1 = 7 / 2", 3, {{"my.v1", 3}}},
        {"my.v1 = -7 % 2", -1, {{"my.v1", -1}}},
        {"my.v1=5", 0, {{"my.v1", 7}}, 0, {}, {{"my.v1", 7}}},  // one token, read as the number 0
        {"my.v1 = ( 3 + 4 ) * 2", 14, {{"my.v1", 14}}},
        {"my.v1 = 2*(3+4)", 2, {{"my.v1", 2}}},  // no group start, no function: the last token reads as 2
        {"my.hp = 999999", 100, {{"my.hp", 100}}},
        {"my.cid = 300", 99, {{"my.cid", 99}}},
        {"C5 = 10", 10, {{"C5", 10}}},
        {"Cx = 1", 1, {{"C0", 1}}},
        {"my.C5 = 7", 7, {{"C5", 7}}},
        {"tg4.hp = 0", 0, {{"my.hp", 50}, {"pl.hp", 50}}, CODE_ERR_NO_TARGET},
        {"my.v1 = 1.5", 5, {{"my.v1", 5}}},
        {"my.v1 = 2 = 3", 0, {{"my.v1", 2}}, CODE_ERR_ASSIGN, {"代入先が不正です！"}},
        {"sys.life", 100, {}, 0, {}, {{"sys.life", 999999}}},
        {"my.v1 = ( 0 - 2147483647 - 1 ) / -1", -999999, {{"my.v1", -999999}}},
        {"my.v1 = 1 / 0", 0, {{"my.v1", 0}}, CODE_ERR_DIV0, {"0除算が行われました！(my.v1 = 1 / 0)"}},
        // Values are taken when the statement is read; groups run before it.
        {"C1 = C1 + 1", 6, {{"C1", 6}}, 0, {}, {{"C1", 5}}},
        {"my.v1 = ( my.v2 = 4 ) + my.v2", 8, {{"my.v1", 8}, {"my.v2", 4}}},
        {"my.v1 = my.v2 = 5", 0, {{"my.v1", 3}, {"my.v2", 3}}, CODE_ERR_ASSIGN, {"代入先が不正です！"}, {{"my.v2", 3}}},
        {"my.v1 = 5 my.v2 = 6", 6, {{"my.v1", 5}, {"my.v2", 6}}},
        {"", 0, {}},
        {"  ", 0, {}},
    });
}

TEST_F(CodeLangTest, OperatorsWrapAndSaturateWithoutTraps) {
    // Arithmetic wraps modulo 2^32 instead of trapping. 2147483647 + 1 gives INT_MIN, 0 -
    // 2147483647 - 2 gives INT_MAX, and 65536 * 65536 = 2^32 gives 0. INT_MIN / -1 stays INT_MIN
    // and INT_MIN % -1 is 0. Division truncates toward zero (-7 / 2 = -3, 7 % -2 = 1), and
    // literals beyond the int32 range saturate.
    RunTable({
        {"1 + 2", 3, {}},
        {"2147483647 + 1", INT_MIN, {}},
        {"0 - 2147483647 - 2", INT_MAX, {}},
        {"65536 * 65536", 0, {}},
        {"-7 / 2", -3, {}},
        {"7 % -2", 1, {}},
        {"( 0 - 2147483647 - 1 ) / -1", INT_MIN, {}},
        {"( 0 - 2147483647 - 1 ) % -1", 0, {}},
        {"99999999999", INT_MAX, {}},
        {"-99999999999", INT_MIN, {}},
        {"-2147483648", INT_MIN, {}},
        {"1 + 2 * 3 - 4 / 2", 5, {}},
        {"10 - 2 - 3", 5, {}},
        {"2 * 3 % 4", 2, {}},
        {"+12abc", 12, {}},  // a word that is no keyword reads as its number
        {"abc", 0, {}},
        {"my.v1 = foo(3)", 0, {{"my.v1", 0}}},  // an unknown function keeps its parentheses
        {"my.v1 = ( ( 1 + 2 ) * ( 3 + 4 ) )", 21, {{"my.v1", 21}}},
        {"my.v1 = rand( ( 4 ) , 4 )", 4, {{"my.v1", 4}}},
        {"my.v1 = rand(rand(3,3),3)", 3, {{"my.v1", 3}}},
        {"my.v1 = rand(6,,6)", 6, {{"my.v1", 6}}},  // empty arguments are skipped
        {"my.v1 = -( 5 )", 0, {{"my.v1", 0}}},
    });
}

TEST_F(CodeLangTest, OlderEditorReplacesOnlyTheLeftOperand) {
    // The flag stays set for the whole table. Under it, "2 * 3 + 4" yields 6 rather than 10, while
    // a chain of one operator such as 2 * 3 * 4 still gives 12.
    g_SystemData.m_bLegacy752 = 1;
    RunTable({
        {"my.v1 = 2 * 3 + 4", 6, {{"my.v1", 6}}},
        {"2 * 3 * 4", 12, {}},
        {"my.v1 = 2 = 3", 0, {{"my.v1", 2}}, CODE_ERR_ASSIGN, {"代入先が不正です！"}},
    });
}

TEST_F(CodeLangTest, VariablesFlowVariablesAndScopes) {
    // C accepts indexes 0 to 1000 and S accepts 0 to 999. Anything outside, including a negative
    // or an overflowing index, gives CODE_ERR_VAR_INDEX, and the whole statement then writes
    // nothing. Stored values clamp to ±999999, "S+5" names S5, and rA and rB reach the same slots
    // as fA and fB.
    RunTable({
        {"C0 = 1", 1, {{"C0", 1}}},
        {"C1000 = 2", 2, {{"C1000", 2}}},
        {"S0 = 3", 3, {{"S0", 3}}},
        {"S999 = 4", 4, {{"S999", 4}}},
        {"S+5 = 2", 2, {{"S5", 2}}},
        {"C3 = 5000000", 999999, {{"C3", 999999}}},
        {"pl.S3 = -5000000", -999999, {{"S3", -999999}}},
        {"fA = 3", 3, {{"fA", 3}}},
        {"rA = rA + 1", 8, {{"fA", 8}}, 0, {}, {{"fA", 7}}},
        {"fB = -5000000", -999999, {{"fB", -999999}}},
        {"rB = 4", 4, {{"fB", 4}}},
        {"C1001 = 1", 0, {}, CODE_ERR_VAR_INDEX, {"変数 C1001 の番号が範囲外です！"}},
        {"S1000", 0, {}, CODE_ERR_VAR_INDEX, {"変数 S1000 の番号が範囲外です！"}},
        {"C-1", 0, {}, CODE_ERR_VAR_INDEX, {"変数 C-1 の番号が範囲外です！"}},
        {"C99999999999 = 1", 0, {}, CODE_ERR_VAR_INDEX, {"変数 C99999999999 の番号が範囲外です！"}},
        // Nothing of the statement is written.
        {"my.v1 = 5 + C2000", 0, {{"my.v1", 0}, {"C0", 0}}, CODE_ERR_VAR_INDEX, {"変数 C2000 の番号が範囲外です！"}},
    });
}

TEST_F(CodeLangTest, ObjectsAndFieldRules) {
    // Each field clamps on write. hp stays within 0 and the current maximum, and sp is capped at
    // 40 here. Lowering mhp pulls hp down with it (mhp 30 makes hp 30), while raising it to 500
    // leaves hp at 50. tg and tg1 both reach pl, and a sys field ignores the object written before
    // it.
    RunTable({
        {"pl.hp = 10", 10, {{"pl.hp", 10}}},
        {"tg.v1 = 3", 3, {{"pl.v1", 3}}},
        {"tg1.v1 = 3", 3, {{"pl.v1", 3}}},
        {"tg2.v1 = 4", 4, {{"t2.v1", 4}}},
        {"tg3.v1 = 5", 5, {{"t3.v1", 5}}},
        {"sys.score = 5", 5, {{"sys.score", 5}}},
        {"pl.score = 7", 7, {{"sys.score", 7}}},  // the object of a system value is ignored
        {"my.hp = -5", 0, {{"my.hp", 0}}},
        {"my.sp = 999", 40, {{"my.sp", 40}}},
        {"my.mhp = 30", 30, {{"my.mhp", 30}, {"my.hp", 30}}},
        {"my.mhp = 0", 1, {{"my.mhp", 1}, {"my.hp", 1}}},
        {"my.mhp = 500", 500, {{"my.mhp", 500}, {"my.hp", 50}}},
        {"my.msp = 10", 10, {{"my.msp", 10}, {"my.sp", 10}}},
        {"my.imp = -50", -20, {{"my.imp", -20}}},
        {"my.z = 9", 7, {{"my.z", 7}}},
        {"my.mark = 500", 119, {{"my.mark", 119}}},
        {"my.stop = 300", 200, {{"my.stop", 200}}},
        {"my.def = -1", 0, {{"my.def", 0}}},
        {"my.impd = 25", 20, {{"my.impd", 20}}},
        {"my.power = 2000000", 999999, {{"my.power", 999999}}},
        {"my.getsc = -2000000", -999999, {{"my.getsc", -999999}}},
        {"my.x_scr", 116, {}},
        {"my.x_abs", 180, {}},
        {"pl.x_rel", 200, {}},
        {"my.y_scr", 224, {}},
        {"my.y_abs", 192, {}},
        {"my.y_rel", 0, {}},
        {"sys.time = 5000", 999, {{"sys.time", 999}}},
        {"sys.scrlx = -1000", -480, {{"sys.scrlx", -480}}},
        {"sys.scrly = 1000", 480, {{"sys.scrly", 480}}},
        {"sys.score = -5", 0, {{"sys.score", 0}}},
        {"sys.life = 120", 99, {{"sys.life", 99}}},
        {"sys.life = 5", 5, {{"sys.life", 999999}}, 0, {}, {{"sys.life", 999999}}},  // unlimited stays
    });
}

TEST_F(CodeLangTest, AfterAssignmentActions) {
    // One statement with the host requests expected once its reads are done.
    struct Act {
        const char* text;
        std::vector<std::string> writes;  // the requests after the reads
    };
    // The "warp" lines give the axis, frame, value and anchor of a move request. For example,
    // my.x_abs = 20000 arrives clamped to 16384.
    const std::vector<Act> acts = {
        {"my.mhp = 30", {"set my.mhp=30", "get my.hp", "set my.hp=30"}},
        {"tg.hp = 0", {"set pl.hp=0", "check"}},
        {"my.hp = 0", {"set my.hp=0"}},  // the executing character is checked by its own flow pass
        {"pl.sight = 3", {"set pl.sight=3", "sight pl 48"}},
        {"my.sight = 99", {"set my.sight=40"}},  // computer side: no sight
        {"my.x_abs = 20000", {"warp my axis 0 frame 1 value 16384 anchor 0"}},
        {"my.x_rel = -3", {"warp my axis 0 frame 0 value -3 anchor 0"}},
        {"my.y_scr = 5", {"warp my axis 1 frame 2 value 5 anchor 2"}},
        {"sys.scrlx = 10", {"set sys.scrlx=10"}},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.text);
        // The log is cleared per statement so that each tail holds only that statement's requests.
        host.log.clear();
        EvalCodeExpr(a.text, My());
        // Reads come first, in token order; keep what follows the last read of the statement.
        std::vector<std::string> tail;
        // A line is kept when it starts with set, warp or sight, or equals check, and every line
        // after the first kept one is kept too. That is why "get my.hp" after "set my.mhp=30" is
        // part of the expected tail; rfind(x, 0) == 0 is a prefix test.
        for (const std::string& line : host.log)
            if (line.rfind("set", 0) == 0 || line.rfind("warp", 0) == 0 || line == "check" || line.rfind("sight", 0) == 0 ||
                !tail.empty())
                tail.push_back(line);
        EXPECT_EQ(tail, a.writes);
    }
}

TEST_F(CodeLangTest, OlderGamesMoveByOlderAnchors) {
    // The flags add up: only the first statement runs with m_bLegacy896 alone, and the other three
    // run with both flags set. Under these flags y_rel and y_scr ask for anchor -1 instead of the
    // anchor shown in the acts table.
    g_SystemData.m_bLegacy896 = 1;
    EvalCodeExpr("my.y_abs = 5", My());
    g_SystemData.m_bLegacy895 = 1;
    EvalCodeExpr("my.x_abs = 100", My());
    EvalCodeExpr("my.y_rel = 5", My());
    EvalCodeExpr("my.y_scr = 5", My());
    std::vector<std::string> warps;
    for (const std::string& line : host.log)
        if (line.rfind("warp", 0) == 0) warps.push_back(line);
    EXPECT_EQ(warps, (std::vector<std::string>{
                         "warp my axis 1 frame 1 value 5 anchor 0",
                         "warp my axis 0 frame 1 value 84 anchor 0",
                         "warp my axis 1 frame 0 value 5 anchor -1",
                         "warp my axis 1 frame 2 value -11 anchor -1",
                     }));
}

TEST_F(CodeLangTest, LivesReadAsZeroInOlderGames) {
    g_SystemData.m_bLegacy819 = 1;
    // Without the flag, this unlimited value reads as 100 (see the sys.life row of the first
    // table); with it, the read gives 0.
    host.sys[CS_LIFE] = 999999;
    EXPECT_EQ(EvalCodeExpr("sys.life", My()), 0);
}

TEST_F(CodeLangTest, EveryErrorCode) {
    // 33 nested groups, one past the limit of 32 that ok32 reaches exactly and still evaluates.
    const std::string deep = std::string(33, '(') + "1" + std::string(33, ')');
    const std::string ok32 = "my.v1 = " + std::string(32, '(') + "1" + std::string(32, ')');
    // "my.v1 = 1" is 9 characters, so the padding makes the text CODE_MAX_TEXT + 1 long, one over
    // the limit.
    const std::string longText = "my.v1 = 1" + std::string(CODE_MAX_TEXT - 9 + 1, ' ');
    RunTable({
        {"my.v1 = ( 1 + 2", 0, {{"my.v1", 0}}, CODE_ERR_PAREN, {"\")\"が見つかりません！"}},
        {"my.v1 = rand(1,2", 0, {{"my.v1", 0}}, CODE_ERR_CALL_PAREN, {"関数 rand で\")\"が見つかりません！"}},
        {"rand(1)", 0, {}, CODE_ERR_ARGS, {"関数 rand の引数が不正です！"}},
        {"rand(1,2,3)", 0, {}, CODE_ERR_ARGS, {"関数 rand の引数が不正です！"}},
        {"foo.v1 = 1", 0, {}, CODE_ERR_OBJECT, {"オブジェクト \"foo.\" が認識できません！"}},
        {"my.foo.v1 = 1", 0, {}, CODE_ERR_OBJECT, {"オブジェクト \"foo.\" が認識できません！"}},
        {"tg4.v1 = 1", 0, {}, CODE_ERR_NO_TARGET},
        {"tg4.5", 0, {}, CODE_ERR_NO_TARGET},  // the object is looked up for every operand
        {"5 = 1", 0, {}, CODE_ERR_ASSIGN, {"代入先が不正です！"}},
        {"1 % 0", 0, {}, CODE_ERR_DIV0, {"0除算が行われました！(1 % 0)"}},
        {"my.v1 = ( 2 * 3 ) / ( 1 - 1 )", 0, {{"my.v1", 0}}, CODE_ERR_DIV0, {"0除算が行われました！(my.v1 = 6 / 0)"}},
        {deep.c_str(), 0, {}, CODE_ERR_DEPTH, {"括弧の入れ子が深すぎます！(32段まで)"}},
        {ok32.c_str(), 1, {{"my.v1", 1}}},
        {longText.c_str(), 0, {{"my.v1", 0}}, CODE_ERR_LENGTH, {"コードが長すぎます！(4096バイトまで)"}},
        {"C1001", 0, {}, CODE_ERR_VAR_INDEX, {"変数 C1001 の番号が範囲外です！"}},
        {"my.v1 =", 0, {}, CODE_ERR_OPERAND, {"演算子の前後に値がありません！(my.v1 =)"}},
        {"= 5", 0, {}, CODE_ERR_OPERAND, {"演算子の前後に値がありません！(= 5)"}},
        {"my.v1 = 1 + * 2", 0, {{"my.v1", 0}}, CODE_ERR_OPERAND, {"演算子の前後に値がありません！(my.v1 = 1 + * 2)"}},
        {"sys.hp", 0, {}, CODE_ERR_NO_CHARA},
        // A coordinate of no character stops the statement, and that is no error.
        {"sys.x_abs = 3", 0, {}, CODE_OK},
        {"my.v1 = 3 + sys.y_rel", 0, {{"my.v1", 0}}, CODE_OK},
        // A failing group yields 0 and the statement goes on; the first code stays.
        {"my.v1 = ( 1 / 0 ) + ( 5 = 1 ) + 4", 4, {{"my.v1", 4}}, CODE_ERR_DIV0,
         {"0除算が行われました！( 1 / 0 )", "代入先が不正です！"}},
    });
    // With no flow on the host, writing fB fails with CODE_ERR_NO_FLOW and shows no box. The error
    // code and the boxes are reset first so that only this call is checked.
    host.bFlow = false;
    g_bCodeError = 0;
    boxes.shown.clear();
    EXPECT_EQ(EvalCodeExpr("fB = 1", My()), 0);
    EXPECT_EQ(g_bCodeError, CODE_ERR_NO_FLOW);
    EXPECT_TRUE(boxes.shown.empty());
    // Reset again so that the next check sees only ExecCodeStatement's result.
    g_bCodeError = 0;
    EXPECT_EQ(ExecCodeStatement("( 1 )", My()), 0);  // a flat statement evaluates no groups
    EXPECT_EQ(g_bCodeError, 0);
}

TEST_F(CodeLangTest, RandDrawsOverTheWholeRange) {
    // Either argument order, and an argument given as an expression, must draw the same sequence
    // as RandRange(INT_MIN, INT_MAX) from the same seed. A span of 2^32 values therefore must not
    // overflow.
    for (const char* text : {"rand(-2147483648,2147483647)", "rand(2147483647,-2147483648)", "rand( 0 - 2147483647 - 1 ,2147483647)"}) {
        SeedRand(99);
        std::vector<int32_t> got;
        for (int k = 0; k < 200; ++k) got.push_back(EvalCodeExpr(text, My()));
        SeedRand(99);
        for (int k = 0; k < 200; ++k) ASSERT_EQ(got[size_t(k)], RandRange(INT_MIN, INT_MAX)) << text;
    }
    // A range of one value always returns that value, even at either end of int32.
    EXPECT_EQ(EvalCodeExpr("rand(2147483647,2147483647)", My()), INT_MAX);
    EXPECT_EQ(EvalCodeExpr("rand(-2147483648,-2147483648)", My()), INT_MIN);
    // Reversed bounds, as in rand(5,1), still stay within 1 to 5.
    for (int k = 0; k < 200; ++k) {
        const int32_t v = EvalCodeExpr("my.v1 = rand(5,1)", My());
        ASSERT_TRUE(v >= 1 && v <= 5) << v;
    }
    // None of the draws above may raise an error code.
    EXPECT_EQ(g_bCodeError, 0);
}

}  // namespace

// The compiled form against the text procedure on statements of the grammar and on any bytes;
// huge and deeply nested texts are refused before anything is evaluated.
#include <random>

#include "flow/code_fake.h"

namespace {

using codetest::cFakeHost;

// What one evaluation leaves behind; two runs agree only when every field matches.
struct Outcome {
    int32_t value = 0, err = 0, nextRand = 0;
    std::vector<std::string> boxes, log;
    std::string state;
};

class CodeDiffTest : public codetest::CodeFixture {
protected:
    // One run on a fresh game, with flow variables or without; by the program when given.
    Outcome RunOnce(const std::string& text, cCodeProgram* prog, bool bFlow) {
        cFakeHost h;
        h.bFlow = bFlow;
        // A few nonzero starting values, so reads of common, stage and character variables differ
        // from the zero default.
        h.common[3] = 12, h.stage[2] = -7, h.my.st[CF_V2] = 9;
        SetCodeHost(&h);
        boxes.shown.clear();
        g_bCodeError = 0;
        // The same seed on every run, so both forms draw the same random numbers when they draw in
        // the same order.
        SeedRand(777);
        Outcome o;
        o.value = prog ? prog->Eval(codetest::H(&h.my)) : EvalCodeExpr(text, codetest::H(&h.my));
        o.err = g_bCodeError;
        // The next draw after evaluation shows whether both forms used the same number of draws.
        o.nextRand = Rand();
        o.boxes = Boxes();
        o.log = h.log;
        o.state = h.State();
        // The fixture's own host is reinstalled before h goes out of scope.
        SetCodeHost(&host);
        return o;
    }

    // Same value, error, boxes, requests in the same order, resulting state and random draws.
    // The program runs twice, the second time on the work space of the first. Returns whether
    // the text was compiled.
    bool ExpectSame(const std::string& text) {
        // Derived from the text alone, so both forms of one text see the same flow-variable
        // setting, while the texts as a whole mix both settings.
        const bool bFlow = text.size() % 3 != 0;
        cCodeProgram prog(text);
        const Outcome a = RunOnce(text, nullptr, bFlow);
        for (int k = 0; k < 2; ++k) {
            const Outcome b = RunOnce(text, &prog, bFlow);
            EXPECT_EQ(a.value, b.value) << text;
            EXPECT_EQ(a.err, b.err) << text;
            EXPECT_EQ(a.nextRand, b.nextRand) << text;
            EXPECT_EQ(a.boxes, b.boxes) << text;
            EXPECT_EQ(a.log, b.log) << text;
            EXPECT_EQ(a.state, b.state) << text;
        }
        return prog.IsCompiled();
    }
};

// Random statements of the grammar, now and then with a slip (a missing operand, a merge, an
// unknown name, a bad index).
class cGrammar {
public:
    // Seeded, so each run produces the same sequence of statements.
    explicit cGrammar(uint32_t seed) : m_rng(seed) {}
    std::string Statement(int depth = 0) {
        std::string s;
        // Up to three further operators follow the first operand. One statement in three starts
        // with an assignment target.
        const int n = Pick(4);
        if (Pick(3) == 0) s = Target() + " = ";
        s += Operand(depth);
        for (int k = 0; k < n; ++k) {
            static const char* const ops[] = {"+", "-", "*", "/", "%", "="};
            s += std::string(" ") + ops[Pick(6)] + " " + Operand(depth);
        }
        // One statement in 25 ends with a dangling operator.
        if (Pick(25) == 0) s += " +";
        return s;
    }

private:
    int Pick(int n) { return int(m_rng() % uint32_t(n)); }
    std::string Target() {
        static const char* const t[] = {"my.v1", "C3", "S2", "fA", "rB", "tg2.v3", "pl.hp", "my.mhp", "sys.score",
                                        "tg4.v1", "my.x_abs", "tg.y_rel", "sys.life", "my.cid", "pl.sight", "1"};
        return t[Pick(16)];
    }
    std::string Operand(int depth) {
        // Below depth 3 the three nesting choices (cases 7 to 9) are open; from depth 3 only the
        // flat ones remain, which bounds the recursion.
        switch (Pick(depth < 3 ? 10 : 7)) {
        // A random 32-bit value shifted right by 0 to 30 bits, giving signed numbers of every
        // size.
        case 0: return std::to_string(int32_t(m_rng()) >> Pick(31));
        case 1: return std::to_string(Pick(10));
        case 2: return Target();
        case 3: {
            static const char* const w[] = {"fB", "C1001", "S-1", "sys.time", "my.v2", "sys.hp", "x.v1", "1.5",
                                            "foo(2)", "12ab", "my.x_scr", "tg3.imp", "Cx", "rand(1)", "2147483648"};
            return w[Pick(15)];
        }
        case 4: return "C" + std::to_string(Pick(6));
        case 5: return "my." + std::string(g_CodeField[Pick(CODE_FIELD_COUNT)].szName);
        case 6: return "0";
        // One time in 30 a digit is appended right after the closing parenthesis.
        case 7: return "( " + Statement(depth + 1) + " )" + (Pick(30) == 0 ? "7" : "");
        // One time in 8 the second argument is left empty.
        case 8: return "rand(" + Statement(depth + 1) + "," + (Pick(8) == 0 ? "" : Statement(depth + 1)) + ")";
        default: return "( " + Operand(depth + 1) + " )";
        }
    }
    std::mt19937 m_rng;
};

TEST_F(CodeDiffTest, CompiledMatchesTextOnStatementsOfTheGrammar) {
    // Hand-picked texts come first, covering division by zero, overflow, unbalanced parentheses
    // and merged tokens.
    const std::vector<std::string> table = {
        "my.v1 = 3 + 4 * 2", "my.v1 = -7 % 2", "my.v1=5", "my.v1 = ( 3 + 4 ) * 2", "my.v1 = 2*(3+4)",
        "my.v1 = rand(5,1)", "rand(1,,2)", "my.hp = 999999", "my.cid = 300", "C5 = 10", "Cx = 1", "my.C5 = 7",
        "tg4.hp = 0", "my.v1 = 1.5", "my.v1 = 2 = 3", "sys.life", "my.v1 = ( 0 - 2147483647 - 1 ) / -1",
        "my.v1 = 1 / 0", "my.v1 = ( 2 * 3 ) / ( 1 - 1 )", "my.v1 = ( 1 / 0 ) + ( 5 = 1 ) + 4", "tg. ( 1 )",
        "my. ( 2 ) = 3", "foo( ( 1 ) )", "my.v1 = ( rand(1,9) ) * rand( ( 2 ) , 8 )", "( my.v1 = 5 ) = 1",
        "my.v1 = ( 1 )2", "rand(1,2)rand(3,4)", "my.v1 = ( 1 + 2", "C1001 = ( my.v1 = 3 )",
    };
    int nCompiled = 0;
    for (const std::string& t : table) nCompiled += ExpectSame(t);
    // The grammar runs once per setting of the legacy switch, each time with its own seed.
    for (bool bLegacy : {false, true}) {
        g_SystemData.m_bLegacy752 = bLegacy;
        cGrammar g(bLegacy ? 11 : 5);
        for (int k = 0; k < 1500; ++k) nCompiled += ExpectSame(g.Statement());
    }
    // The total covers 29 table texts plus 3000 generated ones.
    EXPECT_GT(nCompiled, 2000);  // most texts really ran compiled
}

TEST_F(CodeDiffTest, AnyBytesAreSafeAndAgree) {
    std::mt19937 rng(2024);
    // Mostly code-like characters; one byte in three is arbitrary and may be NUL or above 127.
    const std::string alphabet = "()(), ..=+-*/%CSmytgplsrandfAB0123456789 ";
    for (int k = 0; k < 1500; ++k) {
        std::string s(rng() % 200, '\0');
        for (char& c : s) c = rng() % 3 ? alphabet[rng() % alphabet.size()] : char(rng());
        ExpectSame(s);
    }
}

TEST_F(CodeDiffTest, HugeAndDeepTextsEvaluateNothing) {
    // 10000 opening parentheses, closed after the 1.
    std::string deep = "my.v1 = " + std::string(10000, '(') + "1";
    deep += std::string(10000, ')');
    std::string big = "my.v1 = 1";
    while (big.size() < 100 * 1024) big += " + 1";
    for (const std::string* t : {&deep, &big}) {
        for (bool bCompiled : {false, true}) {
            host.log.clear();
            boxes.shown.clear();
            g_bCodeError = 0;
            cCodeProgram prog(*t);
            EXPECT_FALSE(prog.IsCompiled());
            EXPECT_EQ(bCompiled ? prog.Eval(My()) : EvalCodeExpr(*t, My()), 0);
            // Nesting is refused with a depth error and size with a length error. In either case
            // neither form evaluates anything, asks the host anything, or shows more than one box.
            EXPECT_EQ(g_bCodeError, t == &deep ? CODE_ERR_DEPTH : CODE_ERR_LENGTH);
            EXPECT_TRUE(host.log.empty());
            EXPECT_EQ(boxes.shown.size(), 1u);
        }
    }
    // The assignment never took place.
    EXPECT_EQ(host.my.st[CF_V1], 0);
}

}  // namespace

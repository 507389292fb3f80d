// codeeval: one statement of the code language run as a character's command.
#include <string>

#include "datadump_run.h"

namespace {

using datadumprun::RunTool;
using datadumprun::U;

// One run: the tool's arguments and its whole expected standard output.
struct Case {
    const char* args;
    std::string want;
};

TEST(Codeeval, PrintsTheValueTheBoxesTheChangesAndTheError) {
    // Each expected output gives value=, then a box= line for each message shown, then each
    // changed name with its value, then err=. For example, (3 + 4) * 2 gives 14, which is stored
    // in my.v1. Per these cases, the lowest int divided by -1 gives -999999, and sys.life set to
    // 999999 reads back as 100, since fB comes out as 102 with fA at 2.
    const Case cases[] = {
        {"--set my.v1=0 \"my.v1 = ( 3 + 4 ) * 2\"", "value=14\nmy.v1=14\nerr=0\n"},
        {"\"my.v1 = ( 0 - 2147483647 - 1 ) / -1\"", "value=-999999\nmy.v1=-999999\nerr=0\n"},
        {"\"my.v1 = 1 / 0\"", "value=0\nbox=" + U("0除算が行われました！(my.v1 = 1 / 0)") + "\nerr=7\n"},
        // Fields of tg are the hero's; target 2 exists once named; old evaluation.
        {"--set tg2.hp=5 \"tg.v2 = tg2.hp * 3\"", "value=15\npl.v2=15\nerr=0\n"},
        {"--compat-eval \"C5 = 2 * 3 + 4\"", "value=6\nC5=6\nerr=0\n"},
        {"\"tg3.hp = 1\"", "value=0\nerr=5\n"},
        // A failing group yields 0 and the statement goes on to its own failure.
        {"\"C1 = 20 % ( 7 / 0 ) % 3\"", "value=0\nbox=" + U("0除算が行われました！( 7 / 0 )") + "\nbox=" +
                                            U("0除算が行われました！(C1 = 20 % 0 % 3)") + "\nerr=7\n"},
        {"--set sys.time=5 --set fA=7 \"sys.time = rA = ( 1 / 0 )\"",
         "value=0\nbox=" + U("0除算が行われました！( 1 / 0 )") + "\nbox=" + U("代入先が不正です！") + "\nsys.time=7\nerr=7\n"},
        {"--set fA=2 --set sys.life=999999 \"fB = sys.life + fA\"", "value=102\nfB=102\nerr=0\n"},
    };
    for (const Case& c : cases) {
        const datadumprun::DumpRun r = RunTool("codeeval", c.args);
        // A failed evaluation such as err=7 still exits with 0: the error is printed, not turned
        // into the exit status.
        EXPECT_EQ(r.rc, 0) << c.args;
        EXPECT_EQ(r.out, c.want) << c.args;
    }
}

TEST(Codeeval, BadUsageExitsWithTwoNamingTheArgument) {
    // Each case holds the arguments, the exit status 2 and the expected text. In every case the
    // message names the tool and the offending argument or option.
    datadumprun::ExpectCases("codeeval", {
        {"", 2, "codeeval: no CODE given\nusage: codeeval"},
        {"--set my.nothing=1 \"C1 = 1\"", 2, "codeeval: bad name in my.nothing=1"},
        {"--set C1=x \"C1 = 1\"", 2, "codeeval: bad value in C1=x"},
        {"--set C1001=1 \"C1 = 1\"", 2, "codeeval: bad name in C1001=1"},
        {"--seed", 2, "codeeval: --seed needs a seed"},
        {"--seed 1x \"C1\"", 2, "codeeval: --seed needs a seed from -2147483648 to 4294967295, not '1x'"},
        {"--frobnicate \"C1\"", 2, "codeeval: unknown option --frobnicate"},
        {"\"C1\" \"C2\"", 2, "codeeval: unexpected argument C2"},
    });
}

}  // namespace

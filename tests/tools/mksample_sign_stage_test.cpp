// The sample's sign stage (on no map and no number) played on stageplay: the sign's message holds
// the stage until a key closes it; then the hero walks on over the coin into the pit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "datadump_run.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;

DumpRun PlaySignStage(const std::string& script) {
    datadumprun::SampleProject& p = datadumprun::SharedSampleProject();
    const std::string path = p.root + "/sign_keys.txt";
    std::ofstream(path) << script;
    return datadumprun::RunTool("stageplay", "--project '" + p.dir + "' data/stgm/sign.stgm_997 --frames 400 --input '" +
                                                 path + "'");
}

TEST(MksampleSignStage, TheSignsMessageHoldsTheStageUntilAKeyClosesIt) {
    ASSERT_EQ(datadumprun::SharedSampleProject().run.rc, 0) << datadumprun::SharedSampleProject().run.out;
    // Right held: the hero touches the sign and its message waits for a key to the end.
    const DumpRun held = PlaySignStage("300 Right\n");
    EXPECT_EQ(held.rc, 0) << held.out;
    EXPECT_EQ(LastLine(held.out), "outcome=QUIT frame=400 time=999 score=0");
    // Button 1 while the message waits closes it: on over the coin, into the pit.
    const DumpRun closed = PlaySignStage("80 Right\n1 Right+A\n300 Right\n");
    EXPECT_EQ(closed.rc, 0) << closed.out;
    const std::string last = LastLine(closed.out);
    EXPECT_EQ(last.rfind("outcome=DEAD ", 0), 0u) << last;
    EXPECT_NE(last.find(" score=100"), std::string::npos) << last;
}

}  // namespace

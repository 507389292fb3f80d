// Command menus: which entry the n-th enabled row is, and where the box of the enabled captions
// starts when it is centred.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "gamedata/cmd.h"
#include "support/testutil.h"

namespace {

cVec<cCmd> Menu(const std::vector<std::pair<int32_t, std::string>>& rows) {
    cVec<cCmd> v;
    for (const auto& [bEnabled, caption] : rows) v.push_back(cCmd(bEnabled, caption));
    return v;
}

class CmdMenuTest : public testutil::LogFixture {};

TEST_F(CmdMenuTest, GetCmdNumSkipsDisabledEntries) {
    g_bECLogEnable = 1;
    const cVec<cCmd> menu = Menu({{1, "a"}, {0, "b"}, {1, "c"}, {1, "d"}, {0, "e"}});
    EXPECT_EQ(CountEnabledCmds(menu), 3);
    const int32_t expected[] = {0, 2, 3};
    for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(cCmd::GetCmdNum(n, menu), expected[n]) << n;
    EXPECT_TRUE(boxes.shown.empty());
    // Past the enabled rows, or before them: the first entry and a debug box.
    EXPECT_EQ(cCmd::GetCmdNum(3, menu), 0);
    EXPECT_EQ(cCmd::GetCmdNum(-1, menu), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "cCmd::GetCmdNum 番号が不正です！");
}

TEST_F(CmdMenuTest, GetCmdMenuXCentresTheWidestEnabledCaption) {
    struct Case {
        std::vector<std::pair<int32_t, std::string>> rows;
        int32_t x;
    };
    const Case cases[] = {
        // Six double-byte characters and the cursor cell: 7 x 16 wide.
        {{{1, "しゅうりょう"}, {1, "つづける"}, {1, "リトライ"}}, 320 - 56},
        // A longer disabled caption does not count.
        {{{1, "つづける"}, {0, "リプレイの選択へ"}}, 320 - 40},
        // Single bytes count one each, as double-byte characters do.
        {{{1, "ab"}, {1, "あ"}}, 320 - 24},
        // Nothing to show: x itself.
        {{{1, ""}, {0, "hidden"}}, 320},
        {{}, 320},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCmdMenuX(320, Menu(c.rows)), c.x) << c.rows.size();
}

}  // namespace

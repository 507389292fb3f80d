// Key scripts of headless runs: each line's keys for its frames, then none; a wrong line names
// itself and leaves no script; a folder is no script (it used to read as an empty one).
#include "media/input/keyscript.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "media/input/input_record.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// Pulls n frames from the script, advancing it, as (direction word, button word) pairs.
std::vector<std::pair<int, int>> Frames(cKeyScript& script, int n) {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < n; ++i) {
        const cScriptKeys k = script.NextFrame();
        v.emplace_back(k.wDir, k.wButton);
    }
    return v;
}

TEST(KeyScript, EachLineHoldsItsKeysForItsFrames) {
    cKeyScript script;
    int line = -1;
    std::string why;
    // The CRLF ending, the empty line and the line of spaces add no frames; "-" holds nothing for
    // its one frame; after the last line every frame is empty.
    ASSERT_TRUE(script.Parse("2 Right+A\r\n\n  \n1 -\n1 Left+Up+B+C+D\n", line, why)) << why;
    EXPECT_EQ(Frames(script, 6), (std::vector<std::pair<int, int>>{{DIR_RIGHT, SCRIPT_A},
                                                                    {DIR_RIGHT, SCRIPT_A},
                                                                    {0, 0},
                                                                    {DIR_LEFT | DIR_UP, SCRIPT_B | SCRIPT_C | SCRIPT_D},
                                                                    {0, 0},
                                                                    {0, 0}}));
}

// Space, F1 and F2 are keyboard keys: down by their virtual-key codes, in no input word.
TEST(KeyScript, KeyboardKeysAnswerByVirtualKey) {
    cKeyScript script;
    int line = -1;
    std::string why;
    ASSERT_TRUE(script.Parse("1 Space+A\n1 F1+F2+Left\n", line, why)) << why;
    const cScriptKeys a = script.NextFrame(), b = script.NextFrame(), none = script.NextFrame();
    EXPECT_EQ(a.wButton, SCRIPT_A);
    EXPECT_EQ(b.wDir, DIR_LEFT);
    // 0x20, 0x70 and 0x71 are the virtual keys of Space, F1 and F2. F3 (0x72) cannot be scripted,
    // and the A button is no keyboard key, so KeyDown('A') is false.
    const struct {
        int vk;
        bool a, b;
    } keys[] = {{0x20, true, false}, {0x70, false, true}, {0x71, false, true}, {0x72, false, false}, {'A', false, false}};
    for (const auto& k : keys) {
        EXPECT_EQ(a.KeyDown(k.vk), k.a) << k.vk;
        EXPECT_EQ(b.KeyDown(k.vk), k.b) << k.vk;
        EXPECT_FALSE(none.KeyDown(k.vk)) << k.vk;
    }
}

TEST(KeyScript, AWrongLineOrFileLeavesNoScript) {
    testutil::TempDir dir;
    const struct {
        const char* text;
        int line;
        const char* why;
    } cases[] = {
        {"10 Right\n5 Jump\n", 2, "unknown key 'Jump' (Left Right Up Down A B C D Space F1 F2 joined by +, - for none)"},
        {"0 Right\n", 1, "frame count '0' is not a number from 1"},
        {"1000000001 Right\n", 1, "frame count '1000000001' is not a number from 1"},
        {"\n7\n", 2, "expected FRAMES KEYS"},
        {"1 A B\n", 1, "unexpected 'B' after the keys"},
        {"1 A+\n", 1, "unknown key '' (Left Right Up Down A B C D Space F1 F2 joined by +, - for none)"},
    };
    // Each case follows a valid "3 Left" line, so the reported line is one past the case's own.
    // Loading "KEYS.txt" when "keys.txt" was written shows the name is found whatever its case.
    // The script parsed first must be dropped by the failed load.
    for (const auto& c : cases) {
        cKeyScript script;
        int line = -1;
        std::string why;
        ASSERT_TRUE(script.Parse("5 Right\n", line, why));  // dropped by the failure
        testutil::WriteText("keys.txt", std::string("3 Left\n") + c.text);
        EXPECT_FALSE(script.Load("KEYS.txt", line, why)) << c.text;
        EXPECT_EQ(line, c.line + 1) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        EXPECT_EQ(script.NextFrame().wDir, 0) << c.text;
    }
    platform::MakeDirectory("folder");
    for (const char* path : {"folder", "missing.txt"}) {
        cKeyScript script;
        int line = -1;
        std::string why;
        // A folder and a missing file fail the same way: no line (0) and "cannot be read".
        EXPECT_FALSE(script.Load(path, line, why)) << path;
        EXPECT_EQ(line, 0) << path;
        EXPECT_EQ(why, "cannot be read") << path;
    }
}

}  // namespace

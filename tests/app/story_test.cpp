// The story game as a player meets it, on the real player and the sample game: a key script
// goes from the title through a new game in slot 1, stage 1 (cleared; the map saves by itself),
// stage 2 (cleared: the game is complete and the title comes back), continue from slot 1, two
// steps on the map, and the map menu's save into slot 2. The frames, the slot files, the report
// log and the run's summary are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

using playersample::ToolsDir;

// Frames of the script, checked by eye:
//   60 the title with its seven labelled menu strips and the cursor on "NEW GAME";
//   110 the walker at the start cell, both stage points red targets, the lives window at the top
//       right (the capped head of the status bar's lives icon, unlimited lives);
//   741 stage 1 cleared: "CLEAR!" and the result window, 100 points, each line marked as a new
//       ranking row;
//   1775 the map menu's slot list after the save: slots 1 and 2 dated 2024/01/02 03:04, the
//        cursor on slot 2;
//   1850 the map again after the menu, stage 1's point gold with a check, the walker two
//        cells past it, facing right.
const std::map<int, std::string> kGoldens = {
    {60, "87cf822e11d8681dfebc89e2c0ae9163f253bc8936fc47e825520b718c71812e"},
    {110, "366a05158208cf6a565af7b8a75af6a0d6e35c34b1e4ddd0985a59bff5318935"},
    {741, "22abd9c9e4300771cb78bc2fc0f78db566c0224a2bb336ff2c6fc298ee8de877"},
    {1775, "0faab3b938718ba4b923f2d52458cd685d3676218a16d03a006f3cda7ab3ef41"},
    {1850, "42890569d9f70ebb7f506d0e805f7758bde898c08e65685a9c134bb1ac6a8ed0"},
};
constexpr int kFrames = 1860;

class StoryRunTest : public playersample::SampleSuite {
protected:
    // The player with a key script and --summary on a fresh copy of the sample in a folder of
    // that name, under the display prefix: its status and its summary. A System.ini given
    // replaces the sample's.
    static testutil::CommandResult Run(const std::string& prefix, const std::string& name, const std::string& keys,
                                       int nFrames, const std::string& extra = "", const std::string& ini = "") {
        const std::string dir = s_tmp->Path() + "/" + name;
        if (testutil::RunCommand("rm -rf " + dir + " && cp -r " + s_tmp->Path() + "/sample " + dir).status != 0) return {};
        if (!ini.empty()) testutil::WriteText(dir + "/System.ini", ini);
        return testutil::RunCommand(prefix + " " + ToolsDir() + "/../src/app/player --project " + dir +
                                    " --seed 1 --fast --local-time 2024-01-02T03:04:05 --script-keys " + keys +
                                    " --summary --frames " + std::to_string(nFrames) + extra + " 2>/dev/null");
    }
    // The story script with the golden frames dumped: the status, the summary, and per golden
    // frame its SHA-256.
    struct cStory {
        testutil::CommandResult run;
        std::string shas;
    };
    static cStory Play(const std::string& prefix, const std::string& name) {
        const std::string dir = s_tmp->Path() + "/" + name;
        std::string dumps, sums = "true";
        for (const auto& [frame, sha] : kGoldens) {
            const std::string file = dir + "/f" + std::to_string(frame) + ".ppm";
            dumps += " --dump-frame " + std::to_string(frame) + ":" + file;
            sums += " && sha256sum " + file + " | cut -c1-64";
        }
        cStory story;
        story.run = Run(prefix, name, std::string(PLAYER_APP_TESTS) + "/scripts/story.keys", kFrames, dumps);
        story.shas = testutil::RunCommand(sums).out;
        return story;
    }
    static std::string Expected() {
        std::string s;
        for (const auto& [frame, sha] : kGoldens) s += sha + "\n";
        return s;
    }
    // A slot file as datadump prints it.
    static std::string Dumped(const std::string& dir, const std::string& file) {
        return testutil::RunCommand(ToolsDir() + "/datadump --project " + dir + " 'user_data\\story\\" + file + "' 2>&1").out;
    }
    // The value of "NAME": in the dump: the rest of its line without the comma.
    static std::string Field(const std::string& dump, const std::string& name) {
        const std::string key = "\"" + name + "\": ";
        const size_t at = dump.find(key);
        if (at == std::string::npos) return "missing";
        const size_t from = at + key.size();
        std::string v = dump.substr(from, dump.find('\n', from) - from);
        if (!v.empty() && v.back() == ',') v.pop_back();
        return v;
    }
    // The first n flags, without the spacing.
    static std::string Flags(const std::string& dump, size_t n) {
        const size_t at = dump.find("\"m_vFlag\": [");
        if (at == std::string::npos) return "missing";
        std::string flags;
        for (size_t i = at; i < dump.size() && dump[i] != ']' && flags.size() < n; ++i)
            if (dump[i] == '0' || dump[i] == '1') flags += dump[i];
        return flags;
    }
};

TEST_F(StoryRunTest, HeadlessFromTheTitleToASavedSlot) {
    const cStory story = Play("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "dummy");
    EXPECT_EQ(story.run.status, 0);
    EXPECT_EQ(story.shas, Expected());
    EXPECT_EQ(story.run.out,
              "screens: title map stage map stage title map mapmenu map\n"
              "stage data\\stgm\\c01-1.stgm_997: CLEARED time=999 score=100\n"
              "stage data\\stgm\\c02-1.stgm_997: CLEARED time=193 score=300\n"
              "slots written: 1 2\n");

    // Slot 1 as the map saved it after stage 1; slot 2 from the menu, two cells further on. The
    // completed game goes to the title without a save, so stage 2's flag is in neither.
    const std::string dir = s_tmp->Path() + "/dummy";
    struct Slot {
        const char* file;
        const char* x;
        const char* slot;
    } slots[] = {{"Story01.dat", "8", "0"}, {"Story02.dat", "10", "1"}};
    for (const Slot& s : slots) {
        const std::string dump = Dumped(dir, s.file);
        EXPECT_EQ(Flags(dump, 4), "1100") << s.file;
        EXPECT_EQ(Field(dump, "m_nMapX"), s.x) << s.file;
        EXPECT_EQ(Field(dump, "m_nMapY"), "7") << s.file;
        EXPECT_EQ(Field(dump, "m_nSlot"), s.slot) << s.file;
        EXPECT_EQ(Field(dump, "m_bAutoSave"), "1") << s.file;
        EXPECT_EQ(Field(dump, "m_nTotalScore"), "100") << s.file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/user_data/story/Story03.dat"));

    // After the start-up lines the report log holds nothing: every file the sample names is there.
    std::istringstream log(testutil::ReadText(dir + "/Report_Game.txt"));
    bool bStarted = false;
    for (std::string line; std::getline(log, line);) {
        if (!bStarted) {
            bStarted = line.rfind("Bpp :", 0) == 0;
            continue;
        }
        ADD_FAILURE() << line;
    }
    EXPECT_TRUE(bStarted);
}

// One line per attempt played: a miss answered by the continue question starts an attempt only
// when it is retried.
TEST_F(StoryRunTest, TheSummaryCountsEachAttempt) {
    // Stage 1 without a jump: the hero falls into the first gap; the continue question is up by
    // frame 460, its cursor on リトライ.
    const std::string miss =
        "60+Z 62-Z 70+Z 72-Z\n120+Right 122-Right 125+Right 127-Right 130+Right 132-Right 135+Right "
        "137-Right 145+Up 147-Up 150+Z 152-Z\n162+Right 470-Right\n";
    const std::string dead = "stage data\\stgm\\c01-1.stgm_997: DEAD time=999 score=100\n";
    const std::string quit = "stage data\\stgm\\c01-1.stgm_997: QUIT time=999 score=0\n";
    struct Case {
        const char* what;
        std::string keys;
        int nFrames;
        std::string summary;
    };
    const Case cases[] = {
        {"the run ends in the continue question", miss, 1000,
         "screens: title map stage\n" + dead + "slots written: none\n"},
        {"retried, the run ends in the second attempt", miss + "490+Z 492-Z\n", 700,
         "screens: title map stage\n" + dead + quit + "slots written: none\n"},
        // The walker is one cell back on the map: right to the stage point, up to its first entry.
        {"back to the map, then into the stage again",
         miss + "480+Down 482-Down 490+Z 492-Z\n660+Right 662-Right 690+Up 692-Up 700+Z 702-Z\n", 900,
         "screens: title map stage map stage\n" + dead + quit + "slots written: 1\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "miss" + std::to_string(n++);
        const std::string keys = s_tmp->Path() + "/" + name + ".keys";
        testutil::WriteText(keys, c.keys);
        const auto r = Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", name, keys, c.nFrames);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.out, c.summary) << c.what;
    }
}

// The ranking panel switched on with C on the first visit of the map is there again when the map
// comes back after stage 1 and after the map menu.
TEST_F(StoryRunTest, TheRankingPanelComesBackWithTheMap) {
    // The story's start with C while the question of stage 1 is open; then X opens the map menu
    // at frame 800 and X closes it again.
    const std::string keys = s_tmp->Path() + "/panel.keys";
    testutil::WriteText(keys,
                        "60+Z 62-Z 70+Z 72-Z\n120+Right 122-Right 125+Right 127-Right 130+Right 132-Right 135+Right "
                        "137-Right 145+Up 147-Up 148+C 149-C 150+Z 152-Z\n162+Right 371+Z 414-Z 483+Z 528-Z 583+Z 628-Z "
                        "730-Right 760+Z 762-Z\n800+X 802-X 850+X 852-X\n");
    const std::string dir = s_tmp->Path() + "/panel";
    std::string dumps;
    for (int f : {110, 149, 790, 900}) dumps += " --dump-frame " + std::to_string(f) + ":" + dir + "/p" + std::to_string(f) + ".ppm";
    const auto r = Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "panel", keys, 910, dumps);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "screens: title map stage map mapmenu map\n"
              "stage data\\stgm\\c01-1.stgm_997: CLEARED time=999 score=100\n"
              "slots written: 1\n");
    // The panel's pixels at the ranking position (367, 64), 272 by 353, but for its two left
    // columns: on the first visit the question's window reaches into them.
    auto panel = [&](int frame) {
        const std::vector<uint8_t> ppm = testutil::ReadBytes(dir + "/p" + std::to_string(frame) + ".ppm");
        const std::string header = "P6\n640 480\n255\n";
        std::vector<uint8_t> px;
        if (ppm.size() != header.size() + 640 * 480 * 3 || !std::equal(header.begin(), header.end(), ppm.begin())) {
            ADD_FAILURE() << "frame " << frame << " is no 640 x 480 picture";
            return px;
        }
        for (size_t y = 64; y < 64 + 353; ++y) {
            const auto row = ppm.begin() + ptrdiff_t(header.size() + (y * 640 + 369) * 3);
            px.insert(px.end(), row, row + (367 + 272 - 369) * 3);
        }
        return px;
    };
    const std::vector<uint8_t> first = panel(149);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(panel(110), first) << "before C the map shows no panel";
    EXPECT_EQ(panel(790), first) << "back from stage 1";
    EXPECT_EQ(panel(900), first) << "back from the map menu";
}

TEST_F(StoryRunTest, InAWindowGivesTheSameFrames) {
    if (!testutil::HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed: the story run in a window is skipped";
    const cStory story = Play(playersample::WindowDisplay(), "x11");
    EXPECT_EQ(story.run.status, 0);
    EXPECT_EQ(story.shas, Expected());
}

// The story up to stage 1's clear and the map's save in each display the sample starts in: the
// renderers of the start-up dialog, each in a window and full screen (DirectDraw's full screen at
// the system data's depth, 8 bits, with the palette and blend table of the colour setting), each
// without a display and in a window under Xvfb. The play is the same in all of them.
struct cDisplayCase {
    const char* id;
    const char* ini;
};
const cDisplayCase kDisplayCases[] = {
    {"Direct3DWindow", "Direct3D=1\nWindowMode=1\n"},
    {"Direct3DFullScreen", "Direct3D=1\nWindowMode=0\n"},
    {"DirectDrawWindow", "Direct3D=0\nWindowMode=1\n"},
    {"DirectDrawFullScreen", "Direct3D=0\nWindowMode=0\n"},
};

class StoryDisplaysTest : public StoryRunTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(StoryDisplaysTest, PlaysTheSameInEveryDisplay) {
    const cDisplayCase& c = kDisplayCases[GetParam()];
    const std::vector<std::string> displays = playersample::DisplaysOfCase(GetParam());
    for (size_t i = 0; i < displays.size(); ++i) {
        SCOPED_TRACE(std::string(c.id) + " / " + displays[i]);
        const auto r = Run(displays[i] + " " + testutil::HangGuard(120), c.id + std::to_string(i),
                           std::string(PLAYER_APP_TESTS) + "/scripts/story.keys", 800, "",
                           std::string(c.ini) + "Bpp=0\nVSync=1\nShowFps=0\nExit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out,
                  "screens: title map stage map\n"
                  "stage data\\stgm\\c01-1.stgm_997: CLEARED time=999 score=100\n"
                  "slots written: 1\n");
    }
    if (!testutil::HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: the runs in a window are skipped";
}

INSTANTIATE_TEST_SUITE_P(Sample, StoryDisplaysTest, ::testing::Range<size_t>(0, std::size(kDisplayCases)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(kDisplayCases[info.param].id); });

}  // namespace

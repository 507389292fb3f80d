/*
 * Exercises the option screen by driving cOptionMenu one frame at a time with hand-made input
 * records. It covers the value texts and the value column, wrap-round editing, sound levels and
 * blend tables taking effect at once with cancel undoing them, which rows are shown, and the save
 * and music-manager work on leaving. The fixture resets the global system data, user options and
 * menu cursor before each test. It also installs a sound log, a scene host and a MIDI player that
 * never opens, and removes them again in reverse order. The last test runs the real player on each
 * display and checks one frame's hash and the saved Option.dat.
 */
#include "app/screens/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/scenemgr.h"
#include "app/startup.h"
#include "core/media.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "media/gfx_fixture.h"
#include "media/graphics/effects.h"
#include "media/input/input_record.h"
#include "media/sound/bgm.h"
#include "media/sound_fixture.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"
#include "support/player_sample.h"
#include "support/sound_log.h"

namespace {

using testutil::cSoundLog;

// The name dialog answers with a fixed name.
class cNameHost : public cSceneHost {
public:
    std::vector<unsigned> requests;
    // Every request is recorded. The rank-name dialog writes its name straight into g_UserOption,
    // so a later save can be checked for "XYZ".
    void Request(unsigned nMsg, intptr_t) override {
        requests.push_back(nMsg);
        if (nMsg == WM_RANKNAMEDLG) g_UserOption.m_strRankName = "XYZ";
    }
};

// No external MIDI player: nothing outside the test is opened.
class cNoGgs : public cGgs {
public:
    // Open always fails, so the music manager gets no working external player from this object.
    bool Open(bool) override { return false; }
};

// Direction bits go in m_wDir; DECIDE and CANCEL are button bits for m_wButton. UP and DOWN can be
// combined, as one wrap case does.
constexpr uint16_t KEY_UP = 4, KEY_DOWN = 8, KEY_DECIDE = 1, KEY_CANCEL = 2;

class OptionsTest : public soundtest::SoundFixture {
protected:
    // The base fixture is set up first. The user_data folder must exist before any option save.
    // The globals are reset so no test sees another test's edits.
    void SetUp() override {
        SoundFixture::SetUp();
        std::filesystem::create_directories("user_data");
        g_SystemData = cSystemData();
        g_UserOption = cUserOption();
        g_MenuCursor.Reset();
        g_Bgm.SetPlayers(nullptr, &ggs, nullptr);
        SetMedia(&sounds);
        SetSceneHost(&host);
    }
    // Teardown undoes SetUp in reverse: the host and media are detached before the music is
    // released.
    void TearDown() override {
        SetSceneHost(nullptr);
        SetMedia(nullptr);
        g_Bgm.Release();
        // The players are cleared after Release so no global keeps pointing at this fixture's ggs
        // once it is destroyed.
        g_Bgm.SetPlayers(nullptr, nullptr, nullptr);
        g_MenuCursor.Reset();
        SoundFixture::TearDown();
    }
    // One frame of the menu state with these keys (direction word, trigger buttons).
    void Frame(cOptionMenu& m, uint16_t wDir, uint16_t wButton) {
        cInputRecord in;
        in.m_wDir = wDir;
        in.m_wButton = wButton;
        m.Menu(in);
    }
    // The menu on the row of an option, decide pressed there.
    void Open(cOptionMenu& m, int32_t nOption) {
        // Enter builds the row list. State 1 is forced so that Frame reaches the menu, and one
        // empty frame runs before the cursor is moved.
        m.Enter();
        m.m_nState = 1;
        Frame(m, 0, 0);
        int32_t row = 0;
        while (row < m.m_nEntries && m.m_nEntry[row] != nOption) ++row;
        // As a gtest ASSERT inside a void helper, this only returns from Open. The caller's test
        // keeps running, so callers check m_nSubState themselves.
        ASSERT_LT(row, m.m_nEntries) << "option " << nOption << " not shown";
        g_MenuCursor.m_pCur->row = row;
        Frame(m, 0, KEY_DECIDE);
    }
    // Every buffer's volume of every loaded sound.
    static std::vector<int32_t> Volumes() {
        std::vector<int32_t> v;
        // There is one entry per buffer, so two sounds with 2 and 1 buffers give three volumes.
        for (DSSOUNDDATA& s : g_vecSoundData)
            for (int32_t j = 0; j < s.nBuffers; ++j) v.push_back(DSGetVolume(s, j));
        return v;
    }
    cSoundLog sounds;
    cNameHost host;
    cNoGgs ggs;
};

TEST_F(OptionsTest, ValueTextsAndColumns) {
    struct Case {
        int32_t option, value;
        std::string text;
    } cases[] = {
        {OPTION_COLOR, 17, "17"},
        {OPTION_GAMEPAD, 1, "ON"},
        {OPTION_GAMEPAD, 0, "OFF"},
        {OPTION_MESSAGE_AUTO, 21, "OFF"},
        {OPTION_MESSAGE_AUTO, 3, "1.5"},
        {OPTION_MESSAGE_AUTO, 0, "0.0"},
        {OPTION_MESSAGE_AUTO, 20, "10.0"},
        {OPTION_RANK_MODE, 3, g_SystemData.m_vRankModeText.At(3)},
        {OPTION_REPLAY_SAVE, 2, g_SystemData.m_vAutoSaveText.At(2)},
        {OPTION_REPLAY_ORDER, 1, g_SystemData.m_vOrderText.At(1)},
        {OPTION_BACK, 0, ""},
    };
    for (const Case& c : cases) {
        g_UserOption = cUserOption();
        // The case value is written into all six option fields, so only the option under test
        // decides the text.
        g_UserOption.m_nColor = g_UserOption.m_bGamepad = g_UserOption.m_nMessageAuto = c.value;
        g_UserOption.m_nRankMode = g_UserOption.m_nReplaySave = g_UserOption.m_nReplayOrder = c.value;
        EXPECT_EQ(OptionValueText(c.option), c.text) << c.option << " at " << c.value;
    }
    // Past the label's characters and six more cells, never left of 224.
    g_SystemData.m_vOptionMenu.At(OPTION_BGM).m_strCaption = "BGM";
    g_SystemData.m_vOptionMenu.At(OPTION_SE).m_strCaption = std::string(12, 'S');
    EXPECT_EQ(cOptionMenu::ValueX(OPTION_BGM), 224);
    EXPECT_EQ(cOptionMenu::ValueX(OPTION_SE), (12 + 6) * 16);
}

// Up past the top gives the lowest value and down past the bottom gives the highest. Colour 23
// goes up to 0, and 0 goes down to 23. With both keys held, the value does not move.
TEST_F(OptionsTest, UpAndDownWrapRoundTheRange) {
    struct Case {
        int32_t option, start;
        uint16_t key;
        int32_t end;
    } cases[] = {
        {OPTION_COLOR, 23, KEY_UP, 0},         {OPTION_COLOR, 0, KEY_DOWN, 23},
        {OPTION_MESSAGE_AUTO, 21, KEY_UP, 0},  {OPTION_GAMEPAD, 0, KEY_DOWN, 1},
        {OPTION_BGM, 6, KEY_UP, 7},            {OPTION_BGM, 5, KEY_UP | KEY_DOWN, 5},
    };
    for (const Case& c : cases) {
        g_UserOption.m_nColor = g_UserOption.m_nMessageAuto = g_UserOption.m_bGamepad = g_UserOption.m_nBgmLevel = c.start;
        cOptionMenu m;
        Open(m, c.option);
        // Decide on a row enters value editing, which is sub-state 2.
        ASSERT_EQ(m.m_nSubState, 2);
        Frame(m, c.key, 0);
        EXPECT_EQ(*m.m_lpValue, c.end) << c.option << " from " << c.start;
        // Decide keeps the edited value and returns to row selection, which is sub-state 1.
        Frame(m, 0, KEY_DECIDE);  // kept
        EXPECT_EQ(m.m_nSubState, 1);
        EXPECT_EQ(*m.m_lpValue, c.end);
    }
}

TEST_F(OptionsTest, SoundLevelIsHeardAtOnceAndCancelRestoresIt) {
    testutil::WriteBytes("c.wav", soundtest::ConstWave(8192, 100));
    g_vecSoundData.resize(2);
    // Both sounds start at level 7's volume; together they hold three buffers.
    ASSERT_TRUE(DSLoadSound(g_vecSoundData[0], "c.wav", 2, g_lSeLevelVolume[7]));
    ASSERT_TRUE(DSLoadSound(g_vecSoundData[1], "c.wav", 1, g_lSeLevelVolume[7]));
    g_UserOption.m_nSeLevel = 7;
    cOptionMenu m;
    Open(m, OPTION_SE);
    Frame(m, KEY_UP, 0);
    Frame(m, KEY_UP, 0);
    EXPECT_EQ(g_UserOption.m_nSeLevel, 9);
    // Each step is applied to every buffer at once, not only on leaving: level 9 gives -100
    // everywhere.
    EXPECT_EQ(Volumes(), std::vector<int32_t>(3, -100));
    // The log is cleared so that only the cancel's own sound is compared.
    sounds.played.clear();
    Frame(m, 0, KEY_CANCEL);
    EXPECT_EQ(sounds.played, std::vector<int>{SE_CANCEL});
    EXPECT_EQ(g_UserOption.m_nSeLevel, 7);
    // Cancel restores the level held before editing began, and every buffer's volume with it.
    EXPECT_EQ(Volumes(), std::vector<int32_t>(3, -400));
    EXPECT_EQ(m.m_nSubState, 1);
    EXPECT_EQ(m.m_nState, 1);  // cancel of a value stays on the screen
}

// On an 8-bit display each colour the row moves to loads its variation's blend table; cancel
// loads the first one again.
TEST_F(OptionsTest, ColourChangeLoadsTheVariationsBlendTable) {
    gfxtest::WritePalettePicture("bmp/plt/Palette.bmp");
    const std::vector<uint8_t> tables[] = {gfxtest::WriteBlendTable(4), gfxtest::WriteBlendTable(5)};
    // An 8-bit display is required here, because the blend tables are loaded only in that mode.
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 8, 0, 1, 1, 60, 0, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT));
    // The destructor releases the display and zeroes the global blend table, including when an
    // ASSERT leaves the test early.
    struct Stop {
        ~Stop() {
            DDRelease();
            std::fill(std::begin(g_byBlendTable), std::end(g_byBlendTable), BYTE(0));
        }
    } stop;
    g_UserOption.m_nColor = 4;
    cOptionMenu m;
    Open(m, OPTION_COLOR);
    const struct {
        uint16_t wDir, wButton;
        int32_t colour;
    } steps[] = {{KEY_UP, 0, 5}, {0, KEY_CANCEL, 4}};
    for (const auto& st : steps) {
        Frame(m, st.wDir, st.wButton);
        ASSERT_EQ(g_UserOption.m_nColor, st.colour);
        // Colours 4 and 5 map to tables[0] and tables[1].
        const std::vector<uint8_t>& want = tables[st.colour - 4];
        EXPECT_TRUE(std::equal(want.begin(), want.end(), std::begin(g_byBlendTable))) << "variation " << st.colour;
    }
}

TEST_F(OptionsTest, RowsFollowTheShownFlagsAndSystemIni) {
    cOptionMenu all;
    all.Enter();
    // By default every option's row is shown.
    EXPECT_EQ(all.m_nEntries, OPTION_COUNT);

    for (cCmd& c : g_SystemData.m_vOptionMenu) c.m_bEnabled = 0;
    cOptionMenu none;
    none.Enter();
    // The colour row stays even when every shown flag is off.
    EXPECT_EQ(std::vector<int32_t>(none.m_nEntry, none.m_nEntry + none.m_nEntries), std::vector<int32_t>{OPTION_COLOR});

    // The settings file's replay values show their rows with its values.
    g_SystemData.m_vOptionMenu.At(OPTION_BACK).m_bEnabled = 1;
    cSystemIni ini;
    ini.m_bReplayAutoSaveSet = 1, ini.m_nReplayAutoSave = 2;
    ini.m_bReplayOrderSet = 1, ini.m_nReplayOrder = 1;
    ini.m_bReplayMsgSet = 1, ini.m_nReplayMsg = 3;
    // Replay values set in the ini turn their rows on. MESSAGE_AUTO 3 reads "1.5", since each step
    // is half a second.
    ApplySystemIniReplayOptions(ini, g_UserOption, g_SystemData);
    cOptionMenu replay;
    replay.Enter();
    EXPECT_EQ(std::vector<int32_t>(replay.m_nEntry, replay.m_nEntry + replay.m_nEntries),
              (std::vector<int32_t>{OPTION_REPLAY_SAVE, OPTION_REPLAY_ORDER, OPTION_MESSAGE_AUTO, OPTION_BACK}));
    EXPECT_EQ(OptionValueText(OPTION_REPLAY_SAVE), g_SystemData.m_vAutoSaveText.At(2));
    EXPECT_EQ(OptionValueText(OPTION_REPLAY_ORDER), g_SystemData.m_vOrderText.At(1));
    EXPECT_EQ(OptionValueText(OPTION_MESSAGE_AUTO), "1.5");
}

TEST_F(OptionsTest, LeavingSavesTheOptionsAndFollowsTheMusicLevel) {
    ASSERT_TRUE(StartBgmManager());
    // BGM down to 0, the name through the dialog, then back to the title.
    g_UserOption.m_nBgmLevel = 1;
    cOptionMenu m;
    Open(m, OPTION_BGM);
    Frame(m, KEY_DOWN, 0);
    Frame(m, 0, KEY_DECIDE);
    // The cursor row is set directly to the option number.
    g_MenuCursor.m_pCur->row = OPTION_RANK_NAME;
    Frame(m, 0, KEY_DECIDE);
    EXPECT_EQ(host.requests, std::vector<unsigned>{WM_RANKNAMEDLG});
    EXPECT_EQ(m.m_nSubState, 1);
    // FadeOut must reset the last music number; 9 is planted here to show that it changed.
    g_SceneMgr.m_nLastBgm = 9;
    Frame(m, 0, KEY_CANCEL);
    ASSERT_EQ(m.m_nState, 2);
    m.FadeOut();
    EXPECT_EQ(host.m_nScene, SCENE_TITLE);
    EXPECT_EQ(host.m_nPrevScene, SCENE_OPTION);
    // Leaving with the music level at 0 shuts the manager down.
    EXPECT_EQ(g_Bgm.m_bInit, 0);
    EXPECT_EQ(g_SceneMgr.m_nLastBgm, 0);

    cUserOption saved;
    ASSERT_EQ(saved.Load(g_strPath[PATH_OPTION]), 1);
    EXPECT_EQ(saved.m_nBgmLevel, 0);
    EXPECT_EQ(saved.m_strRankName, "XYZ");
    // After the save there is no leftover temporary file beside Option.dat.
    EXPECT_FALSE(std::filesystem::exists("user_data/Option.dat.tmp~"));

    // Raised again later: the manager starts over with the title's slots.
    cOptionMenu again;
    // The saved level 0 carries over, so one step up gives level 1.
    Open(again, OPTION_BGM);
    Frame(again, KEY_UP, 0);
    Frame(again, 0, KEY_DECIDE);
    Frame(again, 0, KEY_CANCEL);
    g_SceneMgr.m_nLastBgm = 9;
    again.FadeOut();
    // Level 1 restarts the manager, and its first slot holds the title music again.
    EXPECT_EQ(g_Bgm.m_bInit, 1);
    EXPECT_STREQ(g_Bgm.m_pOggSlot[0].szPath, "bgm\\Title.ogg");
    EXPECT_EQ(g_SceneMgr.m_nLastBgm, 0);
    ASSERT_EQ(saved.Load(g_strPath[PATH_OPTION]), 1);
    EXPECT_EQ(saved.m_nBgmLevel, 1);

    // Unchanged running music is left alone.
    g_SceneMgr.m_nLastBgm = 9;
    // With the level unchanged since the last update, the running music number is left as it is.
    cOptionMenu::UpdateBgmManager();
    EXPECT_EQ(g_SceneMgr.m_nLastBgm, 9);
}

// The player on the sample: the title's options entry (row 5), BGM from 7 down to 4, back to the
// title; frame 148 shows the level being edited at 5 (checked by eye: the value cursor beside "5").
constexpr const char* EDIT_FRAME_SHA256 = "e8d89f46080738fc8954971519a344a697e6e076abe5c9ad5a8bf04d010c5046";

class OptionsRunTest : public playersample::SampleSuite {};

// Each display gets a fresh copy of the sample, so every run starts from the sample's own
// Option.dat.
TEST_F(OptionsRunTest, MusicLevelChangedInThePlayerReachesOptionDat) {
    using playersample::ToolsDir;
    const std::vector<std::string> displays = playersample::Displays();
    for (size_t i = 0; i < displays.size(); ++i) {
        SCOPED_TRACE(displays[i]);
        // Each run starts from the sample's own options.
        const std::string sample = s_tmp->Path() + "/run" + std::to_string(i), frame = sample + "/edit.ppm";
        ASSERT_EQ(testutil::RunCommand("cp -r " + s_tmp->Path() + "/sample " + sample).status, 0);
        const std::string run = displays[i] + " " + ToolsDir() + "/../src/app/player --project " + sample +
                                " --seed 1 --fast --script-keys " + std::string(PLAYER_APP_TESTS) +
                                "/scripts/options_bgm.keys --dump-frame 148:" + frame + " --frames 250 >/dev/null 2>&1";
        ASSERT_EQ(testutil::RunCommand(run).status, 0);
        // sha256sum prints the hash first; cut keeps its 64 hex digits, which leaves one newline.
        EXPECT_EQ(testutil::RunCommand("sha256sum " + frame + " | cut -c1-64").out, std::string(EDIT_FRAME_SHA256) + "\n");
        const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + sample + " 'user_data\\Option.dat'");
        ASSERT_EQ(dump.status, 0);
        // datadump prints the file as JSON, so the level is searched for as a key and value with a
        // trailing comma.
        EXPECT_NE(dump.out.find("\"m_nBgmLevel\": 4,"), std::string::npos) << dump.out;
    }
}

}  // namespace

/*
 * Tests the System.ini reader with a table of grammar cases and a few focused tests. Each case
 * writes the text to System.ini in a temp dir, loads the defaults from the key table, then parses
 * the file. The Read helper keeps that order, so keys the text never names keep the table's
 * values. Most cases expect 1, which the reader returns after an Exit line that ends in a line
 * feed; text that stops short of one returns 0, and values read before that point stay. The last
 * tests check how LoadSystemIni and the two override functions carry the parsed values into the
 * system data and the loaded user options.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "core/log.h"
#include "core/services.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "support/testutil.h"

using testutil::WriteText;

namespace {

// Each test gets its own temp dir and its own copy of the default key table, which it may edit
// before calling Read.
class SystemIniTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    // The reader and the defaults use entries by index: 0 Direct3D through 7 ShowFps, 8 the
    // FreeStage text, 9 English and 10 Midi_DirectMusic, as DefaultsFromTheKeyTable shows.
    cVec<cIniKey> keys = DefaultIniKeys();

    // Reads text as System.ini over the defaults of keys.
    int Read(const std::string& text, cSystemIni& ini) {
        WriteText("System.ini", text);
        // This must run before the read: it fills every field from the table and clears the replay
        // override flags, so a field the text never sets keeps its default.
        SetSystemIniDefaults(ini, keys);
        return ReadSystemIni("System.ini", ini, keys);
    }
};

// One grammar case: a name for the trace, the file text, the expected return of ReadSystemIni, and
// an optional check of the parsed struct; a null check tests only the return value.
struct cIniCase {
    const char* name;
    std::string text;
    int result;
    std::function<void(const cSystemIni&)> check;
};

// 255 'p' bytes plus ".stg" make 259 bytes, the longest stage path the tests expect to fit;
// appending one more byte gets the path rejected.
const std::string LONG_PATH_259 = std::string(255, 'p') + ".stg";

// The table is built on the first call and then reused; the Grammar test runs it in order, giving
// each case a fresh struct.
const std::vector<cIniCase>& Cases() {
    static const std::vector<cIniCase> cases = {
        {"only the end line", "Exit\n", 1, [](const cSystemIni& i) { EXPECT_EQ(i.m_nDirect3D, 2); }},
        {"every table key",
         "Direct3D=1\nWindowMode=2\nBpp=16\nVSync=0\nD3D_FontCache=3\nDD_FontCache=0\nDD_VideoStretch=1\n"
         "ShowFps=2\nFreeStage=data\\stgm\\a.stgm\nEnglish=1\nMidi_DirectMusic=0\nExit\n",
         1,
         [](const cSystemIni& i) {
             EXPECT_EQ(i.m_nDirect3D, 1);
             EXPECT_EQ(i.m_nWindowMode, 2);
             EXPECT_EQ(i.m_nBpp, 16);
             EXPECT_EQ(i.m_nVSync, 0);
             EXPECT_EQ(i.m_nD3DFontCache, 3);
             EXPECT_EQ(i.m_nDDFontCache, 0);
             EXPECT_EQ(i.m_nDDVideoStretch, 1);
             EXPECT_EQ(i.m_nShowFps, 2);
             EXPECT_STREQ(i.m_szFreeStage, "data\\stgm\\a.stgm");
             EXPECT_EQ(i.m_nEnglish, 1);
             EXPECT_EQ(i.m_nMidiDirectMusic, 0);
             // Only the Replay_ keys set this flag, so a file that uses only the table keys leaves
             // it cleared.
             EXPECT_EQ(i.m_bReplayOnSet, 0);
         }},
        {"comment after a value", "Direct3D=1 // renderer\n// a line of its own\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_nDirect3D, 1); }},
        {"blanks in the key and CR LF", "  Direct3D\t =0\r\n\tWindowMode =1\r\nE x i t\r\n", 1,
         [](const cSystemIni& i) {
             // Blanks and tabs inside the key are dropped and the CR before each line feed is
             // ignored, which is also why "E x i t" counts as the end line.
             EXPECT_EQ(i.m_nDirect3D, 0);
             EXPECT_EQ(i.m_nWindowMode, 1);
         }},
        {"a blank after the equals sign ends the value", "Bpp= 16\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 0); }},
        {"two settings on one line", "Bpp=16 WindowMode=1\nExit\n", 1,
         [](const cSystemIni& i) {
             // A blank ends Bpp's value and the rest of the line is read as a new setting; with
             // "Bpp= 16" the value is empty instead, and atoi gives 0.
             EXPECT_EQ(i.m_nBpp, 16);
             EXPECT_EQ(i.m_nWindowMode, 1);
         }},
        {"later line wins", "Bpp=16\nBpp=32\nExit\n", 1, [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 32); }},
        {"keys are case-sensitive", "bpp=16\nExit\n", 1, [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 0); }},
        {"unknown keys are ignored", "Foo=1\nExit\n", 1, nullptr},
        {"numbers as atoi reads them", "Bpp=12abc\nWindowMode=abc\nVSync=-3\nShowFps=+4\nExit\n", 1,
         [](const cSystemIni& i) {
             // Values follow atoi: only the leading digits count (12abc gives 12), no digits gives
             // 0, and both a minus and a plus sign are accepted.
             EXPECT_EQ(i.m_nBpp, 12);
             EXPECT_EQ(i.m_nWindowMode, 0);
             EXPECT_EQ(i.m_nVSync, -3);
             EXPECT_EQ(i.m_nShowFps, 4);
         }},
        {"numbers beyond int32 saturate", "Bpp=99999999999999999999\nWindowMode=-99999999999\nVSync=2147483648\nExit\n", 1,
         [](const cSystemIni& i) {
             // Out-of-range numbers saturate rather than wrap: 2147483648, one past INT32_MAX,
             // gives INT32_MAX.
             EXPECT_EQ(i.m_nBpp, INT32_MAX);
             EXPECT_EQ(i.m_nWindowMode, INT32_MIN);
             EXPECT_EQ(i.m_nVSync, INT32_MAX);
         }},
        {"end line without a line feed", "Direct3D=1\nExit", 0,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_nDirect3D, 1); }},  // what was read stays
        {"end line in lower case", "exit\n", 0, nullptr},
        {"empty file", "", 0, nullptr},
        {"only blank lines", "\n\n  \n\r\n", 0, nullptr},
        {"last value without a line feed", "Exit=1\nBpp=8", 0, [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 8); }},
        {"a NUL byte ends the file", std::string("Bpp=8\n\0Bpp=16\n", 14), 1,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 8); }},
        {"a NUL byte ends a value", std::string("Bpp=8\0WindowMode=1\nExit\n", 24), 1,
         [](const cSystemIni& i) {
             // The NUL ends Bpp's value as a blank would, and WindowMode after it on the same line
             // is still read.
             EXPECT_EQ(i.m_nBpp, 8);
             EXPECT_EQ(i.m_nWindowMode, 1);
         }},
        {"stage path of one character", "FreeStage=a\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_STREQ(i.m_szFreeStage, ""); }},
        {"stage path cut at a blank and a slash", "FreeStage=my stage.stgm\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_STREQ(i.m_szFreeStage, "my"); }},
        {"stage path cut at a slash", "FreeStage=dir/a.stgm\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_STREQ(i.m_szFreeStage, "dir"); }},
        {"stage path of 259 bytes", "FreeStage=" + LONG_PATH_259 + "\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_EQ(std::string(i.m_szFreeStage), LONG_PATH_259); }},
        {"stage path of 260 bytes keeps the old one", "FreeStage=ab\nFreeStage=" + LONG_PATH_259 + "x\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_STREQ(i.m_szFreeStage, "ab"); }},
        {"replay overrides",
         "Replay_On=7\nReplay_AutomaticSave=1\nReplay_PlaybackOrder=99999999999\nReplay_AutomaticMessageProgress=21\nExit\n", 1,
         [](const cSystemIni& i) {
             // Each Replay_ key sets its own flag; values out of range are clamped, so Replay_On=7
             // and the saturated 11-digit order both end up as 2, while 21 for message progress is
             // kept.
             EXPECT_EQ(i.m_bReplayOnSet, 1);
             EXPECT_EQ(i.m_nReplayOn, 2);
             EXPECT_EQ(i.m_bReplayAutoSaveSet, 1);
             EXPECT_EQ(i.m_nReplayAutoSave, 1);
             EXPECT_EQ(i.m_bReplayOrderSet, 1);
             EXPECT_EQ(i.m_nReplayOrder, 2);
             EXPECT_EQ(i.m_bReplayMsgSet, 1);
             EXPECT_EQ(i.m_nReplayMsg, 21);  // OFF
         }},
        {"message progress above 21 is 10 seconds", "Replay_AutomaticMessageProgress=22\nExit\n", 1,
         [](const cSystemIni& i) {
             // Values of 22 and above become 20, while 21 itself is kept, as the case before
             // shows.
             EXPECT_EQ(i.m_bReplayMsgSet, 1);
             EXPECT_EQ(i.m_nReplayMsg, 20);
         }},
        {"a negative override counts as absent", "Replay_On=1\nReplay_On=-1\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_bReplayOnSet, 0); }},
        {"a key longer than its buffer is ignored", std::string(5000, 'K') + "=1\nDirect3D" + std::string(3000, ' ') + "=0\nExit\n",
         1, [](const cSystemIni& i) { EXPECT_EQ(i.m_nDirect3D, 0); }},
        {"a value of 2047 bytes is read", "Bpp=" + std::string(2045, '0') + "16\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 16); }},
        {"a value longer than its buffer is ignored", "Bpp=" + std::string(2046, '0') + "16\nExit\n", 1,
         [](const cSystemIni& i) { EXPECT_EQ(i.m_nBpp, 0); }},
        {"an end line longer than the buffer is no end line", std::string(3000, 'x') + "Exit\n", 0, nullptr},
    };
    return cases;
}

// Each case reads into a freshly built cSystemIni, so no case sees values left by another;
// SCOPED_TRACE names the failing case.
TEST_F(SystemIniTest, Grammar) {
    for (const cIniCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        cSystemIni ini;
        EXPECT_EQ(Read(c.text, ini), c.result);
        // Cases with a null check test only the return value.
        if (c.check) c.check(ini);
    }
}

TEST_F(SystemIniTest, LineLimit) {
    cSystemIni ini;
    // After 10000 lines the reader stops as if the file had ended properly.
    EXPECT_EQ(Read(std::string(10000, '\n'), ini), 1);
    // One line short of the limit, the file simply ends without Exit, so the result is 0.
    EXPECT_EQ(Read(std::string(9999, '\n'), ini), 0);
    // A comment after a value counts as a line of its own.
    std::string text;
    // Each such line counts twice, so 5000 of them reach the limit of 10000 before the trailing
    // Bpp=2, and Bpp keeps 1.
    for (int i = 0; i < 5000; ++i) text += "Bpp=1 //c\n";
    text += "Bpp=2\n";
    EXPECT_EQ(Read(text, ini), 1);
    EXPECT_EQ(ini.m_nBpp, 1);
}

TEST_F(SystemIniTest, MissingFile) {
    cSystemIni ini;
    // A null file name gives the same 0 as a missing file.
    EXPECT_EQ(ReadSystemIni("System.ini", ini, keys), 0);
    EXPECT_EQ(ReadSystemIni(nullptr, ini, keys), 0);
}

TEST_F(SystemIniTest, TheEntryIndexDecides) {
    // Entry 0 (Direct3D) and entry 7 (ShowFps) now share one name, and no entry is called Direct3D
    // any more, so the "Direct3D=0" line in the text matches nothing.
    keys.At(0).m_strName = "Renderer";
    keys.At(7).m_strName = "Renderer";  // the first entry with the name wins
    cSystemIni ini;
    ASSERT_EQ(Read("Renderer=1\nDirect3D=0\nExit\n", ini), 1);
    // Renderer=1 reaches only entry 0's field; the ignored Direct3D=0 cannot undo it.
    EXPECT_EQ(ini.m_nDirect3D, 1);
    // ShowFps is expected to be 1 even though only Direct3D took Renderer=1.
    EXPECT_EQ(ini.m_nShowFps, 1);
}

TEST_F(SystemIniTest, DefaultsFromTheKeyTable) {
    cSystemIni ini;
    // Both flags start set so the test can show that SetSystemIniDefaults clears them.
    ini.m_bReplayOnSet = ini.m_bReplayMsgSet = 1;
    // Values 100 to 110 show which entry fed each field; entry 8 supplies only the FreeStage text,
    // which is why 108 is missing from want.
    for (int32_t i = 0; i < 11; ++i) keys.At(i).m_nValue = 100 + i;
    keys.At(8).m_strText = "stage.stgm";
    SetSystemIniDefaults(ini, keys);
    const int32_t got[] = {ini.m_nDirect3D,      ini.m_nWindowMode, ini.m_nBpp,     ini.m_nVSync,
                           ini.m_nD3DFontCache,  ini.m_nDDFontCache, ini.m_nDDVideoStretch,
                           ini.m_nShowFps,       ini.m_nEnglish,    ini.m_nMidiDirectMusic};
    const int32_t want[] = {100, 101, 102, 103, 104, 105, 106, 107, 109, 110};
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want)));
    EXPECT_STREQ(ini.m_szFreeStage, "stage.stgm");
    EXPECT_EQ(ini.m_bReplayOnSet + ini.m_bReplayMsgSet, 0);

    // A stage path default too long for the buffer gives none.
    keys.At(8).m_strText = std::string(300, 'a');
    SetSystemIniDefaults(ini, keys);
    EXPECT_STREQ(ini.m_szFreeStage, "");

    // A short table: the entries it lacks take the built-in defaults.
    keys.resize(3);
    SetSystemIniDefaults(ini, keys);
    // Bpp is entry 2, inside the three-entry table, so it keeps 102; VSync and Midi_DirectMusic
    // fall back to the built-in 2 and 1.
    EXPECT_EQ(ini.m_nBpp, 102);
    EXPECT_EQ(ini.m_nVSync, 2);
    EXPECT_EQ(ini.m_nMidiDirectMusic, 1);
    // A short table is not treated as an abort.
    EXPECT_EQ(g_bAbort, 0);
}

TEST_F(SystemIniTest, StartUp) {
    // The report log must open before the loads; the test stops here if it cannot.
    ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
    cSystemData sd;
    sd.m_vIniKey.At(1).m_nValue = 1;  // the author's default: a window

    // Missing: the box, then the defaults.
    EXPECT_EQ(LoadSystemIni(sd), 0);
    // boxes collects the message boxes shown during the test; exactly one failure box is expected,
    // and its text is compared byte for byte.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "System.ini の読み込みに失敗しました！");
    // The window mode comes from the system data's key table (set to 1 above), not from a built-in
    // value.
    EXPECT_EQ(g_SystemIni.m_nWindowMode, 1);

    // Without its end line the whole file is ignored.
    WriteText("System.ini", "WindowMode=0\nEnglish=1\n");
    EXPECT_EQ(LoadSystemIni(sd), 0);
    // Both values in the text are dropped: the window mode stays at the default 1, English stays
    // 0, and a second failure box appears.
    EXPECT_EQ(g_SystemIni.m_nWindowMode, 1);
    EXPECT_EQ(g_SystemIni.m_nEnglish, 0);
    EXPECT_EQ(boxes.shown.size(), 2u);

    WriteText("System.ini", "WindowMode=0\nEnglish=1\nExit\n");
    // A complete file applies its values, English also reaches the global g_bEnglish, and no new
    // box is shown.
    EXPECT_EQ(LoadSystemIni(sd), 1);
    EXPECT_EQ(g_SystemIni.m_nWindowMode, 0);
    EXPECT_EQ(g_bEnglish, 1);
    EXPECT_EQ(boxes.shown.size(), 2u);
    // Globals are reset so that later tests start from defaults.
    g_bEnglish = 0;
    g_SystemIni = cSystemIni();
}

TEST_F(SystemIniTest, ReplayOverridesOfTheSystemData) {
    struct Case {
        const char* text;
        int32_t replay, saveKeys, fileDialog, titleItem;
    };
    // Replay_On=0 clears replay, key saving and title item 4; Replay_On=2 keeps those and clears
    // only the file dialog; a negative value counts as unset, so nothing changes.
    for (Case c : {Case{"Exit\n", 1, 1, 1, 1}, Case{"Replay_On=0\nExit\n", 0, 0, 1, 0},
                   Case{"Replay_On=2\nExit\n", 1, 1, 0, 1}, Case{"Replay_On=-4\nExit\n", 1, 1, 1, 1}}) {
        SCOPED_TRACE(c.text);
        cSystemData sd;
        // Both start as 1 so that a clear done by the override shows.
        sd.m_bReplaySaveKeys = 1;
        sd.m_bReplayFileDialog = 1;
        cSystemIni ini;
        ASSERT_EQ(Read(c.text, ini), 1);
        ApplySystemIniOverrides(ini, sd);
        EXPECT_EQ(sd.m_bReplay, c.replay);
        EXPECT_EQ(sd.m_bReplaySaveKeys, c.saveKeys);
        EXPECT_EQ(sd.m_bReplayFileDialog, c.fileDialog);
        EXPECT_EQ(sd.m_vTitleMenu.At(4).m_bEnabled, c.titleItem);
    }

    cSystemData sd;
    // Rows 6 to 8 start disabled; setting auto save enables row 6 and setting message progress
    // enables row 8, while row 7 stays off because the text has no order key.
    for (int row : {6, 7, 8}) sd.m_vOptionMenu.At(row).m_bEnabled = 0;
    cSystemIni ini;
    ASSERT_EQ(Read("Replay_AutomaticSave=0\nReplay_AutomaticMessageProgress=3\nExit\n", ini), 1);
    ApplySystemIniOverrides(ini, sd);
    EXPECT_EQ(sd.m_vOptionMenu.At(6).m_bEnabled, 1);
    EXPECT_EQ(sd.m_vOptionMenu.At(7).m_bEnabled, 0);
    EXPECT_EQ(sd.m_vOptionMenu.At(8).m_bEnabled, 1);
}

TEST_F(SystemIniTest, ReplayOptionsOverwriteTheLoadedOptions) {
    struct Case {
        const char* text;
        std::vector<int32_t> options;  // auto save, order, message auto-advance
        std::vector<int32_t> rows;     // rows 6, 7, 8 of the options menu enabled
    };
    // Each key present replaces the loaded option and enables its row; -1 counts as absent, an
    // order of 9 clamps to 2, and a message progress of 99 becomes 20.
    for (const Case& c : {Case{"Exit\n", {1, 2, 5}, {0, 0, 0}},
                          Case{"Replay_AutomaticSave=0\nReplay_PlaybackOrder=9\nExit\n", {0, 2, 5}, {1, 1, 0}},
                          Case{"Replay_AutomaticMessageProgress=21\nReplay_AutomaticSave=-1\nExit\n", {1, 2, 21}, {0, 0, 1}},
                          Case{"Replay_AutomaticMessageProgress=99\nReplay_PlaybackOrder=0\nExit\n", {1, 0, 20}, {0, 1, 1}}}) {
        SCOPED_TRACE(c.text);
        cSystemData sd;
        for (int row : {6, 7, 8}) sd.m_vOptionMenu.At(row).m_bEnabled = 0;
        cUserOption opt;  // as loaded from Option.dat
        // The loaded options start as 1, 2 and 5, so a field left alone shows one of those values.
        opt.m_nReplaySave = 1, opt.m_nReplayOrder = 2, opt.m_nMessageAuto = 5;
        cSystemIni ini;
        ASSERT_EQ(Read(c.text, ini), 1);
        ApplySystemIniReplayOptions(ini, opt, sd);
        EXPECT_EQ(std::vector<int32_t>({opt.m_nReplaySave, opt.m_nReplayOrder, opt.m_nMessageAuto}), c.options);
        EXPECT_EQ(std::vector<int32_t>({sd.m_vOptionMenu.At(6).m_bEnabled, sd.m_vOptionMenu.At(7).m_bEnabled,
                                        sd.m_vOptionMenu.At(8).m_bEnabled}),
                  c.rows);
    }
}

}  // namespace

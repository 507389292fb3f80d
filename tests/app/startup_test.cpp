// Start-up and shutdown on copies of the sample project: every refusal with its message and the
// files left as they were, the settings that reach the game (fonts, replay options, renderer,
// 8-bit palettes), the start stage of a test play, and the records saved at shutdown.
#include "app/startup.h"
#include "app/framework/canvas.h"
#include "app/windowdata.h"
#include "app/windowdialoghost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>

#include "core/log.h"
#include "core/services.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "media/gfx_fixture.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "platform/encoding.h"
#include "platform/window.h"
#include "stage/scene.h"
#include "stage/stage_internal.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

using playersample::ToolsDir;

// The sample project, written once for the whole program.
std::unique_ptr<testutil::TempDir> s_sampleRoot;
std::string s_sample;

// Every file below the current folder but the report log, with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("."))
        if (e.is_regular_file() && e.path().filename() != "Report_Game.txt")
            files[e.path().generic_string()] = testutil::ReadBytes(e.path().string());
    return files;
}

void SetIni(const std::string& text) { testutil::WriteText("System.ini", text + "Exit\n"); }
void Truncate(const std::string& path, size_t n) {
    std::vector<uint8_t> b = testutil::ReadBytes(path);
    b.resize(std::min(b.size(), n));
    testutil::WriteBytes(path, b);
}

// Answers the start-up question as told and counts the questions.
class cBootAnswer : public cDialogHost {
public:
    int nAnswer = 1;
    int32_t nDrawMode = 0, bNoDialog = 1;
    int nAsked = 0;
    cBootData seen;  // the record the question showed
    int Name(std::string&) override { return 0; }
    int ReplaySave(const cReplayData&, std::string&) override { return 0; }
    int File(int, std::string&) override { return 0; }
    int Boot(cBootData& b) override {
        ++nAsked;
        seen = b;
        if (nAnswer) b.m_nDrawMode = nDrawMode, b.m_bNoDialog = bNoDialog;
        return nAnswer;
    }
};

class StartupTest : public testutil::LogFixture {
protected:
    static void SetUpTestSuite() {
        s_sampleRoot = std::make_unique<testutil::TempDir>();
        s_sample = s_sampleRoot->Path() + "/sample";
        testutil::CommandResult r = testutil::RunCommand(ToolsDir() + "/mksample '" + s_sample + "' 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    static void TearDownTestSuite() { s_sampleRoot.reset(); }

    void SetUp() override {
        LogFixture::SetUp();
        root = fs::current_path().string();
        FreshProject("game");
        g_bFromEditor = 0;
        g_bTestPlay = 0;
        g_bFreeStageStart = 0;
        g_bGameStarted = 0;
    }
    // A copy of the sample in its own folder under the test's, entered, with its report log and
    // user records of an earlier run, which no failed start may touch.
    void FreshProject(const std::string& name) {
        const std::string dir = root + "/" + name;
        fs::current_path(root);
        ASSERT_EQ(testutil::RunCommand("cp -a '" + s_sample + "' '" + dir + "'").status, 0);
        fs::current_path(dir);
        ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
        cUserOption opt;
        opt.m_nSeLevel = 4;
        ASSERT_TRUE(opt.Save(g_strPath[PATH_OPTION]));
        testutil::WriteBytes("user_data/KeyConfig.dat", std::vector<uint8_t>(108, 0));
        cBootData boot;
        boot.m_nDrawMode = 0;
        boot.m_bNoDialog = 1;
        ASSERT_TRUE(boot.Save(g_strPath[PATH_BOOT]));
        g_UserOption = cUserOption();
        g_BootData = cBootData();
    }
    void TearDown() override {
        ExitGame();
        std::fill(std::begin(g_byBlendTable), std::end(g_byBlendTable), BYTE(0));  // 8-bit starts load it
        platform::DesktopWorkAreaOverride(0, 0);
        SetSceneHost(nullptr);
        SetDialogHost(nullptr);
        LogFixture::TearDown();
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> v;
        for (const auto& b : boxes.shown) v.push_back(b.text);
        return v;
    }
    bool InReport(const std::string& line) {
        for (const std::string& l : ReportLines())
            if (l == line) return true;
        return false;
    }
    std::string root;
    cStartArgs args;
    cSceneHost host;
};

// Each damaged project: the boxes shown, the result, and no file changed.
TEST_F(StartupTest, EveryRefusalShowsItsMessageAndChangesNoFile) {
    struct Case {
        const char* name;
        void (*damage)();
        std::vector<int> answers;
        int result;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no data folder and no default", [] { fs::remove_all("data"); }, {}, 0, {g_szCreateDataFailed}},
        {"no data folder, copy refused", [] { fs::rename("data", "default"); }, {platform::IDNO}, 0,
         {"データが存在しません！デフォルトデータを作成しますか？\n", g_szCreateDataFailed}},
        {"a damaged database table", [] { Truncate("data/database/Anime.dat", 11); }, {}, 0,
         {"data\\database\\Anime.dat の読み込みに失敗しました！", "データベースの読み込みに失敗…"}},
        {"no System.dat", [] { fs::remove("data/System.dat"); }, {}, 0, {"data\\System.dat の読み込みに失敗…"}},
        {"a truncated WorldMap.dat", [] { Truncate("data/WorldMap.dat", 30); }, {}, 0, {"data\\WorldMap.dat のロードに失敗！"}},
        {"no palette picture", [] { fs::remove("bmp/plt/Palette.bmp"); }, {}, 0,
         {"bmp\\plt\\Palette.bmp の読み込みに失敗しました！"}},
        {"no System.ini", [] {
             // The sample's defaults ask for 8-bit full screen, which needs its palette variation.
             fs::remove("System.ini");
             fs::create_directories("bmp/hbt");
             testutil::WriteBytes("bmp/hbt/hbt00.dat", std::vector<uint8_t>(65536, 0));
         }, {}, 1, {"System.ini の読み込みに失敗しました！"}},
        {"a damaged Option.dat", [] { Truncate("user_data/Option.dat", 9); }, {}, 1, {}},
        {"a damaged KeyConfig.dat", [] { Truncate("user_data/KeyConfig.dat", 5); }, {}, 1, {}},
        {"a damaged Boot.dat asks again, and the question is cancelled", [] {
             Truncate("user_data/Boot.dat", 6);
             SetIni("Direct3D=2\nWindowMode=1\n");
             static cBootAnswer cancel;
             cancel.nAnswer = 0;
             SetDialogHost(&cancel);
         }, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshProject("case" + std::to_string(&c - cases));
        c.damage();
        const auto before = Snapshot();
        boxes.shown.clear();
        boxes.answers.assign(c.answers.begin(), c.answers.end());
        cSceneHost h;
        EXPECT_EQ(InitGame(args, h), c.result);
        ExitGame();
        EXPECT_EQ(Boxes(), c.boxes);
        for (const std::string& text : c.boxes)
            if (text.rfind("データが存在しません", 0) != 0) {
                EXPECT_TRUE(InReport(text.substr(0, text.find('\n')))) << text;
            }
        EXPECT_TRUE(before == Snapshot()) << "a file changed";
        EXPECT_FALSE(fs::exists("data") && c.answers.size()) << "a refused copy made a data folder";
        // Damaged user records leave the defaults.
        if (c.result) {
            EXPECT_EQ(g_UserOption.m_nSeLevel, std::string(c.name).find("Option") != std::string::npos ? 7 : 4);
        }
    }
}

// The exit statuses of the program itself: 1 after a failed start or a run ended on the fatal
// path (a picture of the title missing), 0 otherwise; the message is printed under the dummy
// driver and the report log names the file. Each damage adds to the ones before.
TEST_F(StartupTest, ThePlayerExitsOneAfterAFailedStartOrTheFatalPath) {
    struct Case {
        const char* name;
        void (*damage)();
        int status;
        const char* box;     // printed, or ""
        const char* report;  // a line of the report log, or ""
    };
    const Case cases[] = {
        {"as written", [] {}, 0, "", ""},
        {"a truncated Option.dat", [] { Truncate("user_data/Option.dat", 9); }, 0, "", ""},
        {"the title's picture missing", [] { fs::remove("bmp/Accessory.bmp"); }, 1, "bmp\\Accessory.bmp の読み込みに失敗！",
         "LoadImage Err bmp\\Accessory.bmp (cannot open the file)"},
        {"no System.dat", [] { fs::remove("data/System.dat"); }, 1, "data\\System.dat の読み込みに失敗…", ""},
    };
    const std::string player = ToolsDir() + "/../src/app/player --project . --frames 100 2>&1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        const testutil::CommandResult r = testutil::RunCommand(player);
        EXPECT_EQ(r.status, c.status) << r.out;
        if (*c.box) {
            EXPECT_NE(r.out.find(platform::Cp932ToUtf8(c.box)), std::string::npos) << r.out;
        }
        if (*c.report) {
            EXPECT_TRUE(InReport(c.report));
        }
    }
}

TEST_F(StartupTest, FontsAndSoundExistAfterStartUp) {
    ASSERT_EQ(InitGame(args, host), 1);
    for (const cFont& f : g_Font) EXPECT_TRUE(f.m_pFace) << f.m_nId;
    for (DDSURFACEDATA& sd : g_sdFontDigit) EXPECT_NE(DDPixelsOf(&sd), nullptr);
    // 18 system sounds, then the database's sounds from entry 1.
    EXPECT_EQ(g_vecSoundTable.Size(), 17 + g_Database.m_vSound.Size());
    EXPECT_EQ(host.m_nFps, 60);
    EXPECT_EQ(host.m_nFadeStep, 10);
    EXPECT_EQ(host.m_nScene, SCENE_TITLE);
    EXPECT_EQ(g_UserOption.m_nSeLevel, 4);
    EXPECT_TRUE(Boxes().empty());
    ExitGame();
    for (const cFont& f : g_Font) EXPECT_FALSE(f.m_pFace);
}

TEST_F(StartupTest, SystemIniReplayValuesReachTheUserOptions) {
    cUserOption opt;
    opt.m_nReplaySave = 0, opt.m_nReplayOrder = 0, opt.m_nMessageAuto = 21;
    ASSERT_TRUE(opt.Save(g_strPath[PATH_OPTION]));
    SetIni("Direct3D=1\nWindowMode=1\nReplay_AutomaticSave=2\nReplay_PlaybackOrder=1\nReplay_AutomaticMessageProgress=5\n");
    ASSERT_EQ(InitGame(args, host), 1);
    EXPECT_EQ(g_UserOption.m_nReplaySave, 2);
    EXPECT_EQ(g_UserOption.m_nReplayOrder, 1);
    EXPECT_EQ(g_UserOption.m_nMessageAuto, 5);
    for (int row : {6, 7, 8}) EXPECT_EQ(g_SystemData.m_vOptionMenu.At(row).m_bEnabled, 1) << row;
}

// A windowed start takes the stored corner and zoom of "user_data\Window.dat"; a stored size that
// is no whole zoom gives the largest zoom centred on the desktop.
TEST_F(StartupTest, TheWindowTakesItsStoredPlace) {
    struct Case {
        int x, y, w, h;
        std::vector<int> rect;  // the client area after start-up
    } cases[] = {
        {50, 60, 640, 480, {50, 60, 640, 480}},
        {5, 5, 1000, 750, {192, 144, 640, 480}},
    };
    platform::DesktopWorkAreaOverride(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        cWindowData wd;
        wd.x = c.x, wd.y = c.y, wd.width = c.w, wd.height = c.h;
        ASSERT_TRUE(wd.Save(WINDOW_DATA_FILE));
        ASSERT_EQ(InitGame(args, host), 1);
        std::vector<int> rect(4);
        EXPECT_TRUE(platform::WindowClientRect(rect[0], rect[1], rect[2], rect[3]));
        EXPECT_EQ(rect, c.rect);
        ExitGame();
    }
}

// The start-up question in the window, answered by keys: DirectDraw, the tick, Enter.
class cBootByKeys : public cWindowDialogHost {
public:
    cDialogLook look;  // the look the question was drawn in
    int Boot(cBootData& b) override {
        look = DialogLook();
        std::string err;
        if (!platform::WindowOpen(platform::cWindowConfig(), err)) return -1;
        for (const char* k : {"Tab", "Tab", "Right", "Tab", "Space", "Return"})
            platform::InjectKey(k, true), platform::InjectKey(k, false);
        return cWindowDialogHost::Boot(b);
    }
};

cBootData BootFile() {
    cBootData b;
    b.m_nDrawMode = b.m_bNoDialog = -1;
    b.Load(g_strPath[PATH_BOOT]);
    return b;
}

// Direct3D=2 asks the boot record: a saved DirectDraw answer starts DirectDraw without a question;
// without the record the question comes with the record's defaults and its answer is kept.
TEST_F(StartupTest, TheBootRecordChoosesTheRenderer) {
    cBootAnswer answer;
    SetDialogHost(&answer);
    SetIni("Direct3D=2\nWindowMode=1\n");
    ASSERT_EQ(InitGame(args, host), 1);
    EXPECT_EQ(answer.nAsked, 0);
    EXPECT_FALSE(lpDTCon);
    EXPECT_TRUE(lpDDCon);
    EXPECT_EQ(g_SystemIni.m_nDirect3D, 0);
    EXPECT_EQ(g_nWindowMode, 1);
    ExitGame();

    fs::remove("user_data/Boot.dat");
    g_BootData = cBootData();
    ASSERT_EQ(InitGame(args, host), 1);
    EXPECT_EQ(answer.nAsked, 1);
    EXPECT_EQ(answer.seen.m_nDrawMode, 1);
    EXPECT_EQ(answer.seen.m_bNoDialog, 0);
    EXPECT_TRUE(lpDDCon);
    EXPECT_EQ(BootFile().m_nDrawMode, 0);
    EXPECT_EQ(BootFile().m_bNoDialog, 1);
    ExitGame();

    // Asked again and answered Direct3D: the record says so too.
    cBootData again;
    again.Save(g_strPath[PATH_BOOT]);
    g_BootData = cBootData();
    answer.nDrawMode = 1, answer.bNoDialog = 0;
    ASSERT_EQ(InitGame(args, host), 1);
    EXPECT_EQ(answer.nAsked, 2);
    EXPECT_TRUE(lpDTCon);
    EXPECT_EQ(BootFile().m_nDrawMode, 1);
}

// Direct3D 0 or 1 leaves the renderer to System.ini: no question, Boot.dat neither read nor written.
TEST_F(StartupTest, AFixedRendererAsksNothing) {
    cBootAnswer answer;
    SetDialogHost(&answer);
    cBootData ask;  // a record that would ask
    ASSERT_TRUE(ask.Save(g_strPath[PATH_BOOT]));
    const std::vector<uint8_t> bytes = testutil::ReadBytes("user_data/Boot.dat");
    for (int d3d : {0, 1}) {
        SetIni("Direct3D=" + std::to_string(d3d) + "\nWindowMode=1\n");
        ASSERT_EQ(InitGame(args, host), 1) << d3d;
        EXPECT_EQ(lpDTCon != nullptr, d3d == 1) << d3d;
        ExitGame();
    }
    EXPECT_EQ(answer.nAsked, 0);
    EXPECT_EQ(testutil::ReadBytes("user_data/Boot.dat"), bytes);
}

// Cancelling the question ends start-up with nothing saved; a record that cannot be saved is
// reported and the answer still holds for this run.
TEST_F(StartupTest, TheBootQuestionCancelledOrItsRecordNotSaved) {
    cBootAnswer answer;
    SetDialogHost(&answer);
    SetIni("Direct3D=2\nWindowMode=1\n");
    fs::remove("user_data/Boot.dat");
    answer.nAnswer = 0;
    EXPECT_EQ(InitGame(args, host), 0);
    EXPECT_FALSE(lpDTCon || lpDDCon);
    EXPECT_FALSE(fs::exists("user_data/Boot.dat"));
    EXPECT_TRUE(Boxes().empty());
    ExitGame();

    fs::create_directories("user_data/Boot.dat/in the way");
    g_BootData = cBootData();
    answer.nAnswer = 1;
    ASSERT_EQ(InitGame(args, host), 1);
    EXPECT_TRUE(lpDDCon);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("の保存に失敗！"), std::string::npos) << platform::Cp932ToUtf8(Boxes()[0]);
    EXPECT_TRUE(InReport(Boxes()[0]));
}

// The question in the window, answered by keys: Boot.dat holds {0, 1} and DirectDraw starts.
TEST_F(StartupTest, TheBootDialogInTheWindowKeepsItsAnswer) {
    cBootByKeys keys;
    SetDialogHost(&keys);
    SetIni("Direct3D=2\nWindowMode=1\n");
    fs::remove("user_data/Boot.dat");
    cDialogLook odd;
    odd.strFace = "odd", odd.nFontHeight = 99, odd.strFrameBmp.clear();
    SetDialogLook(odd);
    ASSERT_EQ(InitGame(args, host), 1);
    // The question already has the game's look: the system data's face, the window surface's bitmap.
    const cDialogLook game = SystemDialogLook();
    EXPECT_EQ(keys.look.strFace, game.strFace);
    EXPECT_EQ(keys.look.nFontHeight, game.nFontHeight);
    EXPECT_EQ(keys.look.strFrameBmp, game.strFrameBmp);
    EXPECT_TRUE(lpDDCon);
    EXPECT_FALSE(lpDTCon);
    EXPECT_EQ(BootFile().m_nDrawMode, 0);
    EXPECT_EQ(BootFile().m_bNoDialog, 1);
    // The record as datadump prints it.
    const testutil::CommandResult dump = testutil::RunCommand(ToolsDir() + "/datadump user_data/Boot.dat 2>&1");
    EXPECT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("\"m_nDrawMode\": 0"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("\"m_bNoDialog\": 1"), std::string::npos) << dump.out;
}

// 8-bit full-screen DirectDraw: the user's palette variation from Option.dat over the palette
// picture, and its blend table, which a translucent blit mixes by; a missing blend table refuses
// the start with its box.
TEST_F(StartupTest, EightBitStartsApplyThePaletteVariation) {
    SetIni("Direct3D=0\nWindowMode=0\nBpp=8\nVSync=0\n");
    auto same = [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
        return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
    };
    struct Case { int v; int (*from)(int); } cases[] = {
        {0, [](int i) { return i; }},
        {11, [](int i) { return 16 + (i - 16 + 176) % 192; }},
        {12, [](int i) { return 16 + i % 16; }},
        {23, [](int i) { return 12 * 16 + i % 16; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const std::vector<uint8_t> table = gfxtest::WriteBlendTable(c.v);
        cUserOption opt;
        opt.m_nColor = c.v;
        ASSERT_TRUE(opt.Save(g_strPath[PATH_OPTION]));
        g_UserOption = cUserOption();
        ASSERT_EQ(InitGame(args, host), 1);
        ASSERT_EQ(g_nBpp, 8);
        PALETTEENTRY ref[256];
        ASSERT_TRUE(DDLoadPaletteFromFile(ref, "bmp\\plt\\Palette.bmp"));
        // The rows differ, so a rotation or a copied row shows.
        ASSERT_FALSE(same(ref[16], ref[32]));
        for (int i = 0; i < 255; ++i) {
            const int want = i >= 16 && i <= 207 ? c.from(i) : i;
            ASSERT_TRUE(same(g_palDisplay[i], ref[want])) << i << " from " << want;
        }
        // Index 9 drawn half see-through over 5, as the translucent character effect draws.
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 1, 1, 0, 0));
        DDPixelsOf(&src)->Set(0, 0, 9);
        DDPixelsOf(&g_sdBackBuffer)->Set(0, 0, 5);
        EXPECT_TRUE(DDBltBlendHalf(&g_sdBackBuffer, 0, 0, 1, 1, &src, 0, 0, 1, g_byBlendTable));
        DDReleaseSurface(&src);
        EXPECT_EQ(DDPixelsOf(&g_sdBackBuffer)->Get(0, 0), uint32_t(table[5 * 256 + 9]));
        ExitGame();
    }
    fs::remove("bmp/hbt/hbt23.dat");
    EXPECT_EQ(InitGame(args, host), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"bmp\\hbt\\hbt23.dat の読み込みに失敗！"});
}

TEST_F(StartupTest, ASoundDeviceThatFailsLeavesTheGameSilent) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    const int rc = InitGame(args, host);
    if (saved.empty()) ::unsetenv("SDL_AUDIODRIVER");
    else ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(g_lpDS, nullptr);
    EXPECT_TRUE(InReport("DSInit Err"));
    EXPECT_TRUE(Boxes().empty());
}

// Which stage start-up starts: the test play's file, System.ini's FreeStage, or none.
TEST_F(StartupTest, StartStageTable) {
    struct Case {
        const char* name;
        bool editor;
        const char* cmdStage;
        const char* freeStage;
        int freeSwitch;
        const char* want;
    } cases[] = {
        {"test play with a stage", true, "data\\stgm\\c02-1", "data\\stgm\\c01-1", 0, "data\\stgm\\c02-1"},
        {"test play without a stage keeps FreeStage", true, "", "data\\stgm\\c01-1", 0, "data\\stgm\\c01-1"},
        {"test play without a stage, free-stage switch on", true, "", "data\\stgm\\c01-1", 1, ""},
        {"no test play: FreeStage", false, "data\\stgm\\c02-1", "data\\stgm\\c01-1", 1, "data\\stgm\\c01-1"},
        {"no test play, no FreeStage", false, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cStartArgs a;
        a.bFromEditor = c.editor;
        a.strStage = c.cmdStage;
        cSystemIni ini;
        ini.SetFreeStage(c.freeStage);
        cSystemData sd;
        sd.m_bFreeStageMode = c.freeSwitch;
        EXPECT_EQ(StartStagePath(a, ini, sd), c.want);
    }
}

// A start stage: the newest version of the named file starts on the stage screen, with rankings
// unless System.ini's FreeStage started it outside test play with the free-stage switch on; a
// missing file is logged and the title comes instead.
TEST_F(StartupTest, TheStartStageStartsTheStageScreen) {
    struct Case {
        const char* name;
        bool editor;
        int freeSwitch;
        int ranking, freeStart;
    } cases[] = {
        {"test play", true, 1, 1, 0},
        {"FreeStage with the free-stage switch", false, 1, 0, 1},
        {"FreeStage without it", false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        args.bFromEditor = c.editor;
        // The editor's name may come without the extension.
        args.strStage = c.editor ? "data\\stgm\\c01-1" : "";
        SetIni(std::string("Direct3D=1\nWindowMode=1\n") + (c.editor ? "" : "FreeStage=data\\stgm\\c01-1.stgm\n"));
        g_bFreeStageStart = 0;
        cSceneHost h;
        ASSERT_EQ(InitGame(args, h), 1);
        EXPECT_EQ(h.m_nScene, SCENE_STAGE);
        // The switch comes from the system data, so it is set after loading and the last steps rerun.
        g_SystemData.m_bFreeStageMode = c.freeSwitch;
        g_bFreeStageStart = 0;
        ASSERT_EQ(StartFirstStage(StartStagePath(args, g_SystemIni, g_SystemData), h), 1);
        EXPECT_EQ(h.m_nScene, SCENE_STAGE);
        EXPECT_EQ(h.m_nPrevScene, SCENE_TITLE);
        EXPECT_EQ(h.m_bRanking, c.ranking);
        EXPECT_EQ(g_bFreeStageStart, c.freeStart);
        EXPECT_EQ(g_bTestPlay, 1);
        EXPECT_EQ(g_AppState.m_nGameMode, 2);
        EXPECT_EQ(g_AppState.m_nTitleChoice, 3);
        EXPECT_EQ(g_SaveData.m_bNumbered, 0);
        ExitGame();
    }
    // A missing stage: the report log, and the title screen.
    args.bFromEditor = true;
    args.strStage = "data\\stgm\\nothing";
    g_bTestPlay = 0;
    cSceneHost h;
    ASSERT_EQ(InitGame(args, h), 1);
    EXPECT_EQ(h.m_nScene, SCENE_TITLE);
    EXPECT_EQ(g_bTestPlay, 0);
    EXPECT_STREQ(g_SystemIni.m_szFreeStage, "");
    EXPECT_TRUE(InReport("「data\\stgm\\nothing」の読み込みに失敗しました！"));
    EXPECT_TRUE(Boxes().empty());
}

// Shutdown saves the replay and free-play settings once the game had started, unless a fatal
// error ended it; a failed start saves nothing.
TEST_F(StartupTest, ExitGameSavesTheSettingsRecords) {
    ASSERT_EQ(InitGame(args, host), 1);
    fs::remove("user_data/Replay.dat");
    fs::remove("user_data/Free.dat");
    ExitGame();
    EXPECT_FALSE(fs::exists("user_data/Replay.dat"));

    ASSERT_EQ(InitGame(args, host), 1);
    g_bGameStarted = 1;
    g_ReplaySetting.m_nSort = 3;
    g_ReplaySetting.m_strFile = "r.rplm";
    g_FreeSetting.m_strFile = "data\\stgm\\c02-1.stgm";
    g_bAbort = 1;
    ExitGame();
    EXPECT_FALSE(fs::exists("user_data/Replay.dat"));
    g_bAbort = 0;

    ASSERT_EQ(InitGame(args, host), 1);
    g_bGameStarted = 1;
    g_ReplaySetting.m_nSort = 3;
    g_ReplaySetting.m_strFile = "r.rplm";
    g_FreeSetting.m_strFile = "data\\stgm\\c02-1.stgm";
    ExitGame();
    EXPECT_EQ(g_bGameStarted, 0);
    cReplaySetting r;
    ASSERT_TRUE(r.Load(g_strPath[PATH_REPLAY_SETTING]));
    EXPECT_EQ(r.m_nSort, 3);
    EXPECT_EQ(r.m_strFile, "r.rplm");
    cFreeSetting f;
    ASSERT_TRUE(f.Load(g_strPath[PATH_FREE_SETTING]));
    EXPECT_EQ(f.m_strFile, "data\\stgm\\c02-1.stgm");
    // Saved whole: no temporary file is left beside them.
    for (const fs::directory_entry& e : fs::directory_iterator("user_data"))
        EXPECT_EQ(e.path().string().find("tmp"), std::string::npos) << e.path();
}

}  // namespace

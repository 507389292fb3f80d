/*
 * Drives the game's dialog requests (stage file, replay load, replay file, replay save, ranking
 * name) through AskDialog and the main window's dispatch and loop passes, with a scripted host
 * that answers from parsed answer lines instead of showing a window. The fixture resets the global
 * game state and request flags, creates the main window, installs the scripted host, writes a
 * playable stage, a saved replay and a broken one, and starts a watchdog last. Each ask is checked
 * for its result, its done flag, the files written, the box shown and the report log. The
 * answers-file parser, the default host and the player program's refusal of a bad answers file are
 * tested on their own.
 */
#include "app/dialoghost.h"
#include "app/dialogrequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/log.h"
#include "core/services.h"
#include "core/thread.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "gamedata/usersettings.h"
#include "platform/clock.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "stagedata/stage_bytes.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

// Parses answer lines and fails the test with the parser's reason; an empty text gives an empty
// queue, which the cases use for "no answer left".
std::deque<cDialogAnswer> Answers(const std::string& text) {
    std::deque<cDialogAnswer> out;
    std::string why;
    EXPECT_TRUE(ParseDialogAnswers(text, out, why)) << why;
    return out;
}

// The window thread is the test's own: a request it makes is served at once, inside the ask.
class DialogRequestTest : public testutil::LogFixture {
protected:
    // Every global the requests read or write is reset first, so one test's answers or flags
    // cannot leak into the next; the main window and host come before the stage load, and the
    // watchdog starts last.
    void SetUp() override {
        LogFixture::SetUp();
        fs::create_directories("user_data/rplm");
        fs::create_directories("data/stgm");
        g_Stage.SetDefaults();
        g_StageSnap.SetDefaults();
        g_SaveData = cSaveData();
        g_ReplayThis.Clear();
        g_ReplayPrev.Clear();
        g_UserOption = cUserOption();
        g_AppState.m_nTitleChoice = 0;
        g_bClosing = 0;
        // All request and done flags start at 0, so a dispatch or a done check sees only what this
        // test raises.
        for (auto* f : {&g_bReqStageDlg, &g_bReqReplayLoadDlg, &g_bReqReplayFileDlg, &g_bDlgResult, &g_bDlgDone,
                        &g_bNameDlgDone, &g_bReplaySaveDone})
            *f = 0;
        g_MainWnd.Create();
        g_bActive = 1;
        SetDialogHost(&host);
        // A playable stage and a replay of it to load.
        testutil::WriteBytes("data/stgm/one.stgm", stagebytes::Stage().File(DATA_VERSION));
        ASSERT_EQ(StartStageFile("data/stgm/one.stgm", 0), 1);
        // One frame in each replay buffer, so both have a recording to save.
        for (cReplayData* r : {&g_ReplayThis, &g_ReplayPrev}) r->RecordFrame(2, 1);
        // The good replay the load cases pick; bad.rplm_997 next to it holds plain text and must
        // fail to load.
        ASSERT_TRUE(g_ReplayThis.SaveFile("user_data/rplm/saved.rplm_997", g_Stage, g_StageSnap, g_SaveData));
        testutil::WriteText("user_data/rplm/bad.rplm_997", "not a replay");
        // Cleared here so a case's box check sees only the boxes its own ask shows.
        boxes.shown.clear();
        StartWatchdog();
    }
    // The watchdog stops first so it cannot set g_bClosing while the rest is torn down; the host
    // goes back to the default.
    void TearDown() override {
        StopWatchdog();
        SetDialogHost(nullptr);
        g_MainWnd.Destroy();
        g_bActive = 0;
        g_bClosing = 0;
        g_Stage.SetDefaults();
        LogFixture::TearDown();
    }
    // A wait that would never end (an answer lost) is ended by a close after the hang limit; the
    // test then sees g_bClosing set.
    void StartWatchdog() {
        // Reset before the thread starts, or a stop left from the last test would end the new
        // watchdog at once.
        m_bStop = false;
        m_Watchdog = std::thread([this] {
            // WaitFor polls until m_bStop is set or the limit of 60 runs out; only a timeout sets
            // g_bClosing.
            if (!testutil::WaitFor([this] { return m_bStop.load(); }, 60)) g_bClosing = 1;
        });
    }
    void StopWatchdog() {
        m_bStop = true;
        // Joined so the thread never outlives the fixture; destroying a joinable std::thread would
        // terminate the process.
        if (m_Watchdog.joinable()) m_Watchdog.join();
    }
    static size_t ReplayFiles() {
        size_t n = 0;
        // Only regular files are counted, so a folder under rplm would not count as a written
        // replay.
        for (auto& e : fs::directory_iterator("user_data/rplm")) n += e.is_regular_file();
        return n;
    }
    // True when a recorded posted message is WM_CLOSE or g_bAbort is set.
    bool Fatal() const {
        for (unsigned m : shell.posted)
            if (m == WM_CLOSE) return true;
        return g_bAbort != 0;
    }

    cScriptedDialogHost host;
    std::atomic<bool> m_bStop{false};
    std::thread m_Watchdog;
};

TEST_F(DialogRequestTest, FileAndReplaySaveRequests) {
    // Cutting the last 9 bytes leaves a stage file that exists but is refused as damaged, unlike
    // none.stgm, which does not exist.
    std::vector<uint8_t> damaged = stagebytes::Stage().File(DATA_VERSION);
    damaged.resize(damaged.size() - 9);
    testutil::WriteBytes("data/stgm/bad.stgm", damaged);
    struct Case {
        const char* answers;
        unsigned msg;
        intptr_t wParam;
        int32_t result;       // for the file dialogs
        size_t newReplays;    // replay files written
        const char* box;      // the box shown (part of its text), or ""
    };
    // A file answer without a name takes the name the dialog offers; a save into the missing
    // folder nodir fails, shows one box and writes nothing.
    const Case cases[] = {
        {"file data/stgm/one.stgm", WM_STAGEFILEDLG, 0, 1, 0, ""},
        {"cancel", WM_STAGEFILEDLG, 0, 0, 0, ""},
        {"file data/stgm/none.stgm", WM_STAGEFILEDLG, 0, 0, 0, "data/stgm/none.stgm の読み込みに失敗しました！"},
        {"file data/stgm/bad.stgm", WM_STAGEFILEDLG, 0, 0, 0, "bad.stgm が破損しています！"},
        {"name ABC", WM_STAGEFILEDLG, 0, 0, 0, ""},  // an answer of another kind cancels
        {"file user_data/rplm/saved.rplm_997", WM_REPLAYLOADDLG, 0, 1, 0, ""},
        {"", WM_REPLAYLOADDLG, 0, 0, 0, ""},  // no answer left
        {"file user_data/rplm/bad.rplm_997", WM_REPLAYLOADDLG, 0, 0, 0, "user_data/rplm/bad.rplm_997"},
        {"file", WM_REPLAYFILEDLG, 0, 1, 1, ""},  // the offered name
        {"file user_data/rplm/mine.rplm_997", WM_REPLAYFILEDLG, 1, 1, 1, ""},
        {"cancel", WM_REPLAYFILEDLG, 0, 0, 0, ""},
        {"file nodir/x.rplm_997", WM_REPLAYFILEDLG, 0, 0, 0, "nodir/x.rplm_997: cannot be created の保存に失敗！"},
        {"replaysave", WM_REPLAYSAVEDLG, 0, 0, 1, ""},
        {"replaysave cleared", WM_REPLAYSAVEDLG, 1, 0, 1, ""},
        {"cancel", WM_REPLAYSAVEDLG, 0, 0, 0, ""},
        {"replaysave nodir/y.rplm_997", WM_REPLAYSAVEDLG, 0, 0, 0, "nodir/y.rplm_997: cannot be created の保存に失敗！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answers) + " / " + std::to_string(c.msg));
        host.answers = Answers(c.answers);
        boxes.shown.clear();
        // Reset per case so each case proves that its own ask set them.
        g_bDlgDone = g_bReplaySaveDone = 0;
        const size_t before = ReplayFiles();
        // Taken before the ask, so a failed replay load can be shown to leave the stage path as it
        // was.
        const std::string stagePath = g_Stage.m_strPath;

        const int32_t r = AskDialog(c.msg, c.wParam);

        // A set g_bClosing would mean the watchdog ended a wait that got no answer.
        EXPECT_FALSE(g_bClosing) << "the answer was lost";
        // Each case consumes exactly its answers, a mismatched one included.
        EXPECT_TRUE(host.answers.empty());
        // The replay save reports through g_bReplaySaveDone and its return is not compared; the
        // file dialogs return the result and mirror it in g_bDlgResult.
        if (c.msg == WM_REPLAYSAVEDLG) {
            EXPECT_EQ(g_bReplaySaveDone, 1);
        } else {
            EXPECT_EQ(r, c.result);
            EXPECT_EQ(g_bDlgResult, c.result);
            EXPECT_EQ(g_bDlgDone, 1);
        }
        EXPECT_EQ(ReplayFiles() - before, c.newReplays);
        if (*c.box) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].text.find(c.box), std::string::npos) << boxes.shown[0].text;
            // For a failed save, the box shows the same text as the last report log line.
            if (c.newReplays == 0 && (c.msg == WM_REPLAYFILEDLG || c.msg == WM_REPLAYSAVEDLG)) {
                EXPECT_EQ(ReportLines().back(), boxes.shown[0].text);  // a failed save: the log's text
            }
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
        // Nothing of it is fatal; a loaded replay names its file, a failed one changes nothing.
        EXPECT_FALSE(Fatal());
        if (c.msg == WM_REPLAYLOADDLG) {
            EXPECT_EQ(g_Stage.m_strPath, c.result ? "user_data/rplm/saved.rplm_997" : stagePath);
        }
        if (c.msg == WM_STAGEFILEDLG && c.result) {
            // The recorded stage name is the loaded path without its extension but keeping the
            // dot: "data/stgm/one.stgm" → "data/stgm/one.".
            EXPECT_EQ(g_SaveData.m_strStage, "data/stgm/one.");
        }
    }
    // Every question reached the report log.
    size_t nAsked = 0;
    // A line counts when it starts with "dialog: file " and holds a '['; the 5 stage-file, 3
    // replay-load and 4 replay-file cases give 12, the unanswered one included, and the replay
    // saves add none.
    for (const std::string& line : ReportLines()) nAsked += line.rfind("dialog: file ", 0) == 0 && line.find('[') != std::string::npos;
    EXPECT_EQ(nAsked, 12u);
}

TEST_F(DialogRequestTest, TheRankingNameIsTheOptionsOrTheStageScreens) {
    // A title choice of 5 makes the name request edit g_UserOption.m_strRankName; 0 leaves nothing
    // to edit.
    g_AppState.m_nTitleChoice = 5;
    host.answers = Answers("name ABCD\ncancel\nname\n");
    AskDialog(WM_RANKNAMEDLG, 0);
    EXPECT_EQ(g_UserOption.m_strRankName, "ABC");  // three characters at most
    EXPECT_EQ(g_bNameDlgDone, 1);
    AskDialog(WM_RANKNAMEDLG, 0);
    EXPECT_EQ(g_UserOption.m_strRankName, "ABC");
    // The literal is split so the \x escape ends before A, which is itself a hex digit; two
    // double-byte characters and A make three characters, so the fourth is cut.
    host.answers = Answers("name \xE3\x81\x82\xE3\x81\x84" "A\xE3\x81\x86");  // two double-byte, one single, one more
    AskDialog(WM_RANKNAMEDLG, 0);
    // Three characters in five CP932 bytes: two double-byte characters and A.
    EXPECT_EQ(g_UserOption.m_strRankName, "\x82\xA0\x82\xA2" "A");
    // Neither the options nor a stage screen: nothing to edit, and the request still ends.
    g_AppState.m_nTitleChoice = 0;
    g_bNameDlgDone = 0;
    AskDialog(WM_RANKNAMEDLG, 0);
    EXPECT_EQ(g_bNameDlgDone, 1);
    // host.asked shows the name each ask opened with: the option's default, then ABC twice, then
    // empty when there was nothing to edit.
    EXPECT_EQ(host.asked, (std::vector<std::string>{"name [aaa]", "name [ABC]", "name [ABC]", "name []"}));
    EXPECT_FALSE(g_bClosing);
}

// Records the file dialogs asked for; cancels each.
class cRecordingDialogs : public cDialogHost {
public:
    std::vector<int> modes;
    int Name(std::string&) override { return 0; }
    int ReplaySave(const cReplayData&, std::string&) override { return 0; }
    int File(int nMode, std::string&) override {
        modes.push_back(nMode);
        return 0;
    }
    int Boot(cBootData&) override { return 0; }
};

TEST_F(DialogRequestTest, OneRaisedRequestPerIdlePassInItsOrder) {
    cRecordingDialogs rec;
    SetDialogHost(&rec);
    g_bReqReplayFileDlg = 1;
    g_bReqReplayLoadDlg = 1;
    g_bReqStageDlg = 1;
    // Raised in the reverse order, yet served one per call as stage (mode 0), replay load (1),
    // replay file (2); the fourth call finds nothing and still returns true.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(g_MainWnd.DispatchRequests());
    EXPECT_EQ(rec.modes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(g_bReqStageDlg + g_bReqReplayLoadDlg + g_bReqReplayFileDlg, 0);
}

// The message loop serves requests only while the application is active.
TEST_F(DialogRequestTest, AnInactiveWindowServesNoRequest) {
    cRecordingDialogs rec;
    SetDialogHost(&rec);
    g_bActive = 0;
    g_bReqStageDlg = 1;
    // While g_bActive is 0 the passes serve nothing and the flag stays raised; the first active
    // pass serves it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(g_MainWnd.LoopPass());
    EXPECT_TRUE(rec.modes.empty());
    EXPECT_EQ(g_bReqStageDlg.load(), 1);
    g_bActive = 1;
    EXPECT_TRUE(g_MainWnd.LoopPass());
    EXPECT_EQ(rec.modes, std::vector<int>{0});
    EXPECT_EQ(g_bReqStageDlg.load(), 0);
}

// bEnded is atomic because the game thread sets it while the test thread polls it.
struct cAsker {
    int32_t result = -1;
    std::atomic<bool> bEnded{false};
};

// Entry run on thGame: it asks from the game thread and marks the end once AskDialog returns.
unsigned AskReplayLoad(void* p) {
    auto* a = static_cast<cAsker*>(p);
    a->result = AskDialog(WM_REPLAYLOADDLG, 0);
    a->bEnded = true;
    return 0;
}

// The test thread plays the window thread: its LoopPass serves the game thread's ask, and a set
// g_bClosing stops the loop if the answer never comes.
TEST_F(DialogRequestTest, TheGameThreadWaitsForTheWindowThreadsIdlePass) {
    host.answers = Answers("file user_data/rplm/saved.rplm_997");
    cAsker asker;
    ASSERT_EQ(thGame.Start(AskReplayLoad, &asker), 1);
    while (!asker.bEnded && !g_bClosing) g_MainWnd.LoopPass();
    // Waiting only after the loop matters: waiting first would leave no pass to serve the ask, and
    // both threads would hang until the watchdog's close.
    thGame.Wait();
    EXPECT_EQ(asker.result, 1);
    EXPECT_EQ(g_Stage.m_strPath, "user_data/rplm/saved.rplm_997");
    EXPECT_FALSE(g_bClosing);
}

// Comment lines, blank lines, CRLF endings and spaces around a word are accepted; backslashes in a
// path are kept, a boot answer stores its numbers apart from the text, and a name's text is stored
// as CP932 bytes.
TEST(DialogAnswers, ParsedLinesAndRefusals) {
    std::deque<cDialogAnswer> a;
    std::string why;
    ASSERT_TRUE(ParseDialogAnswers("# answers\r\nname ABC\n\nfile data\\stgm\\c01-1.stgm_997\nreplaysave\n"
                                   "replaysave notcleared\n  cancel  \nboot 0 1\nfile\nname \xE3\x81\x82\n",
                                   a, why))
        << why;
    struct Want {
        cDialogAnswer::eKind kind;
        std::string text;
    };
    const Want want[] = {{cDialogAnswer::NAME, "ABC"}, {cDialogAnswer::FILE, "data\\stgm\\c01-1.stgm_997"},
                         {cDialogAnswer::REPLAYSAVE, ""}, {cDialogAnswer::REPLAYSAVE, "notcleared"},
                         {cDialogAnswer::CANCEL, ""},     {cDialogAnswer::BOOT, ""},
                         {cDialogAnswer::FILE, ""},       {cDialogAnswer::NAME, "\x82\xA0"}};
    // Ten lines give eight answers: the comment and the blank line give none.
    ASSERT_EQ(a.size(), std::size(want));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, want[i].kind) << i;
        EXPECT_EQ(a[i].text, want[i].text) << i;
    }
    EXPECT_EQ(a[5].nDrawMode, 0);
    EXPECT_EQ(a[5].bNoDialog, 1);

    const std::pair<const char*, const char*> bad[] = {
        {"name A\nsave x\n", "line 2: unknown answer \"save\""},
        {"boot 1\n", "line 1: boot needs"},
        {"boot 2 0\n", "line 1: boot needs"},
        {"cancel now\n", "line 1: cancel takes nothing"},
        {"\nname \xE2\x82\xAC\xF0\x9F\x98\x80\n", "line 2: text that cannot"},
    };
    for (const auto& [text, reason] : bad) {
        // Seeded with one answer, so the emptiness check proves a refused text clears the queue.
        a.assign(1, cDialogAnswer());
        EXPECT_FALSE(ParseDialogAnswers(text, a, why)) << text;
        // rfind at 0 checks that the reason starts the message.
        EXPECT_EQ(why.rfind(reason, 0), 0u) << why;
        EXPECT_TRUE(a.empty());
    }
}

TEST(DialogAnswers, BootAndTheDefaultHost) {
    cScriptedDialogHost host;
    host.answers = Answers("boot 0 1\n");
    cBootData boot;
    EXPECT_EQ(host.Boot(boot), 1);
    EXPECT_EQ(boot.m_nDrawMode, 0);
    EXPECT_EQ(boot.m_bNoDialog, 1);
    // The answer was consumed, so a second Boot finds none and returns 0.
    EXPECT_EQ(host.Boot(boot), 0);  // none left
    // With no host set, DialogHost() falls back to the scripted host; SetDialogHost returns the
    // one it replaces, nullptr for that fallback.
    EXPECT_EQ(&DialogHost(), &ScriptedDialogHost());
    EXPECT_EQ(SetDialogHost(&host), nullptr);
    EXPECT_EQ(&DialogHost(), &host);
    EXPECT_EQ(SetDialogHost(nullptr), &host);
}

TEST(DialogAnswers, ThePlayerRefusesABadAnswersFileAndShowsTheFormat) {
    testutil::TempDir tmp;
    const std::string player = playersample::ToolsDir() + "/../src/app/player";
    testutil::WriteText("a.txt", "name ABC\nboot 1\n");
    // The built player program; 2>&1 folds its error output into r.out, and a bad or unreadable
    // answers file exits with status 2 and names the file and line.
    auto r = testutil::RunCommand(player + " --answers a.txt 2>&1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("player: a.txt: line 2: boot needs"), std::string::npos) << r.out;
    r = testutil::RunCommand(player + " --answers missing.txt 2>&1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("missing.txt: cannot be read"), std::string::npos) << r.out;
    r = testutil::RunCommand(player + " --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("replaysave [WHICH]"), std::string::npos) << r.out;
}

}  // namespace

// The replay-save, file and start-up dialogs in the window, driven by SDL events under the dummy
// driver: the keys are queued before the dialog runs and its loop takes them as a user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

#include "app/bootdlg.h"
#include "app/filedlg.h"
#include "app/replaysavedlg.h"
#include "app/windowdialoghost.h"
#include "core/fileutil.h"
#include "core/services.h"
#include "gamedata/replay.h"
#include "gamedata/systemdata.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "stagedata/stage.h"
#include "support/sha256.h"
#include "support/testutil.h"

namespace {

// Each key is pressed and released in turn; the events wait in the queue until the next dialog's
// loop takes them.
void Keys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) platform::InjectKey(k, true), platform::InjectKey(k, false);
}

// A dialog that keeps what its items said when it opened.
template <class D>
class cSeen : public D {
public:
    using D::D;
    std::string strCaption;
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::string> lines;  // of the list, when there is one
    std::vector<std::pair<int, int>> checks;
    // Records after the base initialization, going over the template's items: their texts, the
    // list's lines and the states of check boxes and radios.
    void OnInitDialog() override {
        D::OnInitDialog();
        strCaption = this->m_pTemplate->strCaption;
        for (const cDlgItemDef& d : this->m_pTemplate->items) {
            texts.emplace_back(d.nId, this->GetDlgItemString(d.nId));
            if (d.nKind == CTRL_LIST) lines = this->Item(d.nId)->vLines;
            if (d.nKind == CTRL_CHECK || d.nKind == CTRL_RADIO) checks.emplace_back(d.nId, this->IsDlgButtonChecked(d.nId));
        }
    }
    std::string Text(int nId) const {
        for (const auto& t : texts)
            if (t.first == nId) return t.second;
        // "?" for an id the template does not hold.
        return "?";
    }
};

// The calendar time stands still while a test builds replay names from it, so no second
// boundary falls between two names.
class cFixedLocalTime {
public:
    // The fake clock is installed for the object's lifetime, and the destructor clears it.
    cFixedLocalTime() {
        m_Clock.stLocal = platform::SYSTEMTIME{2019, 1, 2, 1, 12, 59, 59, 0};
        platform::SetClock(&m_Clock);
    }
    ~cFixedLocalTime() { platform::SetClock(nullptr); }

private:
    platform::cFakeClock m_Clock;
};

class GameDialogTest : public testutil::LogFixture {
protected:
    // The window opens first, and the look drops the frame bitmap; the stage path uses backslashes
    // as a saved path would, and the replay names are built from it.
    void SetUp() override {
        LogFixture::SetUp();
        std::string err;
        ASSERT_TRUE(platform::WindowOpen(platform::cWindowConfig(), err)) << err;
        cDialogLook look;
        look.strFrameBmp.clear();
        SetDialogLook(look);
        ASSERT_TRUE(platform::MakeDirectory("data"));
        ASSERT_TRUE(platform::MakeDirectory("data/stgm"));
        ASSERT_TRUE(platform::MakeDirectory("user_data"));
        ASSERT_TRUE(platform::MakeDirectory("user_data/rplm"));
        g_SystemData = cSystemData();
        g_bEnglish = 0;
        g_nReqReplayBuf = 0;
        g_Stage.m_strPath = "data\\stgm\\c01-1.stgm_997";
        // The game's last frame, which the dialogs are drawn over.
        std::vector<uint32_t> frame(640 * 480);
        // Row y gets a gray of (y / 2) in each channel: rows 0 and 1 are black and row 479 is
        // 0xEFEFEF.
        for (int i = 0; i < 640 * 480; ++i) frame[size_t(i)] = 0xFF000000u | uint32_t((i / 640) / 2 * 0x010101);
        platform::WindowSubmitFrame(frame.data(), 640, 480);
        platform::WindowPump();
    }
    void TearDown() override {
        platform::WindowClose();
        g_Stage.m_strPath.clear();
        g_bEnglish = 0;
        LogFixture::TearDown();
    }
};

TEST_F(GameDialogTest, ReplaySaveOffersTheClearedAndThePlainNames) {
    const cFixedLocalTime fixed;
    // The cleared name adds _CLEAR_ before the replay extension and the plain one does not; the
    // shown forms drop the folder, so neither has a backslash.
    const cReplaySaveNames names = MakeReplaySaveNames(g_Stage.m_strPath);
    ASSERT_FALSE(names.strPlain.empty());
    std::string shownPlain = names.strPlain;
    StripDirectory(shownPlain);
    EXPECT_EQ(names.strPlainShown, shownPlain);
    EXPECT_NE(names.strClearedShown.find("c01-1_CLEAR_.rplm_997"), std::string::npos) << names.strClearedShown;
    EXPECT_NE(names.strPlainShown.find("c01-1.rplm_997"), std::string::npos) << names.strPlainShown;
    EXPECT_EQ(names.strClearedShown.find('\\'), std::string::npos);

    struct Case {
        const char* name;
        std::initializer_list<const char*> keys;
        int result;
        std::string path;
    };
    // Focus starts on the cleared button, one Tab reaches the plain one and a second the cancel
    // button; a cancel leaves the path as it was.
    const Case cases[] = {
        {"Enter on the first button: cleared", {"Return"}, 1, names.strCleared},
        {"Tab, Enter: not cleared", {"Tab", "Return"}, 1, names.strPlain},
        {"Tab, Tab, Space: cancel", {"Tab", "Tab", "Space"}, 0, "kept"},
        {"Escape", {"Escape"}, 0, "kept"},
    };
    for (const Case& c : cases) {
        std::string path = "kept";
        cWindowDialogHost host;
        Keys(c.keys);
        EXPECT_EQ(host.ReplaySave(g_ReplayThis, path), c.result) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }

    // A stage without a file path: empty names, and choosing one saves nothing.
    g_Stage.m_strPath.clear();
    std::string path = "kept";
    // With an empty stage path, Enter still gives IDOK but writes an empty path, and the cleared
    // label ends with no file name.
    cSeen<cReplaySaveDlg> d(path, "", false, false);
    Keys({"Return"});
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(path, "");
    EXPECT_EQ(d.Text(cReplaySaveDlg::IDC_CLEARED), "ステージクリアしたリプレイデータとして保存\nファイル名： ");
    Keys({"Return"});
    // Through the host, the same Enter with an empty stage path returns 0.
    EXPECT_EQ(cWindowDialogHost().ReplaySave(g_ReplayThis, path), 0);
}

// A key script feeds a waiting dialog through the wait hook, on whatever turn it comes.
TEST_F(GameDialogTest, AWaitingDialogTakesTheInputItsWaitHookGives) {
    int turns = 0;
    // The hook runs on each turn of the modal loop; the keys arrive only on the third, and the
    // loop must still pick them up.
    SetModalWaitHook([&turns](const cDialog&) {
        if (++turns == 3) Keys({"Tab", "Return"});
    });
    std::string path;
    cReplaySaveDlg d(path, g_Stage.m_strPath, false, false);
    EXPECT_EQ(d.DoModal(), IDOK);
    // Cleared after DoModal so later tests run with no hook.
    SetModalWaitHook(nullptr);
    // Tab then Return chose the plain button.
    EXPECT_EQ(path, d.Names().strPlain);
    EXPECT_GE(turns, 3);
}

TEST_F(GameDialogTest, ReplaySaveTextsByLanguageAndPlay) {
    struct Case {
        bool bPrevious, bEnglish;
        const char *caption, *question, *cancel;
    };
    const Case cases[] = {
        {false, false, "今回のプレイを保存", "今回のプレイを保存しますか？", "キャンセル"},
        {true, false, "1つ前のプレイを保存", "1つ前のプレイを保存しますか？", "キャンセル"},
        {true, true, "Save the Previous Play", "Save the previous play?", "Cancel"},
        {false, true, "Save the Current Play", "Save the current play?", "Cancel"},
    };
    for (const Case& c : cases) {
        std::string path;
        cSeen<cReplaySaveDlg> d(path, g_Stage.m_strPath, c.bPrevious, c.bEnglish);
        Keys({"Escape"});
        EXPECT_EQ(d.DoModal(), 0);
        EXPECT_EQ(d.strCaption, c.caption);
        EXPECT_EQ(d.Text(cReplaySaveDlg::IDC_QUESTION), c.question);
        EXPECT_EQ(d.Text(cReplaySaveDlg::IDC_CANCEL), c.cancel);
        const std::string label = d.Text(cReplaySaveDlg::IDC_NOT_CLEARED);
        // The not-cleared label ends with the shown plain name, checked as a suffix.
        EXPECT_EQ(label.substr(label.size() - d.Names().strPlainShown.size()), d.Names().strPlainShown);
    }
}

// The in-window host asks about the recording it is given, whatever the last request said.
TEST_F(GameDialogTest, TheReplaySaveQuestionIsAboutTheRecordingGiven) {
    const cFixedLocalTime fixed;
    // The picture a modal loop shows on its first turn; Escape then cancels it.
    auto shown = [](const std::function<int()>& run) {
        std::vector<uint32_t> px;
        SetModalWaitHook([&px](const cDialog&) {
            int w = 0, h = 0;
            if (px.empty() && platform::WindowLastFrame(px, w, h)) Keys({"Escape"});
        });
        EXPECT_EQ(run(), 0);
        SetModalWaitHook(nullptr);
        return px;
    };
    std::string path;
    const auto prev = shown([&] { return cReplaySaveDlg(path, g_Stage.m_strPath, true, false).DoModal(); });
    const auto cur = shown([&] { return cReplaySaveDlg(path, g_Stage.m_strPath, false, false).DoModal(); });
    // The previous and current questions draw different pictures, so a match below names which
    // question was shown.
    ASSERT_NE(prev, cur);
    const int32_t nBuf = g_nReqReplayBuf;
    // For both values of g_nReqReplayBuf the picture follows the recording given, g_ReplayPrev or
    // g_ReplayThis; the old value is put back afterwards.
    for (const int32_t req : {0, 1}) {
        g_nReqReplayBuf = req;
        EXPECT_EQ(shown([&] { return cWindowDialogHost().ReplaySave(g_ReplayPrev, path); }), prev) << req;
        EXPECT_EQ(shown([&] { return cWindowDialogHost().ReplaySave(g_ReplayThis, path); }), cur) << req;
    }
    g_nReqReplayBuf = nBuf;
}

TEST_F(GameDialogTest, TheChooserListsTheModesFilesSortedAndTakesAName) {
    for (const char* f : {"data/stgm/b.stgm_997", "data/stgm/a.stgm_100", "data/stgm/C.STGM_997", "data/stgm/d.txt",
                          "user_data/rplm/r.rplm_996", "user_data/rplm/s.rplm_997"})
        testutil::WriteText(f, "x");
    ASSERT_TRUE(platform::MakeDirectory("data/stgm/sub.stgm_1"));
    // Stage files match the extension whatever its case or number and are sorted by byte, so
    // C.STGM_997 comes before a.stgm_100; the folder and d.txt are left out.
    EXPECT_EQ(ListChooserFiles(FileDlgMode(FILEDLG_STAGE, false)),
              (std::vector<std::string>{"C.STGM_997", "a.stgm_100", "b.stgm_997"}));
    EXPECT_EQ(ListChooserFiles(FileDlgMode(FILEDLG_REPLAY_LOAD, false)), (std::vector<std::string>{"r.rplm_996", "s.rplm_997"}));
    // The save list keeps only the _997 replay, while loading lists both.
    EXPECT_EQ(ListChooserFiles(FileDlgMode(FILEDLG_REPLAY_SAVE, false)), (std::vector<std::string>{"s.rplm_997"}));
    EXPECT_EQ(FileDlgMode(FILEDLG_STAGE, true).strTitle, "load stage file");
    EXPECT_EQ(FileDlgMode(FILEDLG_REPLAY_SAVE, false).strTitle, "リプレイファイルの保存");

    struct Case {
        const char* name;
        int nMode;
        std::function<void()> input;
        int result;
        std::string path;
        size_t nBoxes;
    };
    // Three Tabs reach the list, where Down selects its first line; a missing name or one with a
    // folder shows a box and keeps the dialog open for Escape, while an empty name does nothing
    // and shows no box.
    const Case cases[] = {
        {"Down picks the first file, Enter opens it", FILEDLG_STAGE, [] { Keys({"Tab", "Tab", "Tab", "Down", "Return"}); }, 1,
         "data\\stgm\\C.STGM_997", 0},
        {"a typed name", FILEDLG_STAGE, [] { platform::InjectText("b.stgm_997"), Keys({"Return"}); }, 1, "data\\stgm\\b.stgm_997", 0},
        {"a missing name is refused, then Escape", FILEDLG_REPLAY_LOAD,
         [] { platform::InjectText("nope.rplm_997"), Keys({"Return", "Escape"}); }, 0, "", 1},
        {"a name with a folder is refused", FILEDLG_REPLAY_LOAD, [] { platform::InjectText("..\\x"), Keys({"Return", "Escape"}); }, 0, "", 1},
        {"Enter with no name does nothing; Cancel", FILEDLG_STAGE, [] { Keys({"Return", "Tab", "Tab", "Return"}); }, 0, "", 0},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        std::string path = "was";
        c.input();
        // A chosen file comes back as a relative path with backslashes; a cancel empties the path.
        EXPECT_EQ(cWindowDialogHost().File(c.nMode, path), c.result) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_EQ(boxes.shown.size(), c.nBoxes) << c.name;
    }

    // The list as the dialog shows it.
    std::string path;
    // With English texts the caption reads "load replay file", and the list holds the two replay
    // files.
    cSeen<cFileDlg> d(path, FILEDLG_REPLAY_LOAD, true);
    Keys({"Escape"});
    EXPECT_EQ(d.DoModal(), 0);
    EXPECT_EQ(d.lines, (std::vector<std::string>{"r.rplm_996", "s.rplm_997"}));
    EXPECT_EQ(d.strCaption, "load replay file");
}

TEST_F(GameDialogTest, SavingProposesANameAndAsksBeforeOverwriting) {
    testutil::WriteText("user_data/rplm/old.rplm_997", "x");
    // An absolute, slash-separated proposal; the name box shows only its file name.
    const std::string proposed = platform::CurrentDirectory() + "/user_data/rplm/old.rplm_997";
    std::string path = proposed;
    cSeen<cFileDlg> d(path, FILEDLG_REPLAY_SAVE, false);
    Keys({"Escape"});
    EXPECT_EQ(d.DoModal(), 0);
    EXPECT_EQ(d.Text(cFileDlg::IDC_NAME), "old.rplm_997");
    EXPECT_EQ(path, "");

    struct Case {
        const char* name;
        std::function<void()> input;
        std::deque<int> answers;
        int result;
        std::string path;
        size_t nBoxes;
    };
    const Case cases[] = {
        {"the proposed name exists: Yes overwrites", [] { Keys({"Return"}); }, {platform::IDYES}, 1, "user_data\\rplm\\old.rplm_997", 1},
        {"No keeps the dialog open", [] { Keys({"Return", "Escape"}); }, {platform::IDNO}, 0, "", 1},
        {"a new name is accepted, its extension added", [] { platform::InjectText("new"), Keys({"Return"}); }, {}, 1,
         "user_data\\rplm\\new.rplm_997", 0},
        {"a new name with its own extension", [] { platform::InjectText("n.bin"), Keys({"Return"}); }, {}, 1, "user_data\\rplm\\n.bin", 0},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        // The box answers queued for each case, given in order to the boxes shown.
        boxes.answers = c.answers;
        // Reset per case, since File writes its result into the path.
        std::string p = proposed;
        c.input();
        EXPECT_EQ(cWindowDialogHost().File(FILEDLG_REPLAY_SAVE, p), c.result) << c.name;
        EXPECT_EQ(p, c.path) << c.name;
        ASSERT_EQ(boxes.shown.size(), c.nBoxes) << c.name;
        if (c.nBoxes) {
            // The overwrite box appears only when the chosen name exists.
            EXPECT_EQ(boxes.shown[0].text, "old.rplm_997 は既に存在します。\n上書きしますか？") << c.name;
        }
    }
}

TEST_F(GameDialogTest, TheHostAsksTheRankingNameInTheWindow) {
    std::string name = "ABC";
    Keys({"Escape"});
    // Escape returns 0 and leaves the name; Return with nothing typed returns 1 and keeps ABC.
    EXPECT_EQ(cWindowDialogHost().Name(name), 0);
    EXPECT_EQ(name, "ABC");
    Keys({"Return"});
    EXPECT_EQ(cWindowDialogHost().Name(name), 1);
    EXPECT_EQ(name, "ABC");
}

TEST_F(GameDialogTest, TheBootDialogShowsAndWritesItsRecord) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> keys;
        int result, drawMode, noDialog;
    };
    const Case cases[] = {
        {"DirectDraw, tick, Enter", {"Tab", "Tab", "Right", "Tab", "Space", "Return"}, IDOK, 0, 1},
        {"Enter at once keeps Direct3D", {"Return"}, IDOK, 1, 0},
        {"choices then Cancel change nothing", {"Tab", "Tab", "Right", "Tab", "Space", "Tab", "Tab", "Return"}, 0, 1, 0},
        {"Escape", {"Tab", "Tab", "Right", "Escape"}, 0, 1, 0},
    };
    // Tab, Tab, Right moves the drawing-mode group from its checked radio to the other one, mode
    // 0, and Tab, Space ticks the box; a Cancel or Escape returns 0 and leaves the record at mode
    // 1 with the box unticked.
    for (const Case& c : cases) {
        cBootData boot;
        Keys(c.keys);
        // Boot's result is turned into IDOK or 0 to compare it with the case.
        EXPECT_EQ(cWindowDialogHost().Boot(boot) ? IDOK : 0, c.result) << c.name;
        EXPECT_EQ(boot.m_nDrawMode, c.drawMode) << c.name;
        EXPECT_EQ(boot.m_bNoDialog, c.noDialog) << c.name;
    }

    // Opened on the record's values; English texts; the caption is the game's title.
    cBootData boot;
    boot.m_nDrawMode = 0, boot.m_bNoDialog = 1;
    cSeen<cBootDlg> d(boot, "Sample", true);
    Keys({"Escape"});
    EXPECT_EQ(d.DoModal(), 0);
    EXPECT_EQ(d.strCaption, "Sample");
    // Mode 0 checks radio 1003 and leaves 1002 unchecked, and m_bNoDialog 1 ticks 1004.
    EXPECT_EQ(d.checks, (std::vector<std::pair<int, int>>{{1002, 0}, {1003, 1}, {1004, 1}}));
    EXPECT_EQ(d.Text(cBootDlg::IDC_NOTE), "Configure the detail settings at \"System.ini\".");
    EXPECT_EQ(d.Text(cBootDlg::IDC_NO_DIALOG), "Do not ask this dialog again");
    EXPECT_EQ(d.Text(cBootDlg::IDC_START), "Start");
    EXPECT_EQ(d.Text(cBootDlg::IDC_GROUP), "Drawing mode");
    EXPECT_EQ(d.Text(1003), "DirectDraw");
}

// Each dialog's first picture, with a fixed calendar time for the offered replay names. Set
// DIALOG_DUMP to a folder to get them as PPM files.
TEST_F(GameDialogTest, FirstFramesMatchTheirGoldenPictures) {
    testutil::WriteText("data/stgm/a.stgm_997", "x");
    testutil::WriteText("data/stgm/b.stgm_997", "x");
    platform::cFakeClock clock;
    clock.stLocal = platform::SYSTEMTIME{2019, 1, 2, 1, 12, 59, 59, 0};
    // Fixed so the replay dialog's offered names, and so its digest, do not change from run to
    // run.
    platform::SetClock(&clock);
    std::string path;
    cBootData boot;
    cReplaySaveDlg save(path, g_Stage.m_strPath, false, false);
    cFileDlg file(path, FILEDLG_STAGE, false);
    cBootDlg start(boot, "サンプルクエスト", false);
    const std::pair<cDialog*, const char*> dialogs[] = {
        {&save, "5b05bd57f52295b61e8f0541a2060571316da3dc8099a14583a3c3cde5cf0a51"},
        {&file, "7ef0d0cf5faf7d8eb6cf66f3c38b9c1da312843488cc8fb409ff69f7084fea9d"},
        {&start, "eaeb50e009e882bb77e84ef25e44d0f818c567bc990d2a6f1907f84418a001bd"},
    };
    for (size_t i = 0; i < std::size(dialogs); ++i) {
        cDialog& d = *dialogs[i].first;
        Keys({"Escape"});
        EXPECT_EQ(d.DoModal(), 0);
        // Golden digest of each dialog's first picture, with the two stage files in the chooser's
        // list.
        EXPECT_EQ(testutil::Sha256Hex(d.FirstFrame()), dialogs[i].second) << "dialog " << i;
        if (const char* dir = std::getenv("DIALOG_DUMP")) {
            // Binary PPM: the header, then three bytes per pixel, red, green and blue taken from
            // bits 16, 8 and 0, with the char conversion keeping the low eight bits.
            std::string ppm = "P6\n640 480\n255\n";
            for (uint32_t px : d.FirstFrame()) ppm += {char(px >> 16), char(px >> 8), char(px)};
            testutil::WriteText(std::string(dir) + "/dialog" + std::to_string(i) + ".ppm", ppm);
        }
    }
    platform::SetClock(nullptr);
}

}  // namespace

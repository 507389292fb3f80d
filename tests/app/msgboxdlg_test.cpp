// Message boxes drawn in the window, answered by SDL events under the dummy video driver.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/closing.h"
#include "app/framework/dialog.h"
#include "app/framework/msgboxdlg.h"
#include "app/mainwindow.h"
#include "platform/clock.h"
#include "media/graphics/graphics.h"
#include "platform/window.h"
#include "support/sha256.h"
#include "app/dialog_fixture.h"

namespace {

using dlgtest::Key;

// Window boxes are layered over a scripted service. Each test checks scripted.shown to tell a box
// drawn in the window from one passed down to the scripted service.
class WindowBoxTest : public dlgtest::WindowDialogTest {
protected:
    void SetUp() override {
        WindowDialogTest::SetUp();
        // The service replaced here is kept so that TearDown can put it back; TearDown undoes
        // these steps in reverse order.
        previous = platform::SetMessageBoxService(&scripted);
        InstallWindowBoxes();
    }
    void TearDown() override {
        UninstallWindowBoxes();
        platform::SetMessageBoxService(previous);
        WindowDialogTest::TearDown();
    }
    platform::cScriptedBoxes scripted;
    platform::IMessageBoxService* previous = nullptr;
};

TEST_F(WindowBoxTest, EachTypeAnswersWithTheButtonPressed) {
    struct Case {
        unsigned type;
        std::vector<const char*> keys;
        int pressed;
    };
    // Keys are queued before the box opens, and the box consumes them. For a yes/no box, Return
    // alone presses the first button (IDYES), while Right or Tab moves to No. Escape gives
    // IDCANCEL when the box has a Cancel button, IDNO on a yes/no box and IDOK on an OK box. For
    // example, yes/no/cancel with Tab, Tab, Return lands on the third button and returns IDCANCEL.
    const Case cases[] = {
        {platform::MB_YESNO, {"Return"}, IDYES},
        {platform::MB_YESNO, {"Right", "Return"}, IDNO},
        {platform::MB_YESNO, {"Tab", "Space"}, IDNO},
        {platform::MB_YESNO, {"Escape"}, IDNO},
        {platform::MB_YESNOCANCEL, {"Tab", "Tab", "Return"}, IDCANCEL},
        {platform::MB_YESNOCANCEL, {"Escape"}, IDCANCEL},
        {platform::MB_OKCANCEL, {"Return"}, IDOK},
        {platform::MB_OKCANCEL, {"Escape"}, IDCANCEL},
        {platform::MB_OK, {"Escape"}, IDOK},
    };
    for (const Case& c : cases) {
        for (const char* k : c.keys) Key(k);
        EXPECT_EQ(platform::ShowMessageBox("text\nmore", "caption", c.type), c.pressed) << c.type << " " << c.keys[0];
    }
    EXPECT_TRUE(scripted.shown.empty()) << "every box was drawn in the window";
}

TEST_F(WindowBoxTest, TheQuitQuestionAndAFullScreenYesNoAnswerInTheWindow) {
    // The comma operator queues Right, then Return. That answers No, so the first call gives
    // false. Return alone presses the first button, so the second call gives true.
    Key("Right"), Key("Return");
    EXPECT_FALSE(ConfirmQuit(false));
    Key("Return");
    EXPECT_TRUE(ConfirmQuit(true));
    Key("Right"), Key("Return");
    EXPECT_EQ(DDMesBox("Overwrite?", "Replay", platform::MB_YESNO), IDNO);
    EXPECT_TRUE(scripted.shown.empty());
}

TEST_F(WindowBoxTest, ALongTextIsBrokenIntoLinesInsideThePicture) {
    std::vector<uint32_t> first;
    Key("Return");
    // The first line is 300 characters long and must be wrapped. Every row is checked at columns 8
    // and 631, using index y * 640 + x. Both must stay black, so nothing is drawn within the outer
    // eight pixels on either side, while the centre pixel shows that the box was drawn.
    EXPECT_EQ(WindowMessageBox(std::string(300, 'x') + "\n" + std::string(40, 'y'), "c", platform::MB_OK, &first), IDOK);
    ASSERT_EQ(first.size(), 640u * 480u);
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(first[y * 640 + 8], 0xFF000000u) << y;
        ASSERT_EQ(first[y * 640 + 631], 0xFF000000u) << y;
    }
    EXPECT_NE(first[240 * 640 + 320], 0xFF000000u);
}

// A plain std::thread is not the window thread, so its box goes to the scripted service. That
// service answers with the queued IDNO and records one shown box.
TEST_F(WindowBoxTest, ABoxAskedOffTheWindowThreadGoesToTheFallback) {
    scripted.answers.push_back(IDNO);
    int pressed = 0;
    std::thread t([&] { pressed = platform::ShowMessageBox("t", "c", platform::MB_YESNO); });
    t.join();
    EXPECT_EQ(pressed, IDNO);
    ASSERT_EQ(scripted.shown.size(), 1u);
}

// Thread entry in the form cThread::Start takes. It stores the pressed button in the atomic passed
// through the void pointer, so the main thread can poll it.
unsigned AskYesNo(void* p) {
    *static_cast<std::atomic<int>*>(p) = platform::ShowMessageBox("t", "c", platform::MB_YESNO);
    return 0;
}

// A worker's box goes to the window thread and is drawn there; the worker waits as parked, so a
// suspension asked meanwhile does not wait for it. Once the window is gone, the old service.
TEST_F(WindowBoxTest, ABoxAskedOnAnotherThreadIsDrawnInTheWindowAndGivesTheButton) {
    g_MainWnd.Create();
    InstallShellServices();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    // The hook runs while the modal box waits. On its first call it copies the window's last frame
    // and queues Right, Return, which answers IDNO; the empty check stops later calls from doing
    // this again.
    SetModalWaitHook([&](const cDialog&) {
        if (!shown.empty()) return;
        platform::WindowLastFrame(shown, w, h);
        Key("Right"), Key("Return");
    });
    std::atomic<int> pressed{0};
    cThread asker;
    ASSERT_EQ(asker.Start(AskYesNo, &pressed), 1);
    // The short sleep gives the worker time to ask for its box before the suspensions are timed.
    platform::Clock().SleepMs(20);
    // Held up, a suspension would take the whole second of its bound every time; one quick
    // suspension among a few tries is enough (a loaded machine may stall one).
    bool bQuick = false;
    for (int nTry = 0; nTry < 10 && !bQuick; ++nTry) {
        const uint64_t t0 = platform::Clock().Millis();
        asker.Suspend();
        bQuick = platform::Clock().Millis() - t0 < 500u;
        asker.Resume();
    }
    EXPECT_TRUE(bQuick) << "the suspension waited for the asking thread";
    // The worker's box is only drawn and answered while the window thread serves requests, so this
    // loop serves until the worker has stored a button.
    EXPECT_TRUE(testutil::WaitFor([&] {
        g_MainWnd.Serve();
        return pressed != 0;
    }));
    asker.Wait();
    SetModalWaitHook(nullptr);
    EXPECT_EQ(pressed.load(), IDNO);
    EXPECT_TRUE(scripted.shown.empty());
    ASSERT_EQ(shown.size(), 640u * 480u);
    EXPECT_NE(shown[240 * 640 + 320], 0xFF000000u) << "the box is in the window's picture";

    // With the shell services removed and the window destroyed, the same worker's box falls back
    // to the scripted service. It answers with the queued IDNO, and shown gets its first entry.
    RemoveShellServices();
    g_MainWnd.Destroy();
    pressed = 0;
    scripted.answers.push_back(IDNO);
    ASSERT_EQ(asker.Start(AskYesNo, &pressed), 1);
    asker.Wait();
    EXPECT_EQ(pressed.load(), IDNO);
    EXPECT_EQ(scripted.shown.size(), 1u);
}

TEST_F(WindowBoxTest, TheQuitBoxsFirstFrame) {
    std::vector<uint32_t> first;
    Key("Escape");
    // Escape on a yes/no box gives IDNO, as in the table above. The hash pins the first frame
    // exactly, so any change to layout, font or colours fails this test.
    EXPECT_EQ(WindowMessageBox("終了しますか？\n", "終了確認", platform::MB_YESNO, &first), IDNO);
    EXPECT_EQ(testutil::Sha256Hex(first), "738372f8be6226a10d2d2e90d75155269e73c1e59ffc99ba33aa9ed080e0841b");
}

}  // namespace

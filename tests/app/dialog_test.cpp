// The in-window dialog framework driven by SDL events under the dummy video driver: the input is
// queued once the dialog is up, and the modal loop takes it as a user's.
#include <gtest/gtest.h>

#include <functional>

#include "app/framework/controls.h"
#include "app/framework/dialog.h"
#include "platform/encoding.h"
#include "platform/window.h"
#include "platform/fs.h"
#include "support/bmpfile.h"
#include "support/sha256.h"
#include "support/testutil.h"
#include "app/dialog_fixture.h"

namespace {

using dlgtest::Key;
using testutil::U8;

// A dialog with one of each bound control.
class cProbeDlg : public cDialog {
public:
    // Items are given as id, kind, text, then position and size in dialog units inside the
    // 160-wide box that the frozen-frame test centers; the two radios form one group started by
    // ITEM_GROUP, the check box takes three states, and ITEM_DEFAULT makes OK the button that the
    // Enter cases press with Return.
    cDlgTemplate tpl{900, 160, 100, "Probe",
                     {{1002, CTRL_RADIO, "One", 10, 10, 60, 12, ITEM_GROUP},
                      {1003, CTRL_RADIO, "Zero", 10, 24, 60, 12, 0},
                      {1004, CTRL_CHECK, "Tick", 10, 40, 60, 12, ITEM_3STATE},
                      {1005, CTRL_EDIT, "", 80, 10, 70, 14, 0},
                      {1006, CTRL_GROUP, "Box", 76, 30, 78, 30, 0},
                      {1000, CTRL_BUTTON, "OK", 20, 70, 50, 16, ITEM_DEFAULT},
                      {1001, CTRL_BUTTON, "Cancel\r\nnow", 90, 70, 50, 22, 0}}};
    // nMode starts at 0, which is Zero's value, so Zero opens checked and One unchecked, as the
    // radio test asserts through opened.
    int32_t nMode = 0, nTick = 0;
    std::string strText;
    // Both radios write into the same nMode: whichever is checked when UpdateData runs stores its
    // value, 1 for One and 0 for Zero.
    std::vector<cRadioCtrl> radios{{1002, &nMode, 1}, {1003, &nMode, 0}};
    // With ITEM_3STATE the box moves nTick through 0, 1 and 2, as the check-box test walks it.
    std::vector<cCheckCtrl> checks{{1004, &nTick}};
    // The 8 and the 1 give the one-line, eight-character limit the edit test runs into; the bound
    // text holds CP932 bytes, as the composition case expects.
    std::vector<cEditCtrl> edits{cEditCtrl(cEditDesc{1005, &strText, 0, 8, 1, false})};
    std::function<void(cProbeDlg&)> script;  // queues the input once the dialog is up
    // Check states of 1002 and 1003 read right after DataToCtrls, so a test can see what the
    // dialog opened with; -1 means OnInitDialog never ran.
    int opened[2] = {-1, -1};

    // tpl is already built when Init gets its address, since members are initialized before the
    // constructor body runs.
    cProbeDlg() { Init(&tpl); }

    // The base initialization comes first, then each control is attached and registered, and
    // DataToCtrls pushes nMode, nTick and strText into the items; the snapshot in opened must
    // follow that push, and the script runs last so its queued input meets a dialog that is fully
    // set up.
    void OnInitDialog() override {
        cDialog::OnInitDialog();
        for (cRadioCtrl& r : radios) r.Attach(this), AddCtrl(&r);
        for (cCheckCtrl& c : checks) c.Attach(this), AddCtrl(&c);
        for (cEditCtrl& e : edits) e.Init(this), AddCtrl(&e);
        DataToCtrls();
        opened[0] = IsDlgButtonChecked(1002), opened[1] = IsDlgButtonChecked(1003);
        m_bInitDone = 1;
        if (script) script(*this);
    }
    // OK (1000) copies the controls back into the bound data before ending with IDOK; Cancel
    // (1001) ends with 0 without UpdateData, which is why the Cancel case leaves nMode at 0 after
    // a click on One. Other ids go to the base, which hands codes to the registered controls.
    int OnCommand(int nId, int nCode) override {
        if (nId == 1000) {
            UpdateData();
            End(IDOK);
            return 1;
        }
        if (nId == 1001) {
            End(0);
            return 1;
        }
        return cDialog::OnCommand(nId, nCode);
    }
};

// Presses and releases at a point 4 in from the item's left edge and halfway down it, taken from
// the rect the dialog laid out, so the click lands inside the item.
void ClickAt(cDialog& d, int nId) {
    const cRect& r = d.Item(nId)->rc;
    platform::InjectMouse(r.x + 4, r.y + r.h / 2, true);
    platform::InjectMouse(r.x + 4, r.y + r.h / 2, false);
}

class DialogTest : public dlgtest::WindowDialogTest {
protected:
    // The base setup runs first; then a frame is submitted so the dialog has a picture to freeze
    // and draw over.
    void SetUp() override {
        WindowDialogTest::SetUp();
        // The game's last frame: a gradient the dialog is drawn over.
        for (int i = 0; i < 640 * 480; ++i) frame[i] = 0xFF000000u | uint32_t((i % 640) * 0x010101 / 3);
        // Column x gets (x * 0x010101) / 3 under an opaque alpha: x = 3 gives 0x010101 and x = 639
        // gives 0xD5D5D5, and the value grows with x, so no two columns match.
        platform::WindowSubmitFrame(frame.data(), 640, 480);
    }
    // Filled by its default initializer before SetUp runs and kept so the frozen-frame test can
    // compare against it.
    std::vector<uint32_t> frame = std::vector<uint32_t>(640 * 480);
};

// The expected values fit 7/4 pixel per horizontal unit and 3/2 per vertical one: 290 × 7/4 =
// 507.5 comes out as 507, and 170 × 3/2 = 255; the halved cases pin the rounding of smaller sizes.
TEST(DialogUnits, ConvertAtTheDialogFontsBaseUnits) {
    EXPECT_EQ(DluToPixelX(290), 507);
    EXPECT_EQ(DluToPixelY(170), 255);
    EXPECT_EQ(DluToPixelX(100) / 2, 87);
    EXPECT_EQ(DluToPixelY(65) / 2, 48);
}

// Zero opens checked and focus starts on it, so Up moves to One and checks it while Down goes
// back; the cancelling cases end with 0 and leave nMode at 0 even after One was clicked.
TEST_F(DialogTest, TwoRadiosOnOneIntShowItAndWriteTheCheckedOnesValue) {
    struct Case {
        const char* name;
        std::function<void(cProbeDlg&)> script;
        int result, mode;
    };
    const Case cases[] = {
        {"click One, Enter", [](cProbeDlg& d) { ClickAt(d, 1002), Key("Return"); }, IDOK, 1},
        {"focus starts on the checked Zero; Up checks One", [](cProbeDlg&) { Key("Up"), Key("Return"); }, IDOK, 1},
        {"Up then Down comes back to Zero", [](cProbeDlg&) { Key("Up"), Key("Down"), Key("Return"); }, IDOK, 0},
        {"Escape keeps the value", [](cProbeDlg& d) { ClickAt(d, 1002), Key("Escape"); }, 0, 0},
        {"Cancel by mouse", [](cProbeDlg& d) { ClickAt(d, 1002), ClickAt(d, 1001); }, 0, 0},
    };
    // A fresh dialog per case, so every case starts from nMode 0 with its own script.
    for (const Case& c : cases) {
        cProbeDlg d;
        d.script = c.script;
        EXPECT_EQ(d.DoModal(), c.result) << c.name;
        EXPECT_EQ(d.opened[0], BST_UNCHECKED) << c.name;
        EXPECT_EQ(d.opened[1], BST_CHECKED) << c.name;
        EXPECT_EQ(d.nMode, c.mode) << c.name;
    }
}

// Focus starts on the checked radio, so one Tab reaches the check box, and two Spaces move nTick 0
// → 1 → 2.
TEST_F(DialogTest, ACheckBoxWritesItsThirdState) {
    cProbeDlg d;
    d.script = [](cProbeDlg&) { Key("Tab"), Key("Space"), Key("Space"), Key("Return"); };
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.nTick, BST_INDETERMINATE);
    cProbeDlg e;
    e.nTick = 1;
    // Starting from 1, two clicks go 1 → 2 → 0: the cycle wraps from the third state back to
    // unchecked.
    e.script = [](cProbeDlg& d) { ClickAt(d, 1004), ClickAt(d, 1004), Key("Return"); };
    EXPECT_EQ(e.DoModal(), IDOK);
    EXPECT_EQ(e.nTick, BST_UNCHECKED) << "1 -> 2 -> 0";
}

// ClickAt passes the item's layout coordinates unchanged; with zoom 2 the clicks must still hit
// One and then OK.
TEST_F(DialogTest, ClicksAreMappedThroughTheZoom) {
    platform::WindowSetZoom(2);
    cProbeDlg d;
    d.script = [](cProbeDlg& d) { ClickAt(d, 1002), ClickAt(d, 1000); };
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.nMode, 1);
}

// Traces: "xyz", Left puts the caret before z and Backspace drops y → "xz"; "abc", Home, Delete
// drops a, End, "!" → "bc!"; "abcd" with two Shift+Left selects "cd" and Z replaces it → "abZ"; of
// ten digits only the first eight fit.
TEST_F(DialogTest, EditKeysAndTheInputMethod) {
    struct Case {
        const char* name;
        std::function<void(cProbeDlg&)> script;
        std::string text;
    };
    const Case cases[] = {
        {"type, Left, Backspace", [](cProbeDlg& d) { ClickAt(d, 1005), platform::InjectText("xyz"), Key("Left"), Key("Backspace"), Key("Return"); }, "xz"},
        {"Home, Delete, End", [](cProbeDlg& d) { ClickAt(d, 1005), platform::InjectText("abc"), Key("Home"), Key("Delete"), Key("End"), platform::InjectText("!"), Key("Return"); }, "bc!"},
        {"Shift+Left selects, typing replaces", [](cProbeDlg& d) { ClickAt(d, 1005), platform::InjectText("abcd"), Key("Left", true), Key("Left", true), platform::InjectText("Z"), Key("Return"); }, "abZ"},
        {"a ninth character breaks the one-line limit of 8 and is refused", [](cProbeDlg& d) { ClickAt(d, 1005), platform::InjectText("0123456789"), Key("Return"); }, "01234567"},
        {"Enter in a composition only commits it",
         [](cProbeDlg& d) {
             // A Return while text is being composed only commits it and does not end the dialog;
             // the committed text then arrives as plain input and the second Return presses OK.
             ClickAt(d, 1005), platform::InjectComposition(U8(u8"あ")), Key("Return"), platform::InjectText(U8(u8"あ")),
                 Key("Return");
         },
         platform::Utf8ToCp932(U8(u8"あ"))},
        {"characters without a CP932 form are dropped", [](cProbeDlg& d) { ClickAt(d, 1005), platform::InjectText(U8(u8"a\U0001F600b")), Key("Return"); }, "ab"},
    };
    for (const Case& c : cases) {
        cProbeDlg d;
        d.script = c.script;
        // Every script ends with Return on the default OK, so the bound text is written back.
        EXPECT_EQ(d.DoModal(), IDOK) << c.name;
        EXPECT_EQ(d.strText, c.text) << c.name;
    }
}

// Escape ends the dialog at once; the checks then show it centered, drawn over the submitted
// gradient in its first picture, and the window's last frame put back to the gradient afterwards.
TEST_F(DialogTest, TheDialogIsDrawnOverTheFrozenFrameWhichComesBack) {
    cProbeDlg d;
    d.script = [](cProbeDlg&) { Key("Escape"); };
    EXPECT_EQ(d.DoModal(), 0);
    const cRect& r = d.DialogRect();
    // The frame is 640 wide, so centering puts the left edge at 320 minus half the dialog's pixel
    // width, DluToPixelX(160) / 2.
    EXPECT_EQ(r.x, 320 - DluToPixelX(160) / 2);
    ASSERT_EQ(d.FirstFrame().size(), frame.size());
    // x = 5 lies left of the dialog's edge, so the first picture keeps the gradient there, while
    // the dialog's center pixel must differ.
    EXPECT_EQ(d.FirstFrame()[5 * 640 + 5], frame[5 * 640 + 5]);
    EXPECT_NE(d.FirstFrame()[(r.y + r.h / 2) * 640 + r.x + r.w / 2], frame[(r.y + r.h / 2) * 640 + r.x + r.w / 2]);
    std::vector<uint32_t> after;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::WindowLastFrame(after, w, h));
    EXPECT_EQ(after, frame);
    // A golden digest of the whole first picture; a change in layout, font or drawing changes it.
    EXPECT_EQ(testutil::Sha256Hex(d.FirstFrame()), "de272644fe13022fdae17be9627831d53c85db41425aa55c3248ba302ca4a0f0");
}

// SystemDialogLook names a frame bitmap; a checkerboard written at that path must show tiled
// behind the dialog.
TEST_F(DialogTest, TheWindowBitmapLiesBehindTheDialogInTheGamesLook) {
    cDialogLook look = SystemDialogLook();
    EXPECT_EQ(look.strFrameBmp, "bmp\\Window.bmp");
    EXPECT_EQ(look.nFontHeight, 10) << "the first game font's size";
    testutil::TempDir dir;
    ASSERT_TRUE(platform::MakeDirectory("bmp"));
    std::vector<uint32_t> checker(8 * 8);
    // The two colors alternate by the parity of row plus column, with the alpha byte left at 0;
    // the expected pixels add the opaque alpha.
    for (int i = 0; i < 64; ++i) checker[i] = ((i / 8 + i % 8) & 1) ? 0x00FF8000u : 0x000040C0u;
    testutil::BmpLayout layout;
    layout.nWidth = layout.nHeight = 8;
    // Written as an 8 by 8, 24-bit BMP inside the temporary directory, where the look's relative
    // bitmap path points.
    testutil::WriteBytes("bmp/Window.bmp", testutil::BmpFile(layout, testutil::BmpRows(8, 8, 24, checker)));
    SetDialogLook(look);
    cProbeDlg d;
    d.script = [](cProbeDlg&) { Key("Escape"); };
    d.DoModal();
    const cRect& r = d.DialogRect();
    // The bottom two rows and left three columns of the dialog: dialog-local pixel (x, y) must
    // equal checker entry (y % 8) * 8 + x % 8, so the bitmap tiles from the dialog's top-left
    // corner; for x = 2, y = 9 that is entry 10.
    for (int y : {r.h - 1, r.h - 2})
        for (int x : {0, 1, 2})
            EXPECT_EQ(d.FirstFrame()[(r.y + y) * 640 + r.x + x], 0xFF000000u | checker[(y % 8) * 8 + x % 8]) << x << "," << y;
}

// A control that counts what reaches it.
class cCountCtrl : public cControl {
public:
    // Counts OnChange and OnFocusLost so the command test can see which control a code reached;
    // kind and id go to the base, which matches codes against them.
    cCountCtrl(int nKind, int nId) : cControl(nKind, nId) {}
    int nChange = 0, nFocusLost = 0;
    void OnChange() override { ++nChange; }
    void OnFocusLost() override { ++nFocusLost; }
};

// A close or a quit of the process ends the dialog, and the windows below it (an outer dialog,
// then the main window) still get it: the game does not run on after it.
TEST_F(DialogTest, ACloseEndsTheDialogAndReachesTheWindowsBelow) {
    struct Case {
        const char* name;
        void (*inject)();
        bool bNested;
    };
    const Case cases[] = {
        {"window close", platform::InjectWindowClose, false},
        {"quit", platform::InjectQuit, false},
        {"quit in a dialog over a dialog", platform::InjectQuit, true},
    };
    for (const Case& c : cases) {
        cProbeDlg inner, outer;
        // inner.script injects the close or quit once the dialog it runs in is up.
        inner.script = [&](cProbeDlg&) { c.inject(); };
        int nInner = -1;
        // Nested: outer's script opens inner from inside outer's OnInitDialog, so inner's loop
        // takes the event and outer must still end with 0; otherwise outer runs the injecting
        // script itself.
        outer.script = c.bNested ? std::function<void(cProbeDlg&)>([&](cProbeDlg&) { nInner = inner.DoModal(); })
                                 : inner.script;
        EXPECT_EQ(outer.DoModal(), 0) << c.name;
        if (c.bNested) {
            EXPECT_EQ(nInner, 0) << c.name;
        }
        // After the dialogs end, the main window's pump still reports the event: bClose for a
        // window close, bQuit for a quit, and with a quit the pump reports the window no longer
        // alive.
        platform::cWindowEvents ev;
        const bool bAlive = platform::WindowPumpEvents(ev);
        EXPECT_EQ(ev.bClose, c.inject == platform::InjectWindowClose) << c.name;
        EXPECT_EQ(ev.bQuit, c.inject == platform::InjectQuit) << c.name;
        EXPECT_EQ(bAlive, !ev.bQuit) << c.name;
        // ev is cleared before the second pump, so a flag set here could only come from the event
        // being reported twice.
        platform::WindowPumpEvents(ev = {});
        EXPECT_FALSE(ev.bClose || ev.bQuit) << c.name << ": passed on once";
    }
}

// Start-up pumps without looking (the loading picture): a close or a quit it drains still reaches
// the main window's first pump, once.
TEST_F(DialogTest, ACloseDrainedByAStartUpPumpReachesTheNextPump) {
    // WindowPump takes the queued event without reporting it; the next WindowPumpEvents must still
    // report it, and the one after must not.
    for (void (*inject)() : {platform::InjectWindowClose, platform::InjectQuit}) {
        inject();
        platform::WindowPump();
        platform::cWindowEvents ev;
        platform::WindowPumpEvents(ev);
        EXPECT_EQ(ev.bClose, inject == platform::InjectWindowClose);
        EXPECT_EQ(ev.bQuit, inject == platform::InjectQuit);
        platform::WindowPumpEvents(ev = {});
        EXPECT_FALSE(ev.bClose || ev.bQuit) << "passed on once";
    }
}

// label, first and second share id 7: a code goes to the first registered control whose kind
// accepts it, so EN_UPDATE skips the label and stops at first without reaching second; OnCommand
// returns 1 when a control took the code and 0 otherwise.
TEST(DialogCommand, ReachesTheFirstControlWhoseKindTakesTheCode) {
    cDialog d;
    cCountCtrl label(CTRL_LABEL, 7), first(CTRL_EDIT, 7), second(CTRL_EDIT, 7), other(CTRL_EDIT, 8);
    // Attached and then registered in the same order the probe dialog uses; the registration order
    // decides which id-7 control comes first. No template or DoModal is needed, as OnCommand is
    // called directly.
    for (cCountCtrl* c : {&label, &first, &second, &other}) c->Attach(&d), d.AddCtrl(c);
    EXPECT_EQ(d.OnCommand(7, EN_UPDATE), 1);
    EXPECT_EQ(d.OnCommand(7, EN_KILLFOCUS), 1);
    EXPECT_EQ(d.OnCommand(7, BN_CLICKED), 0) << "an edit box takes no clicks";
    EXPECT_EQ(d.OnCommand(9, EN_UPDATE), 0);
    EXPECT_EQ(first.nChange, 1);
    EXPECT_EQ(first.nFocusLost, 1);
    EXPECT_EQ(label.nChange + second.nChange + other.nChange, 0);
}

// With focus in the edit box, Left and Backspace are taken by it and Escape ends the dialog; F1
// and F8, which no item uses, reach the registered controls, here the recorder.
TEST_F(DialogTest, KeysTheItemsDoNotUseGoOnToTheControls) {
    struct cKeyCtrl : cControl {
        std::vector<std::string> keys;
        void OnKey(const std::string& key, bool) override { keys.push_back(key); }
    } keys;
    cProbeDlg d;
    d.script = [&](cProbeDlg& d) {
        // The recorder is registered from the script, after OnInitDialog's own controls and
        // without Attach, and it still receives the keys.
        d.AddCtrl(&keys);
        ClickAt(d, 1005), Key("F1"), Key("Left"), Key("Backspace"), Key("F8"), Key("Escape");
    };
    d.DoModal();
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"F1", "F8"}));
}

// CheckDlgButton sets the item, and UpdateData under m_bNoWriteBack leaves nTick at 0; Escape then
// ends without a write-back, so a final 0 shows the lock held.
TEST_F(DialogTest, TheWriteBackLockKeepsTheData) {
    cProbeDlg d;
    d.nTick = 0;
    d.script = [](cProbeDlg& d) {
        d.CheckDlgButton(1004, BST_CHECKED);
        d.m_bNoWriteBack = 1;
        d.UpdateData();
        d.m_bNoWriteBack = 0;
        Key("Escape");
    };
    d.DoModal();
    EXPECT_EQ(d.nTick, 0);
}

// Both checks bind the same int; FindCtrl gives the address of the element with the id, and
// nullptr when no element has it.
TEST(FindCtrl, AMissingIdIsReportedAndGivesNone) {
    int32_t v = 0;
    std::vector<cCheckCtrl> checks{{1004, &v}, {1005, &v}};
    EXPECT_EQ(FindCtrl(checks, 1005), &checks[1]);
    EXPECT_EQ(FindCtrl(checks, 1999), nullptr);
}

// Checks the digest helper the golden pictures rely on; 56 bytes push the padding into a second
// 64-byte block, since 56 + 1 + 8 is more than 64.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(testutil::Sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string m(1000, 'a');
    EXPECT_EQ(testutil::Sha256Hex(m.data(), 56).substr(0, 8), "b35439a4");
}

}  // namespace

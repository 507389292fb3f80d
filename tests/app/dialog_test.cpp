// The in-window dialog framework driven by SDL events under the dummy video driver: the input is
// queued once the dialog is up, and the modal loop takes it as a user's.
#include <gtest/gtest.h>

#include <functional>

#include "app/framework/controls.h"
#include "app/framework/dialog.h"
#include "platform/encoding.h"
#include "platform/window.h"
#include "support/sha256.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A dialog with one of each bound control.
class cProbeDlg : public cDialog {
public:
    cDlgTemplate tpl{900, 160, 100, "Probe",
                     {{1002, CTRL_RADIO, "One", 10, 10, 60, 12, ITEM_GROUP},
                      {1003, CTRL_RADIO, "Zero", 10, 24, 60, 12, 0},
                      {1004, CTRL_CHECK, "Tick", 10, 40, 60, 12, ITEM_3STATE},
                      {1005, CTRL_EDIT, "", 80, 10, 70, 14, 0},
                      {1006, CTRL_GROUP, "Box", 76, 30, 78, 30, 0},
                      {1000, CTRL_BUTTON, "OK", 20, 70, 50, 16, ITEM_DEFAULT},
                      {1001, CTRL_BUTTON, "Cancel\r\nnow", 90, 70, 50, 22, 0}}};
    int32_t nMode = 0, nTick = 0;
    std::string strText;
    std::vector<cRadioCtrl> radios{{1002, &nMode, 1}, {1003, &nMode, 0}};
    std::vector<cCheckCtrl> checks{{1004, &nTick}};
    std::vector<cEditCtrl> edits{cEditCtrl(cEditDesc{1005, &strText, 0, 8, 1, false})};
    std::function<void(cProbeDlg&)> script;  // queues the input once the dialog is up
    int opened[2] = {-1, -1};

    cProbeDlg() { Init(&tpl); }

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

void Key(const char* name, bool bShift = false) {
    platform::InjectKey(name, true, bShift);
    platform::InjectKey(name, false, bShift);
}

void ClickAt(cDialog& d, int nId) {
    const cRect& r = d.Item(nId)->rc;
    platform::InjectMouse(r.x + 4, r.y + r.h / 2, true);
    platform::InjectMouse(r.x + 4, r.y + r.h / 2, false);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(platform::WindowOpen(platform::cWindowConfig(), err)) << err;
        cDialogLook look;
        look.strFrameBmp.clear();  // the plain background, wherever the test runs
        SetDialogLook(look);
        // The game's last frame: a gradient the dialog is drawn over.
        for (int i = 0; i < 640 * 480; ++i) frame[i] = 0xFF000000u | uint32_t((i % 640) * 0x010101 / 3);
        platform::WindowSubmitFrame(frame.data(), 640, 480);
        platform::WindowPump();
    }
    void TearDown() override { platform::WindowClose(); }
    std::vector<uint32_t> frame = std::vector<uint32_t>(640 * 480);
};

TEST(DialogUnits, ConvertAtTheDialogFontsBaseUnits) {
    EXPECT_EQ(DluToPixelX(290), 507);
    EXPECT_EQ(DluToPixelY(170), 255);
    EXPECT_EQ(DluToPixelX(100) / 2, 87);
    EXPECT_EQ(DluToPixelY(65) / 2, 48);
}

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
    for (const Case& c : cases) {
        cProbeDlg d;
        d.script = c.script;
        EXPECT_EQ(d.DoModal(), c.result) << c.name;
        EXPECT_EQ(d.opened[0], BST_UNCHECKED) << c.name;
        EXPECT_EQ(d.opened[1], BST_CHECKED) << c.name;
        EXPECT_EQ(d.nMode, c.mode) << c.name;
    }
}

TEST_F(DialogTest, ACheckBoxWritesItsThirdState) {
    cProbeDlg d;
    d.script = [](cProbeDlg&) { Key("Tab"), Key("Space"), Key("Space"), Key("Return"); };
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.nTick, BST_INDETERMINATE);
    cProbeDlg e;
    e.nTick = 1;
    e.script = [](cProbeDlg& d) { ClickAt(d, 1004), ClickAt(d, 1004), Key("Return"); };
    EXPECT_EQ(e.DoModal(), IDOK);
    EXPECT_EQ(e.nTick, BST_UNCHECKED) << "1 -> 2 -> 0";
}

TEST_F(DialogTest, ClicksAreMappedThroughTheZoom) {
    platform::WindowSetZoom(2);
    cProbeDlg d;
    d.script = [](cProbeDlg& d) { ClickAt(d, 1002), ClickAt(d, 1000); };
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.nMode, 1);
}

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
             ClickAt(d, 1005), platform::InjectComposition(U8(u8"あ")), Key("Return"), platform::InjectText(U8(u8"あ")),
                 Key("Return");
         },
         platform::Utf8ToCp932(U8(u8"あ"))},
        {"characters without a CP932 form are dropped", [](cProbeDlg& d) { ClickAt(d, 1005), platform::InjectText(U8(u8"a\U0001F600b")), Key("Return"); }, "ab"},
    };
    for (const Case& c : cases) {
        cProbeDlg d;
        d.script = c.script;
        EXPECT_EQ(d.DoModal(), IDOK) << c.name;
        EXPECT_EQ(d.strText, c.text) << c.name;
    }
}

TEST_F(DialogTest, TheDialogIsDrawnOverTheFrozenFrameWhichComesBack) {
    cProbeDlg d;
    d.script = [](cProbeDlg&) { Key("Escape"); };
    EXPECT_EQ(d.DoModal(), 0);
    const cRect& r = d.DialogRect();
    EXPECT_EQ(r.x, 320 - DluToPixelX(160) / 2);
    ASSERT_EQ(d.FirstFrame().size(), frame.size());
    EXPECT_EQ(d.FirstFrame()[5 * 640 + 5], frame[5 * 640 + 5]);
    EXPECT_NE(d.FirstFrame()[(r.y + r.h / 2) * 640 + r.x + r.w / 2], frame[(r.y + r.h / 2) * 640 + r.x + r.w / 2]);
    std::vector<uint32_t> after;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::WindowLastFrame(after, w, h));
    EXPECT_EQ(after, frame);
    EXPECT_EQ(testutil::Sha256Hex(d.FirstFrame()), "de272644fe13022fdae17be9627831d53c85db41425aa55c3248ba302ca4a0f0");
}

TEST(FindCtrl, AMissingIdIsReportedAndGivesNone) {
    int32_t v = 0;
    std::vector<cCheckCtrl> checks{{1004, &v}, {1005, &v}};
    EXPECT_EQ(FindCtrl(checks, 1005), &checks[1]);
    EXPECT_EQ(FindCtrl(checks, 1999), nullptr);
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(testutil::Sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string m(1000, 'a');
    EXPECT_EQ(testutil::Sha256Hex(m.data(), 56).substr(0, 8), "b35439a4");
}

}  // namespace

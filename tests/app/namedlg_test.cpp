// The ranking-name dialog driven by SDL events under the dummy video driver.
#include <gtest/gtest.h>

#include <functional>

#include "app/namedlg.h"
#include "core/services.h"
#include "gamedata/usersettings.h"
#include "platform/encoding.h"
#include "platform/window.h"
#include "support/sha256.h"
#include "support/testutil.h"
#include "app/dialog_fixture.h"

namespace {

using dlgtest::Key;
using testutil::U8;

// Runs the script from OnInitDialog, after the base setup, so queued input only arrives once the
// dialog's controls exist. It also keeps the label's text for the checks.
class cProbeName : public cNameDlg {
public:
    using cNameDlg::cNameDlg;
    std::function<void()> script;  // queues the input once the dialog is up
    std::string label;
    void OnInitDialog() override {
        cNameDlg::OnInitDialog();
        label = GetDlgItemString(IDC_LABEL);
        if (script) script();
    }
};

class NameDlgTest : public dlgtest::WindowDialogTest {
protected:
    void TearDown() override {
        g_bEnglish = 0;
        WindowDialogTest::TearDown();
    }
};

TEST_F(NameDlgTest, TypingFillsThreeCharactersAndOkWritesThem) {
    struct Case {
        const char* name;
        std::string start;
        std::function<void()> script;
        int result;
        std::string name_after;
    };
    const std::string aiu = platform::Utf8ToCp932(U8(u8"あいう"));
    // A result of 0 means the dialog was closed by Escape or by the window's close button, and the
    // bound name is left as it was. On IDOK the name holds at most three characters in CP932:
    // typing four keeps three, and a bound "abcd" is written back as "abc".
    const Case cases[] = {
        {"a fourth character is refused", "aaa", [] { platform::InjectText(U8(u8"あいうえ")), Key("Return"); }, IDOK, aiu},
        {"Escape keeps the name", "aaa", [] { platform::InjectText("xy"), Key("Escape"); }, 0, "aaa"},
        {"closing the window keeps the name", "aaa", [] { platform::InjectText("xy"), platform::InjectWindowClose(); }, 0, "aaa"},
        {"a long bound name is shown cut", "abcd", [] { Key("Return"); }, IDOK, "abc"},
        {"Backspace, then one more", "aaa", [] { Key("End"), Key("Backspace"), platform::InjectText("z"), Key("Return"); }, IDOK, "aaz"},
        {"a composition is committed before Enter counts",
         "",
         [] {
             // The first Return goes to the pending composition, so only the injected text and the
             // second Return finish the dialog.
             platform::InjectComposition(U8(u8"か")), Key("Return"), platform::InjectText(U8(u8"か")), Key("Return");
         },
         IDOK,
         platform::Utf8ToCp932(U8(u8"か"))},
    };
    // Each case gets a new dialog bound to a fresh copy of its starting name.
    for (const Case& c : cases) {
        std::string name = c.start;
        cProbeName d(&name);
        d.script = c.script;
        EXPECT_EQ(d.DoModal(), c.result) << c.name;
        EXPECT_EQ(name, c.name_after) << c.name;
    }
}

// The label is checked after conversion from CP932. An x of 320 - 87 puts the dialog's left edge
// 87 pixels left of the window's centre.
TEST_F(NameDlgTest, TheLabelAndTheFirstFrameByLanguage) {
    std::string name = "abc";
    cProbeName ja(&name);
    ja.script = [] { Key("Escape"); };
    ja.DoModal();
    EXPECT_EQ(platform::Cp932ToUtf8(ja.label), U8(u8"登録名(3文字まで)"));
    EXPECT_EQ(ja.DialogRect().x, 320 - 87);
    EXPECT_EQ(testutil::Sha256Hex(ja.FirstFrame()), "7e6363e09b52fc8dd67e1ab4dc78da4cbf29fbedba23711a30d10ea028005bd3");

    g_bEnglish = 1;
    cProbeName en(&name);
    en.script = [] { Key("Escape"); };
    en.DoModal();
    // In English the label is padded with five leading spaces.
    EXPECT_EQ(en.label, "     Name");
    EXPECT_EQ(testutil::Sha256Hex(en.FirstFrame()), "f7fce084a0ed80ff085666587a4e213cc1b42e72c9c9960996ef7f23bab8990a");
}

TEST_F(NameDlgTest, WithoutANameTheDialogChangesNothing) {
    // Without a bound name, the dialog still runs and returns IDOK; there is just nothing to write
    // to.
    cProbeName d(nullptr);
    d.script = [] { platform::InjectText("abc"), Key("Return"); };
    EXPECT_EQ(d.DoModal(), IDOK);
}

// The binding follows the global title choice: 5 binds the options' ranking name, and 0 binds
// nothing. The global is restored afterwards so other tests see it unchanged.
TEST(NameDlgBinding, TheOptionsScreenBindsTheOptionsName) {
    int32_t saved = g_AppState.m_nTitleChoice;
    g_AppState.m_nTitleChoice = 5;
    EXPECT_EQ(NameDlgBinding(), &g_UserOption.m_strRankName);
    g_AppState.m_nTitleChoice = 0;
    EXPECT_EQ(NameDlgBinding(), nullptr) << "no stage screen runs";
    g_AppState.m_nTitleChoice = saved;
}

}  // namespace

/*
 * Builds the dialog that offers to save a play as a cleared replay, as a not-cleared one, or not
 * at all. MakeReplaySaveNames derives both full file names from the stage path and a folder-free
 * copy of each for display. The constructor fills the template with Japanese defaults.
 * OnInitDialog attaches the controls, makes the names and rewrites the caption and texts in the
 * chosen language. OnCommand then writes a full name into the caller's string, or leaves it
 * untouched on cancel.
 */
#include "app/replaysavedlg.h"

#include "core/fileutil.h"
#include "core/format.h"
#include "gamedata/replay.h"
#include "platform/window.h"

namespace {

constexpr int DLG_W = 290, DLG_H = 170;
constexpr int IDC_PICTURE = 1075;

struct cTexts {
    const char *capPrev, *capThis, *askPrev, *askThis, *cleared, *notCleared, *cancel;
};
// The cleared and not-cleared texts each carry one %s, which OnInitDialog fills with the shown
// file name.
const cTexts JAPANESE = {"1つ前のプレイを保存",
                         "今回のプレイを保存",
                         "1つ前のプレイを保存しますか？",
                         "今回のプレイを保存しますか？",
                         "ステージクリアしたリプレイデータとして保存\nファイル名： %s",
                         "ステージクリアしていないリプレイデータとして保存\nファイル名： %s",
                         "キャンセル"};
const cTexts ENGLISH = {"Save the Previous Play",
                        "Save the Current Play",
                        "Save the previous play?",
                        "Save the current play?",
                        "Save as cleared replay (passed replay)\nFile name: %s",
                        "Save as not cleared replay (not passed replay)\nFile name: %s",
                        "Cancel"};

}  // namespace

cReplaySaveNames MakeReplaySaveNames(const std::string& stagePath) {
    cReplaySaveNames n;
    // Flag 1 gives the cleared name and 0 the plain one; both keep their folder because they are
    // what gets saved.
    MakeReplayFileName(n.strCleared, stagePath, 1);
    MakeReplayFileName(n.strPlain, stagePath, 0);
    // The shown copies lose their folder, so the buttons list only the file name.
    n.strClearedShown = n.strCleared;
    StripDirectory(n.strClearedShown);
    n.strPlainShown = n.strPlain;
    StripDirectory(n.strPlainShown);
    return n;
}

cReplaySaveDlg::cReplaySaveDlg(std::string& result, const std::string& stagePath, bool bPrevious, bool bEnglish)
    : m_Tpl{IDD,
            DLG_W,
            DLG_H,
            "リプレイの保存",
            {{IDC_PICTURE, CTRL_PICTURE, "", 7, 7, 20, 21, 0},
             {IDC_CLEARED, CTRL_BUTTON, "", 15, 40, 260, 36, 0},
             {IDC_NOT_CLEARED, CTRL_BUTTON, "", 15, 85, 260, 36, 0},
             {IDC_CANCEL, CTRL_BUTTON, "キャンセル", 15, 130, 260, 24, 0},
             {IDC_QUESTION, CTRL_LABEL, "今回のプレイを保存しますか？", 20, 20, 243, 8, 0}}},
      m_strResult(result),
      m_strStagePath(stagePath),
      m_bPrevious(bPrevious),
      m_bEnglish(bEnglish) {
    Init(&m_Tpl);
}

void cReplaySaveDlg::OnInitDialog() {
    cDialog::OnInitDialog();
    for (cControl& c : m_vStatic) c.Attach(this), AddCtrl(&c);
    for (cControl& c : m_vButton) c.Attach(this), AddCtrl(&c);
    // The names are made when the dialog opens, not when it is built, so Names() stays empty until
    // then.
    m_Names = MakeReplaySaveNames(m_strStagePath);
    const cTexts& t = m_bEnglish ? ENGLISH : JAPANESE;
    m_Tpl.strCaption = m_bPrevious ? t.capPrev : t.capThis;
    const struct {
        int nId;
        std::string text;
    } texts[] = {{IDC_QUESTION, m_bPrevious ? t.askPrev : t.askThis},
                 {IDC_CLEARED, FormatS(t.cleared, m_Names.strClearedShown.c_str())},
                 {IDC_NOT_CLEARED, FormatS(t.notCleared, m_Names.strPlainShown.c_str())},
                 {IDC_CANCEL, t.cancel}};
    for (const auto& x : texts) {
        // The question is looked up among the labels and the rest among the buttons. A control
        // that is not found keeps its template text.
        cControl* c = x.nId == IDC_QUESTION ? FindCtrl(m_vStatic, x.nId) : FindCtrl(m_vButton, x.nId);
        if (c) c->SetItemText(x.text);
    }
    // The cursor goes on the main button.
    if (const cDlgItem* it = Item(IDC_CLEARED)) platform::WindowWarpMouse(it->rc.x + it->rc.w / 2, it->rc.y + it->rc.h / 2);
    m_bInitDone = 1;
}

int cReplaySaveDlg::OnCommand(int nId, int nCode) {
    switch (nId) {
    // Cancel ends with 0 and does not touch m_strResult.
    case IDC_CANCEL: End(0); return 1;
    case IDC_NOT_CLEARED:
    case IDC_CLEARED:
        UpdateData();
        // The result gets the full name with its folder, not the shown one.
        m_strResult = nId == IDC_CLEARED ? m_Names.strCleared : m_Names.strPlain;
        End(IDOK);
        return 1;
    default: return cDialog::OnCommand(nId, nCode);
    }
}

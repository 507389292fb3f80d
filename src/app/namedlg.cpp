#include "app/namedlg.h"

#include "core/services.h"
#include "platform/window.h"
#include "gamedata/usersettings.h"
#include "stage/stagescene.h"

namespace {

const cDlgTemplate NAME_DLG = {cNameDlg::IDD,
                               110,
                               65,
                               "",
                               {{cNameDlg::IDC_PICTURE, CTRL_PICTURE, "", 7, 7, 20, 21, 0},
                                {cNameDlg::IDC_EDIT, CTRL_EDIT, "", 75, 12, 24, 14, 0},
                                {cNameDlg::IDC_OK, CTRL_BUTTON, "OK", 30, 35, 50, 18, ITEM_DEFAULT},
                                {cNameDlg::IDC_LABEL, CTRL_LABEL, "登録名(3文字まで)", 15, 15, 56, 16, 0}}};

// Three characters: a total of 4, lines of 3, one line, counted in characters.
constexpr int32_t TITLE_CHOICE_OPTIONS = 5;  // the title's options entry
constexpr int NAME_MAX_TEXT = 4, NAME_MAX_LINE = 3, NAME_MAX_LINES = 1;

}  // namespace

// The options' registered name when the options screen asks, else the stage screen's new ranking
// entry; none without either.
std::string* NameDlgBinding() {
    if (g_AppState.m_nTitleChoice == TITLE_CHOICE_OPTIONS) return &g_UserOption.m_strRankName;
    if (cStageScene* p = StageScene()) return &p->m_strRankName;
    return nullptr;
}

cNameDlg::cNameDlg(std::string* pName) {
    Init(&NAME_DLG);
    // Centred as a dialog of 100 x 65 units.
    SetPlacementSize(100, 65);
    if (pName) m_vEdit.emplace_back(cEditDesc{IDC_EDIT, pName, NAME_MAX_TEXT, NAME_MAX_LINE, NAME_MAX_LINES, true});
}

void cNameDlg::OnInitDialog() {
    cDialog::OnInitDialog();
    for (cEditCtrl& e : m_vEdit) {
        e.Init(this);
        AddCtrl(&e);
        SetFocusItem(IDC_EDIT);
        SetEditSel(IDC_EDIT, 0, -1);
    }
    if (g_bEnglish) SetDlgItemString(IDC_LABEL, "     Name");
    // The cursor goes to the dialog's centre, which is the picture's, 20 pixels lower: on OK.
    platform::WindowWarpMouse(cCanvas::WIDTH / 2, cCanvas::HEIGHT / 2 + 20);
    m_bInitDone = 1;
}

int cNameDlg::OnCommand(int nId, int nCode) {
    if (nId == IDC_OK) {
        UpdateData();
        End(IDOK);
        return 1;
    }
    if (nId == IDC_CANCEL) {
        End(0);
        return 1;
    }
    return cDialog::OnCommand(nId, nCode);
}

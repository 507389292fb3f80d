/*
 * Builds and runs the file chooser for the three modes. FileDlgMode turns a row of MODES into a
 * folder, a filter, a title and a save flag, and the constructor lays out the template from these.
 * OnInitDialog fills the list, and OnCommand copies list picks into the name field. OK and
 * double-clicks go to Choose, which checks the name through CheckFileChoice and writes the path
 * into the caller's string before ending. Cancel and closing the window leave that string empty.
 */
#include "app/filedlg.h"

#include "core/fileutil.h"
#include "core/format.h"
#include "core/log.h"
#include "gamedata/replay.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

constexpr int DLG_W = 290, DLG_H = 200;

struct cModeRow {
    const char* folder;
    const char* ext;  // null: the replay extension of the current version
    const char *titleJ, *titleE;
    bool bSave;
};
// Indexed by mode number. The third row's null extension makes FileDlgMode use ReplayExtension(),
// so both the save filter and the default save extension follow the current version.
const cModeRow MODES[] = {
    {"data\\stgm\\", "stgm_*", "ステージファイルの読み込み", "load stage file", false},
    {"user_data\\rplm\\", "rplm_*", "リプレイファイルの読み込み", "load replay file", false},
    {"user_data\\rplm\\", nullptr, "リプレイファイルの保存", "save replay file", true},
};

bool HasSeparator(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
        if (IsPathSeparatorAt(s, i)) return true;
    return false;
}

}  // namespace

cFileDlgMode FileDlgMode(int nMode, bool bEnglish) {
    // Any mode outside 0 to 2, negative ones included, falls back to the stage row.
    const cModeRow& r = MODES[nMode >= 0 && nMode < 3 ? nMode : 0];
    return cFileDlgMode{r.folder, r.ext ? r.ext : ReplayExtension(), bEnglish ? r.titleE : r.titleJ, r.bSave};
}

std::vector<std::string> ListChooserFiles(const cFileDlgMode& m) {
    std::vector<std::string> paths, names;
    ListFiles(paths, m.strFolder.c_str(), m.strExt.c_str());  // sorted by name
    for (std::string& s : paths) {
        // Directories that match the filter are dropped, and the other entries lose their folder
        // part.
        if (platform::IsDirectory(s)) continue;  // the chooser does not change folders
        StripDirectory(s);
        names.push_back(s);
    }
    return names;
}

eFileChoice CheckFileChoice(const cFileDlgMode& m, const std::string& name, std::string& path) {
    path.clear();
    if (name.empty()) return eFileChoice::Empty;
    // This is checked before any path is built, so a name cannot point outside the mode's folder.
    if (HasSeparator(name) || name == "." || name == "..") return eFileChoice::BadName;
    std::string ext;
    std::string file = name;
    // Only a save gets a default extension. In mode 2, "run1" becomes "user_data\rplm\run1." plus
    // the replay extension, while "run1.x" stays as typed.
    if (m.bSave && (!GetExtension(ext, file) || ext.empty())) file += "." + m.strExt;
    path = m.strFolder + file;
    // Opening requires the file to exist. Saving treats an existing file as a question to the user
    // rather than a refusal.
    if (!m.bSave) return FileExists(path) ? eFileChoice::Accept : eFileChoice::Missing;
    return FileExists(path) ? eFileChoice::AskOverwrite : eFileChoice::Accept;
}

cFileDlg::cFileDlg(std::string& result, int nMode, bool bEnglish)
    : m_Tpl{IDD, DLG_W, DLG_H, "ファイルの選択", {}}, m_strResult(result), m_Mode(FileDlgMode(nMode, bEnglish)), m_bEnglish(bEnglish) {
    // The caption passed to the template initialiser is replaced here by the mode's title.
    m_Tpl.strCaption = m_Mode.strTitle;
    const char* ok = m_Mode.bSave ? (bEnglish ? "Save" : "保存") : (bEnglish ? "Open" : "開く");
    m_Tpl.items = {
        {IDC_FOLDER, CTRL_LABEL, m_Mode.strFolder + "*." + m_Mode.strExt, 10, 6, 270, 10, 0},
        {IDC_LIST, CTRL_LIST, "", 10, 20, 270, 120, 0},
        {IDC_NAME_LABEL, CTRL_LABEL, bEnglish ? "File name:" : "ファイル名：", 10, 150, 50, 10, 0},
        {IDC_NAME, CTRL_EDIT, "", 60, 148, 220, 14, 0},
        {IDOK, CTRL_BUTTON, ok, 120, 172, 75, 18, ITEM_DEFAULT},
        {IDCANCEL, CTRL_BUTTON, bEnglish ? "Cancel" : "キャンセル", 205, 172, 75, 18, 0},
    };
    Init(&m_Tpl);
}

void cFileDlg::OnInitDialog() {
    cDialog::OnInitDialog();
    m_vFiles = ListChooserFiles(m_Mode);
    SetListLines(IDC_LIST, m_vFiles);
    std::string name;
    // Only a save shows the proposed name, without its folder. Opening starts with an empty field,
    // and the field is fully selected so typing replaces it.
    if (m_Mode.bSave) {
        name = m_strResult;
        StripDirectory(name);
    }
    SetDlgItemString(IDC_NAME, name);
    SetFocusItem(IDC_NAME);
    SetEditSel(IDC_NAME, 0, -1);
    m_bInitDone = 1;
}

void cFileDlg::Choose() {
    std::string path;
    const std::string name = GetDlgItemString(IDC_NAME);
    const eFileChoice c = CheckFileChoice(m_Mode, name, path);
    switch (c) {
    // An empty name leaves the dialog open without any message.
    case eFileChoice::Empty: return;
    case eFileChoice::BadName:
        MesBox(FormatS(m_bEnglish ? "%s\nThe file name is not valid." : "%s\nファイル名が正しくありません。", name.c_str()),
               m_Mode.strTitle, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    case eFileChoice::Missing:
        MesBox(FormatS(m_bEnglish ? "%s\nThe file was not found." : "%s\nファイルが見つかりません。", name.c_str()),
               m_Mode.strTitle, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    case eFileChoice::AskOverwrite: {
        std::string shown = path;
        StripDirectory(shown);
        const int r = MesBox(FormatS(m_bEnglish ? "%s already exists.\nDo you want to replace it?"
                                                : "%s は既に存在します。\n上書きしますか？",
                                     shown.c_str()),
                             m_Mode.strTitle, platform::MB_YESNO | platform::MB_ICONWARNING);
        // Any answer but yes returns to the dialog and leaves the result untouched.
        if (r != platform::IDYES) return;
        break;
    }
    case eFileChoice::Accept: break;
    }
    m_strResult = path;
    End(IDOK);
}

int cFileDlg::OnCommand(int nId, int nCode) {
    if (nId == IDC_LIST && (nCode == LBN_SELCHANGE || nCode == LBN_DBLCLK)) {
        const int sel = GetListSel(IDC_LIST);
        // A selection index outside the list leaves the name field as it is. A double-click still
        // goes on to Choose with whatever the field holds.
        if (sel >= 0 && sel < int(m_vFiles.size())) SetDlgItemString(IDC_NAME, m_vFiles[size_t(sel)]);
        if (nCode == LBN_DBLCLK) Choose();
        return 1;
    }
    switch (nId) {
    case IDOK: Choose(); return 1;
    case IDCANCEL:
        m_strResult.clear();
        End(0);
        return 1;
    default: return cDialog::OnCommand(nId, nCode);
    }
}

int cFileDlg::WndProc(int msg, int wParam, intptr_t lParam) {
    // Closing the window clears the result before the base handling, so the caller sees it as a
    // cancel.
    if (msg == DM_CLOSE) m_strResult.clear();
    return cDialog::WndProc(msg, wParam, lParam);
}

// The file dialog: picks a stage file to play (mode 0), a replay to play back (mode 1) or a
// name to save a replay under (mode 2) from one folder, in the window. The folder's files that
// match the mode's filter are listed sorted; a name field takes the choice. Opening needs an
// existing file; saving accepts a new name and asks before an existing file is overwritten.
#pragma once
#include <string>
#include <vector>

#include "app/framework/dialog.h"

enum : int { FILEDLG_STAGE = 0, FILEDLG_REPLAY_LOAD = 1, FILEDLG_REPLAY_SAVE = 2 };

struct cFileDlgMode {
    std::string strFolder;  // "data\stgm\" (with its separator)
    std::string strExt;     // the filter is "*." + this; the default extension of a saved name
    std::string strTitle;
    bool bSave = false;
};
// The mode's folder, filter and title in the language given; mode 2 lists replays of the
// current data version only. An unknown mode is taken as 0.
cFileDlgMode FileDlgMode(int nMode, bool bEnglish);
// The names (without folder) of the folder's files that match the filter, sorted.
std::vector<std::string> ListChooserFiles(const cFileDlgMode& m);

enum class eFileChoice {
    Accept,         // path is the file
    Empty,          // no name: nothing happens
    BadName,        // a name with a folder in it
    Missing,        // opening a file that is not there
    AskOverwrite,   // saving over an existing file: ask first
};
// A name from the name field as a path of the mode's folder (a saved name without an extension
// gets the mode's), and what to do with it.
eFileChoice CheckFileChoice(const cFileDlgMode& m, const std::string& name, std::string& path);

class cFileDlg : public cDialog {
public:
    enum : int { IDD = 104, IDC_LIST = 1101, IDC_NAME = 1102, IDC_NAME_LABEL = 1103, IDC_FOLDER = 1104 };

    // result: in mode 2 it carries the proposed name in (its folder is dropped); afterwards the
    // chosen path, or "" when cancelled.
    cFileDlg(std::string& result, int nMode, bool bEnglish);
    static constexpr const char* WHAT = "the file dialog";
    const char* What() const override { return WHAT; }
    void OnInitDialog() override;
    int OnCommand(int nId, int nCode) override;
    int WndProc(int msg, int wParam, intptr_t lParam) override;  // closing cancels too

private:
    void Choose();

    cDlgTemplate m_Tpl;
    std::string& m_strResult;
    cFileDlgMode m_Mode;
    bool m_bEnglish;
    std::vector<std::string> m_vFiles;
};

/*
 * Answers the game's questions with modal dialogs in the window; each returns 1 when the dialog
 * ends with IDOK and 0 otherwise, passing results back through the string or record given.
 */
#include "app/windowdialoghost.h"

#include "app/bootdlg.h"
#include "app/filedlg.h"
#include "app/namedlg.h"
#include "app/replaysavedlg.h"
#include "core/log.h"
#include "core/services.h"
#include "gamedata/replay.h"
#include "gamedata/systemdata.h"
#include "platform/window.h"
#include "stagedata/stage.h"

int cWindowDialogHost::Name(std::string& sName) {
    cNameDlg dlg(&sName);
    return dlg.DoModal() == IDOK ? 1 : 0;
}

int cWindowDialogHost::ReplaySave(const cReplayData& play, std::string& sPath) {
    cReplaySaveDlg dlg(sPath, g_Stage.m_strPath, &play == &g_ReplayPrev, g_bEnglish != 0);
    // A dialog accepted with an empty path still counts as no save.
    return dlg.DoModal() == IDOK && !sPath.empty() ? 1 : 0;
}

int cWindowDialogHost::File(int nMode, std::string& sPath) {
    cFileDlg dlg(sPath, nMode, g_bEnglish != 0);
    const int r = dlg.DoModal() == IDOK ? 1 : 0;
    if (!r) sPath.clear();
    return r;
}

int cWindowDialogHost::Boot(cBootData& boot) {
    // Boot can run before the game's window exists: it then opens a window just for the dialog,
    // closes it afterwards, and returns 0 when that window cannot open.
    const bool bOwnWindow = !platform::WindowIsOpen();
    if (bOwnWindow) {
        platform::cWindowConfig wc;
        wc.strTitle = g_SystemData.m_strTitle;
        std::string err;
        if (!platform::WindowOpen(wc, err)) {
            ReportLogF("Window Err %s", err.c_str());
            return 0;
        }
    }
    cBootDlg dlg(boot, g_SystemData.m_strTitle, g_bEnglish != 0);
    const int r = dlg.DoModal() == IDOK ? 1 : 0;
    if (bOwnWindow) platform::WindowClose();
    return r;
}

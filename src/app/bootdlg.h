// The start-up settings dialog: the renderer (Direct3D or DirectDraw) and whether to ask again,
// bound to a boot record. Start-up saves the record when the game is started.
#pragma once
#include <string>
#include <vector>

#include "app/framework/controls.h"
#include "app/framework/dialog.h"
#include "gamedata/bootdata.h"

class cBootDlg : public cDialog {
public:
    enum : int {
        IDD = 103, IDC_START = 1000, IDC_CANCEL = 1001, IDC_DIRECT3D = 1002, IDC_DIRECTDRAW = 1003,
        IDC_NO_DIALOG = 1004, IDC_NOTE = 1005, IDC_GROUP = 1006,
    };

    // caption: the game's title (CP932).
    cBootDlg(cBootData& boot, const std::string& caption, bool bEnglish);
    const char* What() const override { return "the start-up dialog"; }
    void OnInitDialog() override;
    int OnCommand(int nId, int nCode) override;

private:
    cDlgTemplate m_Tpl;
    bool m_bEnglish;
    std::vector<cCheckCtrl> m_vCheck;
    std::vector<cRadioCtrl> m_vRadio;
    std::vector<cControl> m_vStatic{cControl(CTRL_LABEL, IDC_NOTE), cControl(CTRL_LABEL)};
};

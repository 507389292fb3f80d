// The replay-save dialog: saves the play as a cleared replay, as a not-cleared one, or not at
// all. Both offered names are made when it opens and shown without their folder.
#pragma once
#include <string>
#include <vector>

#include "app/framework/controls.h"
#include "app/framework/dialog.h"

// The two names a play of stagePath is offered under, each with its folder and as shown. All
// empty for a stage without a file path, so nothing is saved.
struct cReplaySaveNames {
    std::string strCleared, strClearedShown;  // "..._CLEAR_.rplm_NNN"
    std::string strPlain, strPlainShown;
};
cReplaySaveNames MakeReplaySaveNames(const std::string& stagePath);

class cReplaySaveDlg : public cDialog {
public:
    enum : int { IDD = 105, IDC_CLEARED = 1011, IDC_NOT_CLEARED = 1002, IDC_CANCEL = 1001, IDC_QUESTION = 1012 };

    // result receives the chosen name with its folder and is left alone on cancel; bPrevious:
    // the play before this one is saved (else this one).
    cReplaySaveDlg(std::string& result, const std::string& stagePath, bool bPrevious, bool bEnglish);
    static constexpr const char* WHAT = "the replay-save dialog";
    const char* What() const override { return WHAT; }
    void OnInitDialog() override;
    int OnCommand(int nId, int nCode) override;

    const cReplaySaveNames& Names() const { return m_Names; }

private:
    cDlgTemplate m_Tpl;
    std::string& m_strResult;
    std::string m_strStagePath;
    bool m_bPrevious, m_bEnglish;
    cReplaySaveNames m_Names;
    std::vector<cControl> m_vStatic{cControl(CTRL_LABEL, IDC_QUESTION), cControl(CTRL_LABEL), cControl(CTRL_LABEL)};
    std::vector<cControl> m_vButton{cControl(CTRL_BUTTON, IDC_CLEARED), cControl(CTRL_BUTTON, IDC_NOT_CLEARED),
                                    cControl(CTRL_BUTTON, IDC_CANCEL)};
};

// The ranking-name dialog (102): one edit box of three characters and OK. The name is written
// back only on OK; closing or Escape leaves it as it was.
#pragma once
#include <string>
#include <vector>

#include "app/framework/controls.h"
#include "app/framework/dialog.h"

// The name the dialog edits: the options' ranking name when the options screen asks (title
// choice 5), else the running stage's new ranking entry, else none.
std::string* NameDlgBinding();

class cNameDlg : public cDialog {
public:
    // pName: the string to edit; none: the dialog shows and changes nothing.
    explicit cNameDlg(std::string* pName = NameDlgBinding());
    const char* What() const override { return "the name dialog"; }
    void OnInitDialog() override;
    int OnCommand(int nId, int nCode) override;

    enum : int { IDD = 102, IDC_OK = 1000, IDC_CANCEL = 1001, IDC_EDIT = 1003, IDC_LABEL = 1007, IDC_PICTURE = 1075 };

private:
    std::vector<cEditCtrl> m_vEdit;  // the edit box when a name is bound
};

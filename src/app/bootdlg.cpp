/*
 * Builds the start-up dialog from a template held in the object and binds its radio pair and check
 * box straight to the boot record's draw mode and no-dialog fields. OnInitDialog attaches the
 * controls, copies the record into them, swaps the labels to English when asked and puts the mouse
 * on the start button. OnCommand copies the controls back into the record only when Start is
 * pressed, so Cancel leaves the record as it was.
 */
#include "app/bootdlg.h"

#include "platform/window.h"

namespace {

constexpr int DLG_W = 222, DLG_H = 171;
constexpr int IDC_PICTURE = 1075;

}  // namespace

cBootDlg::cBootDlg(cBootData& boot, const std::string& caption, bool bEnglish)
    : m_Tpl{IDD,
            DLG_W,
            DLG_H,
            caption.empty() ? std::string(" ") : caption,
            {{IDC_PICTURE, CTRL_PICTURE, "", 7, 7, 20, 21, 0},
             {IDC_START, CTRL_BUTTON, "ゲーム開始", 80, 105, 50, 25, ITEM_DEFAULT},
             {IDC_CANCEL, CTRL_BUTTON, "ゲーム中止", 80, 140, 50, 18, 0},
             {IDC_GROUP, CTRL_GROUP, "描画モード", 15, 15, 190, 55, 0},
             {IDC_DIRECT3D, CTRL_RADIO, "Direct3D", 20, 30, 42, 10, ITEM_GROUP},
             {IDC_DIRECTDRAW, CTRL_RADIO, "DirectDraw", 80, 30, 45, 10, 0},
             {IDC_NOTE, CTRL_LABEL, "詳細な設定は環境設定ファイル「System.ini」で行って下さい。", 20, 50, 177, 12, 0},
             {IDC_NO_DIALOG, CTRL_CHECK, "次回からこのダイアログを表示しない", 50, 85, 120, 10, 0}}},
      m_bEnglish(bEnglish),
      m_vCheck{cCheckCtrl(IDC_NO_DIALOG, &boot.m_bNoDialog)},
      m_vRadio{cRadioCtrl(IDC_DIRECT3D, &boot.m_nDrawMode, 1), cRadioCtrl(IDC_DIRECTDRAW, &boot.m_nDrawMode, 0)} {
    Init(&m_Tpl);
}

void cBootDlg::OnInitDialog() {
    cDialog::OnInitDialog();
    // Both radios write the one field m_nDrawMode, Direct3D as 1 and DirectDraw as 0; every
    // control is attached and added before DataToCtrls, which is what lets the record's values
    // reach them.
    for (cRadioCtrl& c : m_vRadio) c.Attach(this), AddCtrl(&c);
    for (cCheckCtrl& c : m_vCheck) c.Attach(this), AddCtrl(&c);
    for (cControl& c : m_vStatic) c.Attach(this), AddCtrl(&c);
    DataToCtrls();
    // The template keeps the Japanese labels; the English ones overwrite them after the data is
    // shown, and only on controls that FindCtrl finds.
    if (m_bEnglish) {
        SetDlgItemString(IDC_GROUP, "Drawing mode");
        SetDlgItemString(IDC_START, "Start");
        SetDlgItemString(IDC_CANCEL, "Cancel");
        if (cControl* c = FindCtrl(m_vStatic, IDC_NOTE)) c->SetItemText("Configure the detail settings at \"System.ini\".");
        if (cCheckCtrl* c = FindCtrl(m_vCheck, IDC_NO_DIALOG)) c->SetItemText("Do not ask this dialog again");
    }
    // The cursor goes on the start button.
    if (const cDlgItem* it = Item(IDC_START)) platform::WindowWarpMouse(it->rc.x + it->rc.w / 2, it->rc.y + it->rc.h / 2);
    m_bInitDone = 1;
}

int cBootDlg::OnCommand(int nId, int nCode) {
    switch (nId) {
    case IDC_START:
        UpdateData();
        End(IDOK);
        return 1;
    case IDC_CANCEL: End(0); return 1;
    default: return cDialog::OnCommand(nId, nCode);
    }
}

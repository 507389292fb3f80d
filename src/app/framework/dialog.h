// In-window modal dialogs. A dialog is a template of items (labels, buttons, edit boxes, check
// boxes, radio buttons, group boxes, a list) placed in dialog units, run on the window thread over
// the last frame the game showed, and painted on a 640 x 480 canvas that the window scales like the
// game. Controls (controls.h) attach to the items by id and move values between the items and the
// program's data.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/framework/canvas.h"

class cControl;

// Item kinds; a control attached to an item has the same kind.
enum eCtrlKind : int {
    CTRL_LABEL = 0,
    CTRL_BUTTON = 1,
    CTRL_EDIT = 3,
    CTRL_CHECK = 5,
    CTRL_RADIO = 6,
    CTRL_GROUP = 12,  // a group box: a frame with a caption
    CTRL_LIST = 13,   // a list of lines, one selected
    CTRL_PICTURE = 14,  // a place kept empty (an icon)
};

// Item styles.
enum : unsigned {
    ITEM_DEFAULT = 1u << 0,    // the default push button: Enter presses it
    ITEM_GROUP = 1u << 1,      // starts a group of radio buttons
    ITEM_3STATE = 1u << 2,     // a check box that goes unchecked, checked, indeterminate
    ITEM_CENTRE = 1u << 3,     // label text centred
    ITEM_DISABLED = 1u << 4,
    ITEM_NOTAB = 1u << 5,      // Tab passes over it
};

// Notification codes carried with an item's id to cDialog::OnCommand.
enum : int {
    BN_CLICKED = 0,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    EN_KILLFOCUS = 0x200,
    EN_UPDATE = 0x400,
};

// Results and the ids of the usual buttons.
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Check states.
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

struct cDlgItemDef {
    int nId = 0;
    int nKind = CTRL_LABEL;
    std::string text;     // CP932
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    unsigned nStyle = 0;
};

struct cDlgTemplate {
    int nResourceId = 0;
    int w = 0, h = 0;  // dialog units
    std::string strCaption;  // CP932; empty: no caption bar
    std::vector<cDlgItemDef> items;
};

// One item of a running dialog.
struct cDlgItem {
    cDlgItemDef def;
    cRect rc;                 // on the canvas
    std::string text;         // CP932
    int nCheck = BST_UNCHECKED;
    bool bEnabled = true;
    // Edit boxes: the caret and the other end of the selection, byte offsets at character starts,
    // and the input method's composition (CP932) shown at the caret.
    int nCaret = 0, nAnchor = 0;
    std::string strComposition;
    // Lists.
    std::vector<std::string> vLines;
    int nSel = -1, nTop = 0;

    int SelStart() const { return nCaret < nAnchor ? nCaret : nAnchor; }
    int SelEnd() const { return nCaret < nAnchor ? nAnchor : nCaret; }
};

// Messages of a dialog's window procedure.
enum eDlgMsg : int {
    DM_INITDIALOG,
    DM_COMMAND,   // wParam: id | code << 16
    DM_KEYDOWN,   // wParam: 1 with Ctrl held; lParam: the key's SDL name (const std::string*)
    DM_CLOSE,
    DM_DESTROY,
};

class cDialog;
// Called on each turn of a modal dialog's loop while it waits, after the window's events were
// taken, with the dialog: a key script feeds the dialog from here. Empty: nothing.
void SetModalWaitHook(std::function<void(const cDialog&)> hook);
namespace platform { struct cWindowEvents; }
// Called with what each turn of a modal dialog's loop took from the window (a recorder keeps
// it). Empty: nothing.
void SetModalPumpHook(std::function<void(const platform::cWindowEvents&)> hook);

// Dialog units to pixels for the dialogs' font.
int DluToPixelX(int n);  // n x 1.75, truncated
int DluToPixelY(int n);  // n x 1.5, truncated

class cDialog {
public:
    cDialog();
    virtual ~cDialog();
    cDialog(const cDialog&) = delete;
    cDialog& operator=(const cDialog&) = delete;

    // Set-up by the derived constructor: the dialog's template (kept by the caller).
    void Init(const cDlgTemplate* pTemplate);
    // Runs the dialog in the window until it ends; its result. 0 when it runs already or there
    // is no window to show it in.
    int DoModal(int flags = 0);
    void End(int result);
    bool IsRunning() const { return m_bRunning; }

    // What the dialog is called where a run says what waited.
    virtual const char* What() const { return "a dialog"; }

    // The window procedure of the game dialogs: DefProc, then WM_CLOSE ends with 0.
    virtual int WndProc(int msg, int wParam, intptr_t lParam);
    // The framework's processing, called by WndProc for every message.
    int DefProc(int msg, int wParam, intptr_t lParam);
    // The framework's part of the dialog's start; a derived override calls it first.
    virtual void OnInitDialog();
    // Routes an item's notification to the first attached control that takes it (edit boxes:
    // EN_UPDATE and EN_KILLFOCUS). Derived dialogs handle their buttons and call it for the rest.
    virtual int OnCommand(int nId, int nCode);
    void DataToCtrls();
    void UpdateData();
    // Appends a control to the list that the data passes and the routing walk.
    void AddCtrl(cControl* p) { m_vCtrl.push_back(p); }

    // Items of the running dialog (none outside a run).
    cDlgItem* Item(int nId);
    std::string GetDlgItemString(int nId);
    void SetDlgItemString(int nId, const std::string& text);
    int IsDlgButtonChecked(int nId);
    void CheckDlgButton(int nId, int state);
    void EnableItem(int nId, bool bEnable);
    void SetFocusItem(int nId);
    int FocusItem() const;
    // Edit boxes: the selection, bytes [start, end); -1 for the end of the text.
    void SetEditSel(int nId, int start, int end);
    // Lists: their lines and selection; the selection is kept in view.
    void SetListLines(int nId, const std::vector<std::string>& lines);
    void SetListSel(int nId, int sel);
    int GetListSel(int nId);

    // The place of the dialog on the 640 x 480 picture: centred on it by default; a dialog may
    // centre on a size of its own (dialog units) before it runs.
    void SetPlacementSize(int w, int h) { m_nPlaceW = w, m_nPlaceH = h; }
    const cRect& DialogRect() const { return m_rc; }

    // The canvas of the first frame the last run showed, and of the last one (tests, logs).
    const std::vector<uint32_t>& FirstFrame() const { return m_vFirstFrame; }
    const std::vector<uint32_t>& LastFrame() const { return m_vLastFrame; }

    int m_nResult = 0;
    int m_bNoWriteBack = 0;  // while set, controls leave their bound data alone
    int m_bInitDone = 0;
    bool m_bBackspaceDown = false;  // a Backspace key is being handled (edit limits need it)

protected:
    std::vector<cControl*> m_vCtrl;  // not owned: the derived dialog keeps its controls
    const cDlgTemplate* m_pTemplate = nullptr;

private:
    void Build();
    void Paint(cCanvas& c);
    void PaintItem(cCanvas& c, const cDlgItem& it, bool bFocus);
    void OnKey(const std::string& key, bool bShift, bool bCtrl);
    void OnText(const std::string& utf8);
    void OnMouse(int x, int y, int nClicks);
    void Click(cDlgItem& it);
    void MoveFocus(int dir);
    void MoveInRadioGroup(int dir);
    bool EditKey(cDlgItem& it, const std::string& key, bool bShift);  // false: not an edit key
    void EditReplace(cDlgItem& it, const std::string& cp932);
    void ListMove(cDlgItem& it, int sel);
    bool IsTabStop(const cDlgItem& it) const;
    void RadioGroup(size_t i, size_t& b, size_t& e) const;  // the radio buttons [b, e) of item i
    int IndexOf(int nId) const;

    std::vector<cDlgItem> m_vItems;
    int m_nFocus = -1;  // index into m_vItems
    bool m_bRunning = false, m_bEnded = false;
    int m_nPlaceW = 0, m_nPlaceH = 0;
    cRect m_rc;
    std::vector<uint32_t> m_vFirstFrame, m_vLastFrame;
};

/*
 * Runs template-built dialogs modally inside the game window. DoModal lays the template's items
 * out in pixels (Build) and sends DM_INITDIALOG. It then loops: it paints over a frozen copy of
 * the window's last frame, pumps window events, and routes keys, typed text, input-method
 * composition and left clicks to the items. Item changes leave as DM_COMMAND messages (id in the
 * low 16 bits, code in the high) through the virtual WndProc; its DefProc passes edit
 * notifications to attached controls via OnCommand and unhandled keys to every control. The loop
 * stops once End runs during a run, and then DM_DESTROY is sent, the items are dropped and the
 * frozen frame is shown again.
 */
#include "app/framework/dialog.h"

#include <algorithm>

#include "app/framework/controls.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/window.h"

namespace {

constexpr uint32_t COL_TEXT = 0xFFFFFFFF, COL_DIM = 0xFF8C8C8C, COL_PLAIN = 0xFF203050, COL_FRAME = 0xFFFFFFFF,
                   COL_CAPTION = 0xFF304890, COL_FIELD = 0xFF000000, COL_SELECT = 0xFF3060C0,
                   COL_SELECT_IDLE = 0xFF505868, COL_BUTTON = 0xFF404860, COL_FOCUS = 0xFFFFD040,
                   COL_COMPOSE = 0xFF80C0FF;
constexpr int FRAME_WIDTH = 2;
constexpr unsigned DIALOG_IDLE_MS = 5;  // the wait between event polls while nothing happens
constexpr int EDIT_MARGIN = 3;     // pixels between an edit box's frame and its text
constexpr int MARK_SIZE = 11;      // check box and radio button marks
constexpr int MARK_GAP = 4;

// The sunken box of an edit box or a list; what follows is drawn inside it.
void PaintField(cCanvas& c, const cRect& r, bool bFocus) {
    c.Fill(r, COL_FIELD);
    c.Frame(r, bFocus ? COL_FOCUS : COL_FRAME);
    // The clip is one pixel inside the frame so contents cannot overdraw it; the caller resets the
    // clip afterwards (Paint sets it back to the dialog rectangle before each item).
    c.SetClip({r.x + 1, r.y + 1, r.w - 2, r.h - 2});
}

// Whole lines a list shows.
int ListRows(const cDlgItem& it) { return std::max((it.rc.h - 4) / std::max(DialogLineHeight(), 1), 1); }

// Both the main Enter key and the keypad's count as Enter.
bool IsEnter(const std::string& key) { return key == "Return" || key == "Keypad Enter"; }

// Byte offset of the character before / after pos (CP932).
int PrevChar(const std::string& s, int pos) {
    // Walks forward from the start because a CP932 trail byte can take a lead byte's value, so
    // scanning backwards cannot find character starts. Example: lead, trail, 'a' with pos 3: i
    // goes 0, 2, 3, and prev ends as 2. A lead byte in the last position counts as one byte.
    int prev = 0;
    for (int i = 0; i < pos;) {
        prev = i;
        i += (platform::IsSjisLead(uint8_t(s[i])) && i + 1 < int(s.size())) ? 2 : 1;
    }
    return prev;
}

int NextChar(const std::string& s, int pos) {
    // At or past the end the result is the text's size, so callers can step without bounds checks.
    if (pos >= int(s.size())) return int(s.size());
    return pos + ((platform::IsSjisLead(uint8_t(s[pos])) && pos + 1 < int(s.size())) ? 2 : 1);
}

// UTF-8 text to CP932, one character at a time; characters without a CP932 form and control
// characters are dropped.
std::string TypedToCp932(const std::string& utf8) {
    std::string out;
    // Each chunk is a start byte plus its following 10xxxxxx continuation bytes, so one UTF-8
    // character is converted at a time and one unconvertible character drops only itself.
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        while (i + n < utf8.size() && (uint8_t(utf8[i + n]) & 0xC0) == 0x80) ++n;
        int bad = 0;
        std::string ch = platform::Utf8ToCp932(utf8.substr(i, n), &bad);
        // Single-byte results below 0x20 (tab, newline and other control characters) are dropped
        // as well as ones the conversion flags as bad.
        if (!bad && !(ch.size() == 1 && uint8_t(ch[0]) < 0x20)) out += ch;
        i += n;
    }
    return out;
}

// Process-wide hooks; each is called only when set.
std::function<void(const cDialog&)> g_ModalWait;
std::function<void(const platform::cWindowEvents&)> g_ModalPump;

}  // namespace

void SetModalWaitHook(std::function<void(const cDialog&)> hook) { g_ModalWait = std::move(hook); }

void SetModalPumpHook(std::function<void(const platform::cWindowEvents&)> hook) { g_ModalPump = std::move(hook); }

// Integer arithmetic truncates: 5 units give 35 / 4 = 8 pixels across and 15 / 2 = 7 down.
int DluToPixelX(int n) { return n * 7 / 4; }
int DluToPixelY(int n) { return n * 3 / 2; }

cDialog::cDialog() = default;
cDialog::~cDialog() = default;

// Only the pointer is kept, so the template must outlive every run.
void cDialog::Init(const cDlgTemplate* pTemplate) {
    m_pTemplate = pTemplate;
    m_bInitDone = 0;
    m_bNoWriteBack = 0;
}

// Clearing m_vCtrl stops any further routing to controls. Outside a run only the result and the
// control list change; m_bEnded is not set.
void cDialog::End(int result) {
    m_nResult = result;
    m_vCtrl.clear();
    if (m_bRunning) m_bEnded = true;
}

// Linear and first match only: a repeated id reaches only its first item.
int cDialog::IndexOf(int nId) const {
    for (size_t i = 0; i < m_vItems.size(); ++i)
        if (m_vItems[i].def.nId == nId) return int(i);
    return -1;
}

cDlgItem* cDialog::Item(int nId) {
    int i = IndexOf(nId);
    return i < 0 ? nullptr : &m_vItems[i];
}

void cDialog::Build() {
    const cDlgTemplate& t = *m_pTemplate;
    int lh = DialogLineHeight();
    // The caption bar's height; item rectangles and the dialog's height grow by it.
    int capH = t.strCaption.empty() ? 0 : lh + 6;
    int w = DluToPixelX(t.w), h = DluToPixelY(t.h) + capH;
    // The placement size only moves the centre; the box keeps the template's size. Example without
    // one on the 640 x 480 canvas: a 200 x 100 unit template with a caption and line height 14 is
    // 350 x 170 pixels at x = 320 - 175 = 145.
    int pw = m_nPlaceW ? m_nPlaceW : t.w, ph = m_nPlaceH ? m_nPlaceH : t.h;
    // Centred on the picture whatever the window mode: the picture is what the window shows.
    m_rc = {cCanvas::WIDTH / 2 - DluToPixelX(pw) / 2, cCanvas::HEIGHT / 2 - (DluToPixelY(ph) + capH) / 2, w, h};
    // Items are rebuilt from the template on each run, so texts, checks and lists of an earlier
    // run are gone; the derived dialog refills them on DM_INITDIALOG.
    m_vItems.clear();
    for (const cDlgItemDef& d : t.items) {
        cDlgItem it;
        it.def = d;
        it.rc = {m_rc.x + DluToPixelX(d.x), m_rc.y + capH + DluToPixelY(d.y), DluToPixelX(d.w), DluToPixelY(d.h)};
        it.text = d.text;
        it.bEnabled = !(d.nStyle & ITEM_DISABLED);
        m_vItems.push_back(std::move(it));
    }
    m_nFocus = -1;
}

int cDialog::DoModal(int) {
    // A nested call on a running dialog returns 0, the same as a dialog ended with 0.
    if (m_bRunning || !m_pTemplate || !platform::WindowIsOpen()) return 0;
    // Called before m_bRunning is set, so it only resets the result and the control list.
    End(0);
    m_bEnded = false;
    m_bRunning = true;
    std::vector<uint32_t> frozen;
    int fw = 0, fh = 0;
    // Without a usable last frame of canvas size, an opaque black picture stands behind the
    // dialog.
    if (!platform::WindowLastFrame(frozen, fw, fh) || fw != cCanvas::WIDTH || fh != cCanvas::HEIGHT)
        frozen.assign(size_t(cCanvas::WIDTH) * cCanvas::HEIGHT, 0xFF000000u);
    Build();
    m_vFirstFrame.clear();
    m_vLastFrame.clear();
    // After Build, so the derived dialog's initialisation can reach its items and attach controls.
    WndProc(DM_INITDIALOG, 0, 0);
    // When initialisation set no focus, the first tab stop takes it.
    if (m_nFocus < 0) MoveFocus(1);
    cCanvas canvas;
    bool bDirty = true;  // painted again only after input: nothing moves by itself
    bool bClosed = false, bQuit = false;  // what the last turn's pump saw
    while (!m_bEnded) {
        if (bDirty) {
            // Each repaint starts from the frozen frame, so nothing of an earlier paint remains.
            canvas.px = frozen;
            Paint(canvas);
            // Taken once per run, after initialisation has filled the items.
            if (m_vFirstFrame.empty()) m_vFirstFrame = canvas.px;
            if (m_nFocus >= 0 && m_vItems[m_nFocus].def.nKind == CTRL_EDIT) {
                const cRect& r = m_vItems[m_nFocus].rc;
                platform::WindowTextInputRect(r.x, r.y, r.w, r.h);  // the input method's window goes below it
            }
            // Identical frames are not submitted again.
            if (canvas.px != m_vLastFrame) {
                m_vLastFrame = canvas.px;
                platform::WindowSubmitFrame(m_vLastFrame.data(), cCanvas::WIDTH, cCanvas::HEIGHT);
            }
        }
        platform::cWindowEvents ev;
        // False: the process is asked to end.
        bool bAlive = platform::WindowPumpEvents(ev);
        if (g_ModalPump) g_ModalPump(ev);
        // Kept past the loop so the close or quit can be passed on once the dialog has ended.
        bClosed = ev.bClose, bQuit = ev.bQuit;
        if (ev.bExposed) platform::WindowReshow();
        // Only window input marks the dialog for repainting.
        bDirty = !ev.ui.empty();
        for (const platform::cUiEvent& u : ev.ui) {
            // An event may end the dialog; the rest of the batch is dropped.
            if (m_bEnded) break;
            switch (u.kind) {
            case platform::cUiEvent::KEY_DOWN: OnKey(u.key, u.bShift, u.bCtrl); break;
            case platform::cUiEvent::TEXT: OnText(u.text); break;
            case platform::cUiEvent::EDITING:
                if (m_nFocus >= 0 && m_vItems[m_nFocus].def.nKind == CTRL_EDIT)
                    m_vItems[m_nFocus].strComposition = TypedToCp932(u.text);
                break;
            case platform::cUiEvent::MOUSE_DOWN:
                // Right clicks are ignored.
                if (!u.bRight) OnMouse(u.x, u.y, u.nClicks);
                break;
            default: break;
            }
        }
        // Closing goes through DM_CLOSE, which ends with 0 unless a derived WndProc handles it
        // otherwise; when the process must end, the next line ends the dialog regardless.
        if (!m_bEnded && (ev.bClose || !bAlive)) WndProc(DM_CLOSE, 0, 0);
        if (!m_bEnded && !bAlive) End(0);  // the process is asked to end
        if (!m_bEnded && g_ModalWait) g_ModalWait(*this);
        // Sleeps only after a turn without input.
        if (!m_bEnded && !bDirty) platform::Clock().SleepMs(DIALOG_IDLE_MS);
    }
    // A close that ended the dialog was meant for the windows below it too: it goes back on the
    // queue, and the next loop to pump (an outer dialog, the main window) gets it.
    if (bClosed) platform::InjectWindowClose();
    if (bQuit) platform::InjectQuit();
    // After the loop, so a handler of DM_DESTROY still sees the items; they are cleared next and
    // Item returns none from then on.
    WndProc(DM_DESTROY, 0, 0);
    m_vItems.clear();
    m_nFocus = -1;
    m_bRunning = false;
    // The game's own frame comes back.
    platform::WindowSubmitFrame(frozen.data(), cCanvas::WIDTH, cCanvas::HEIGHT);
    platform::WindowReshow();
    return m_nResult;
}

// DefProc runs first for every message; the result is then reduced to 0 or 1.
int cDialog::WndProc(int msg, int wParam, intptr_t lParam) {
    int r = DefProc(msg, wParam, lParam);
    switch (msg) {
    case DM_DESTROY: return 1;
    case DM_CLOSE: End(0); return 1;
    default: return r != 0;
    }
}

int cDialog::DefProc(int msg, int wParam, intptr_t lParam) {
    switch (msg) {
    case DM_INITDIALOG: OnInitDialog(); return 1;
    // Unpacks id and code: wParam 1001 | (0x400 << 16) gives id 1001 and code EN_UPDATE.
    case DM_COMMAND: return OnCommand(wParam & 0xFFFF, (wParam >> 16) & 0xFFFF);
    case DM_KEYDOWN: {
        // lParam must point at a std::string, as OnKey passes it.
        const std::string& key = *reinterpret_cast<const std::string*>(lParam);
        // A copy: a control's key may change the list.
        std::vector<cControl*> ctrls = m_vCtrl;
        // Every attached control sees the key; DefProc reports it unhandled either way.
        for (cControl* c : ctrls) c->OnKey(key, wParam != 0);
        return 0;
    }
    default: return 0;
    }
}

// A derived override calls this first and then adds its controls, so the list holds only this
// run's controls.
void cDialog::OnInitDialog() { m_vCtrl.clear(); }

// Only edit controls take notifications here, and the first with the id wins; button clicks and
// list notifications return 0 for the derived dialog to handle.
int cDialog::OnCommand(int nId, int nCode) {
    for (cControl* c : m_vCtrl) {
        if (c->Id() != nId || c->Kind() != CTRL_EDIT) continue;
        if (nCode == EN_UPDATE) {
            c->OnChange();
            return 1;
        }
        if (nCode == EN_KILLFOCUS) {
            c->OnFocusLost();
            return 1;
        }
    }
    return 0;
}

void cDialog::DataToCtrls() {
    // Filling items can raise notifications (SetDlgItemString sends EN_UPDATE), and the flag makes
    // bound controls leave their data alone meanwhile. A nested call clears it early.
    m_bNoWriteBack = 1;
    for (cControl* c : m_vCtrl) c->DataToCtrl();
    m_bNoWriteBack = 0;
}

void cDialog::UpdateData() {
    // No lock here: each control's CtrlToData checks m_bNoWriteBack itself.
    for (cControl* c : m_vCtrl) c->CtrlToData();
}

std::string cDialog::GetDlgItemString(int nId) {
    cDlgItem* it = Item(nId);
    return it ? it->text : std::string();
}

void cDialog::SetDlgItemString(int nId, const std::string& text) {
    cDlgItem* it = Item(nId);
    if (!it) return;
    it->text = text;
    // The caret goes to the start with no selection; edit boxes then get EN_UPDATE so an attached
    // control sees the new text.
    it->nCaret = it->nAnchor = 0;
    if (it->def.nKind == CTRL_EDIT) WndProc(DM_COMMAND, nId | (EN_UPDATE << 16), 0);
}

int cDialog::IsDlgButtonChecked(int nId) {
    cDlgItem* it = Item(nId);
    // An unknown id reads as unchecked.
    return it ? it->nCheck : BST_UNCHECKED;
}

void cDialog::CheckDlgButton(int nId, int state) {
    if (cDlgItem* it = Item(nId)) it->nCheck = state;
}

void cDialog::EnableItem(int nId, bool bEnable) {
    if (cDlgItem* it = Item(nId)) it->bEnabled = bEnable;
}

// No focus reads as 0, which cannot be told from an item with id 0.
int cDialog::FocusItem() const { return m_nFocus < 0 ? 0 : m_vItems[m_nFocus].def.nId; }

// An unknown id or the focused item changes nothing. Focus moves before EN_KILLFOCUS is sent, so
// its handler already sees the new focus; the old edit's composition is discarded.
void cDialog::SetFocusItem(int nId) {
    int i = IndexOf(nId);
    if (i < 0 || i == m_nFocus) return;
    int old = m_nFocus;
    m_nFocus = i;
    if (old >= 0 && m_vItems[old].def.nKind == CTRL_EDIT) {
        m_vItems[old].strComposition.clear();
        WndProc(DM_COMMAND, m_vItems[old].def.nId | (EN_KILLFOCUS << 16), 0);
    }
}

void cDialog::SetEditSel(int nId, int start, int end) {
    cDlgItem* it = Item(nId);
    if (!it) return;
    int n = int(it->text.size());
    // Out-of-range offsets, -1 among them, mean the end: with a 5-byte text, start 0 and end -1
    // select bytes 0 to 5. Offsets are not moved to character starts.
    auto clamp = [n](int v) { return v < 0 || v > n ? n : v; };
    it->nAnchor = clamp(start);
    it->nCaret = clamp(end);
}

void cDialog::SetListLines(int nId, const std::vector<std::string>& lines) {
    cDlgItem* it = Item(nId);
    if (!it) return;
    it->vLines = lines;
    // New lines drop the selection and scroll back to the top.
    it->nSel = -1;
    it->nTop = 0;
}

void cDialog::SetListSel(int nId, int sel) {
    cDlgItem* it = Item(nId);
    if (!it) return;
    // An out-of-range index clears the selection.
    it->nSel = sel >= 0 && sel < int(it->vLines.size()) ? sel : -1;
    int rows = ListRows(*it);
    if (it->nSel >= 0) {
        if (it->nSel < it->nTop) it->nTop = it->nSel;
        // Scrolls as little as needed: with 5 rows, nTop 0 and selection 7, nTop becomes 3 so rows
        // 3 to 7 show.
        if (it->nSel >= it->nTop + rows) it->nTop = it->nSel - rows + 1;
    }
}

int cDialog::GetListSel(int nId) {
    cDlgItem* it = Item(nId);
    return it ? it->nSel : -1;
}

void cDialog::RadioGroup(size_t i, size_t& b, size_t& e) const {
    // A group runs from a radio button marked as its start, or the first of a run of them, to
    // the next start or the end of the run.
    b = i;
    while (b > 0 && !(m_vItems[b].def.nStyle & ITEM_GROUP) && m_vItems[b - 1].def.nKind == CTRL_RADIO) --b;
    // Example: R0 (group start), R1, R2, R3 (group start). For i = 1, b steps back to 0 and e
    // stops at R3, giving [0, 3); for i = 3, b stays at 3 since it starts a group.
    e = i + 1;
    while (e < m_vItems.size() && m_vItems[e].def.nKind == CTRL_RADIO && !(m_vItems[e].def.nStyle & ITEM_GROUP)) ++e;
}

bool cDialog::IsTabStop(const cDlgItem& it) const {
    // Disabled items and those marked ITEM_NOTAB are never stops; labels, group boxes and pictures
    // never are either.
    if (!it.bEnabled || (it.def.nStyle & ITEM_NOTAB)) return false;
    switch (it.def.nKind) {
    case CTRL_BUTTON:
    case CTRL_EDIT:
    case CTRL_CHECK:
    case CTRL_LIST: return true;
    case CTRL_RADIO: {
        // One stop per group: its checked button, else its first.
        size_t i = &it - m_vItems.data(), b = 0, e = 0;
        RadioGroup(i, b, e);
        bool bAnyChecked = false;
        for (size_t k = b; k < e; ++k) bAnyChecked |= m_vItems[k].nCheck == BST_CHECKED;
        return bAnyChecked ? it.nCheck == BST_CHECKED : i == b;
    }
    default: return false;
    }
}

void cDialog::MoveFocus(int dir) {
    int n = int(m_vItems.size());
    if (n == 0) return;
    // With no focus the first step lands on item 0 going forward or the last item going back.
    int i = m_nFocus < 0 ? (dir > 0 ? -1 : 0) : m_nFocus;
    // At most one full turn, so it ends even with no tab stop; with one stop only, focus stays and
    // its text is selected again.
    for (int step = 0; step < n; ++step) {
        i = (i + dir + n) % n;
        if (IsTabStop(m_vItems[i])) {
            SetFocusItem(m_vItems[i].def.nId);
            cDlgItem& it = m_vItems[i];
            // Entering an edit box selects all its text, caret at the end.
            if (it.def.nKind == CTRL_EDIT) it.nAnchor = 0, it.nCaret = int(it.text.size());
            return;
        }
    }
}

void cDialog::MoveInRadioGroup(int dir) {
    // Called only with a radio button focused.
    size_t i = size_t(m_nFocus), b = 0, e = 0;
    RadioGroup(i, b, e);
    int n = int(e - b);
    int k = int(i - b);
    for (int step = 0; step < n; ++step) {
        // Wraps within the group: three buttons with focus on k = 2 and dir 1 go to k = 0.
        // Disabled ones are skipped, and the one reached is also clicked, so arrow keys move the
        // check.
        k = (k + dir + n) % n;
        cDlgItem& it = m_vItems[b + k];
        if (it.bEnabled) {
            SetFocusItem(it.def.nId);
            Click(it);
            return;
        }
    }
}

void cDialog::Click(cDlgItem& it) {
    // Disabled items neither change nor notify.
    if (!it.bEnabled) return;
    switch (it.def.nKind) {
    case CTRL_CHECK:
        // A three-state box cycles 0, 1, 2, 0; a two-state box goes from checked to unchecked and
        // from anything else, indeterminate too, to checked.
        it.nCheck = (it.def.nStyle & ITEM_3STATE) ? (it.nCheck + 1) % 3 : it.nCheck == BST_CHECKED ? 0 : 1;
        break;
    case CTRL_RADIO: {
        size_t i = &it - m_vItems.data(), b = 0, e = 0;
        RadioGroup(i, b, e);
        for (size_t k = b; k < e; ++k) m_vItems[k].nCheck = k == i ? BST_CHECKED : BST_UNCHECKED;
        break;
    }
    case CTRL_BUTTON: break;
    // Other kinds send no click notification.
    default: return;
    }
    WndProc(DM_COMMAND, it.def.nId | (BN_CLICKED << 16), 0);
}

void cDialog::OnKey(const std::string& key, bool bShift, bool bCtrl) {
    cDlgItem* f = m_nFocus >= 0 ? &m_vItems[m_nFocus] : nullptr;
    // While the input method composes, its keys are its own: Enter only commits the composition.
    if (f && !f->strComposition.empty()) return;
    // Shift+Tab goes backwards.
    if (key == "Tab") return MoveFocus(bShift ? -1 : 1);
    if (key == "Escape") {
        // Escape ends the dialog the same way as closing the window.
        WndProc(DM_CLOSE, 0, 0);
        return;
    }
    if (IsEnter(key)) {
        // Enter presses the focused button, else the first ITEM_DEFAULT button in template order
        // (disabled, it does nothing), else sends an IDOK click whether or not an IDOK item
        // exists.
        if (f && f->def.nKind == CTRL_BUTTON) return Click(*f);
        for (cDlgItem& it : m_vItems)
            if (it.def.nKind == CTRL_BUTTON && (it.def.nStyle & ITEM_DEFAULT)) return Click(it);
        WndProc(DM_COMMAND, IDOK | (BN_CLICKED << 16), 0);
        return;
    }
    bool bHandled = false;
    if (f && f->def.nKind == CTRL_EDIT) {
        // Keys the edit box does not use fall through to DM_KEYDOWN.
        bHandled = EditKey(*f, key, bShift);
    } else if (f && f->def.nKind == CTRL_RADIO && (key == "Left" || key == "Up" || key == "Right" || key == "Down")) {
        MoveInRadioGroup(key == "Left" || key == "Up" ? -1 : 1);
        bHandled = true;
    } else if (f && f->def.nKind == CTRL_LIST) {
        int rows = ListRows(*f);
        int last = int(f->vLines.size()) - 1;
        int sel = f->nSel;
        // With no selection (-1), Up gives 0. Example: 10 lines, 4 rows, selection 2: PageDown
        // gives min(6, 9) = 6.
        if (key == "Up") sel = std::max(sel - 1, 0);
        else if (key == "Down") sel = std::min(sel + 1, last);
        else if (key == "Home") sel = 0;
        else if (key == "End") sel = last;
        else if (key == "PageUp") sel = std::max(sel - rows, 0);
        else if (key == "PageDown") sel = std::min(sel + rows, last);
        // An empty list (last -1) never changes; list keys stay unhandled, so controls still get
        // them.
        if (sel != f->nSel && last >= 0) {
            SetListSel(f->def.nId, sel);
            WndProc(DM_COMMAND, f->def.nId | (LBN_SELCHANGE << 16), 0);
        }
    } else if (f && f->def.nKind == CTRL_BUTTON && (key == "Left" || key == "Up" || key == "Right" || key == "Down")) {
        MoveFocus(key == "Left" || key == "Up" ? -1 : 1);
        bHandled = true;
    } else if (f && key == "Space" && (f->def.nKind == CTRL_BUTTON || f->def.nKind == CTRL_CHECK || f->def.nKind == CTRL_RADIO)) {
        Click(*f);
        bHandled = true;
    }
    // Once a handler ends the dialog, the key goes no further.
    if (m_bEnded || bHandled) return;
    // The key's address is valid only during this call.
    WndProc(DM_KEYDOWN, bCtrl ? 1 : 0, reinterpret_cast<intptr_t>(&key));
}

void cDialog::EditReplace(cDlgItem& it, const std::string& s) {
    int a = it.SelStart(), b = it.SelEnd();
    // Replaces the selection: "abcd" with anchor 1, caret 3 and "X" gives "aXd" and caret 2. The
    // EN_UPDATE that follows lets an attached control change the text again.
    it.text = it.text.substr(0, a) + s + it.text.substr(b);
    it.nCaret = it.nAnchor = a + int(s.size());
    WndProc(DM_COMMAND, it.def.nId | (EN_UPDATE << 16), 0);
}

bool cDialog::EditKey(cDlgItem& it, const std::string& key, bool bShift) {
    const std::string& s = it.text;
    int caret = it.nCaret;
    bool bMove = true;
    // Without Shift, Left and Right collapse a selection to its edge; otherwise they step one
    // character, and Shift keeps the anchor so the selection grows.
    if (key == "Left") caret = (!bShift && it.nCaret != it.nAnchor) ? it.SelStart() : PrevChar(s, caret);
    else if (key == "Right") caret = (!bShift && it.nCaret != it.nAnchor) ? it.SelEnd() : NextChar(s, caret);
    else if (key == "Home") caret = 0;
    else if (key == "End") caret = int(s.size());
    else bMove = false;
    if (bMove) {
        it.nCaret = caret;
        if (!bShift) it.nAnchor = caret;
        return true;
    }
    if (key != "Backspace" && key != "Delete") return false;
    // An empty selection first spans the character before (Backspace) or after (Delete); at the
    // start or end nothing is deleted but the key still counts as used.
    if (it.nCaret == it.nAnchor) {
        if (key == "Backspace") {
            if (caret == 0) return true;
            it.nAnchor = PrevChar(s, caret);
        } else {
            if (caret >= int(s.size())) return true;
            it.nAnchor = NextChar(s, caret);
        }
    }
    // Set only around the replacement, so handlers of its EN_UPDATE can tell a Backspace deletion.
    m_bBackspaceDown = key == "Backspace";
    EditReplace(it, std::string());
    m_bBackspaceDown = false;
    return true;
}

void cDialog::OnText(const std::string& utf8) {
    if (m_nFocus < 0 || m_vItems[m_nFocus].def.nKind != CTRL_EDIT) return;
    cDlgItem& it = m_vItems[m_nFocus];
    // Committed text ends the composition.
    it.strComposition.clear();
    // A character at a time, each a change of its own, as the keyboard gives them: an input
    // method's result longer than the box takes fills it up to its limit.
    std::string s = TypedToCp932(utf8);
    // Stops once a change has ended the dialog.
    for (size_t i = 0; i < s.size() && !m_bEnded;) {
        size_t n = NextChar(s, int(i)) - i;
        EditReplace(it, s.substr(i, n));
        i += n;
    }
}

void cDialog::OnMouse(int x, int y, int nClicks) {
    for (cDlgItem& it : m_vItems) {
        // Items are tried in template order; a disabled item is passed over, so one placed after
        // it under the pointer can take the click.
        if (!it.rc.Contains(x, y) || !it.bEnabled) continue;
        switch (it.def.nKind) {
        case CTRL_BUTTON:
        case CTRL_CHECK:
        case CTRL_RADIO:
            SetFocusItem(it.def.nId);
            Click(it);
            return;
        case CTRL_EDIT: {
            SetFocusItem(it.def.nId);
            int pos = 0, pen = it.rc.x + EDIT_MARGIN;
            // Puts the caret at the nearest character boundary. Example with 8-pixel characters:
            // the pen starts at rc.x + 3, and a click at rc.x + 14 is past the first character's
            // middle (rc.x + 7) but before the second's (rc.x + 15), so the caret goes after the
            // first.
            while (pos < int(it.text.size())) {
                int next = NextChar(it.text, pos);
                int cw = DialogTextWidth(std::string_view(it.text).substr(pos, next - pos));
                if (x < pen + cw / 2) break;
                pen += cw;
                pos = next;
            }
            it.nCaret = it.nAnchor = pos;
            return;
        }
        case CTRL_LIST: {
            SetFocusItem(it.def.nId);
            // The 2 matches the rows' top inset in PaintItem; rows are counted from the scroll
            // position.
            int row = it.nTop + (y - it.rc.y - 2) / std::max(DialogLineHeight(), 1);
            if (row >= 0 && row < int(it.vLines.size())) {
                if (row != it.nSel) {
                    SetListSel(it.def.nId, row);
                    WndProc(DM_COMMAND, it.def.nId | (LBN_SELCHANGE << 16), 0);
                }
                // A double click notifies after any selection change it caused.
                if (nClicks >= 2) WndProc(DM_COMMAND, it.def.nId | (LBN_DBLCLK << 16), 0);
            }
            return;
        }
        default: break;
        }
    }
}

void cDialog::Paint(cCanvas& c) {
    const int lh = c.LineHeight();
    c.ClearClip();
    c.Backdrop(m_rc, COL_PLAIN);
    if (!m_pTemplate->strCaption.empty()) {
        cRect bar{m_rc.x, m_rc.y, m_rc.w, lh + 6};
        c.Fill(bar, COL_CAPTION);
        c.SetClip(bar);
        c.Text(bar.x + 6, bar.y + 3, m_pTemplate->strCaption, COL_TEXT);
        c.ClearClip();
    }
    // The frame lies outside the dialog rectangle, FRAME_WIDTH pixels wide on each side.
    c.Frame({m_rc.x - FRAME_WIDTH, m_rc.y - FRAME_WIDTH, m_rc.w + 2 * FRAME_WIDTH, m_rc.h + 2 * FRAME_WIDTH}, COL_FRAME,
            FRAME_WIDTH);
    for (size_t i = 0; i < m_vItems.size(); ++i) {
        // Reset before each item because PaintField narrows the clip.
        c.SetClip(m_rc);
        PaintItem(c, m_vItems[i], int(i) == m_nFocus);
    }
    c.ClearClip();
}

void cDialog::PaintItem(cCanvas& c, const cDlgItem& it, bool bFocus) {
    const int lh = c.LineHeight();
    const uint32_t ink = it.bEnabled ? COL_TEXT : COL_DIM;
    const cRect& r = it.rc;
    switch (it.def.nKind) {
    case CTRL_LABEL:
        c.TextBlock(r, it.text, ink, (it.def.nStyle & ITEM_CENTRE) != 0, false);
        break;
    case CTRL_BUTTON: {
        c.Fill(r, COL_BUTTON);
        bool bDefault = (it.def.nStyle & ITEM_DEFAULT) != 0;
        // The focused item or the default button has a two-pixel frame.
        c.Frame(r, bFocus ? COL_FOCUS : COL_FRAME, bFocus || bDefault ? 2 : 1);
        c.TextBlock(r, it.text, ink, true, true);
        break;
    }
    case CTRL_EDIT: {
        PaintField(c, r, bFocus);
        int x = r.x + EDIT_MARGIN, y = r.y + (r.h - lh) / 2;
        int a = it.SelStart(), b = it.SelEnd();
        std::string_view s = it.text;
        // Text goes out in three runs, before, inside and after the selection, each advancing x by
        // the width that Text returns; the highlight is filled before the selected run so the text
        // sits on it, and only when focused.
        x += c.Text(x, y, s.substr(0, a), ink);
        if (b > a && bFocus) {
            int w = c.TextWidth(s.substr(a, b - a));
            c.Fill({x, y, w, lh}, COL_SELECT);
        }
        // The composition sits at the caret, which is at one end of the selection.
        auto compose = [&] {
            if (it.strComposition.empty()) return;
            int w = c.Text(x, y, it.strComposition, COL_COMPOSE);
            c.Fill({x, y + lh - 1, w, 1}, COL_COMPOSE);
            x += w;
        };
        int caretX = x;
        // The composition sits in front of the selected run when the caret is at the selection's
        // start, else after it; the caret is drawn after the composition.
        if (it.nCaret == a) compose(), caretX = x;
        x += c.Text(x, y, s.substr(a, b - a), ink);
        if (it.nCaret != a) compose(), caretX = x;
        c.Text(x, y, s.substr(b), ink);
        if (bFocus) c.Fill({caretX, y, 1, lh}, COL_TEXT);
        break;
    }
    case CTRL_CHECK:
    case CTRL_RADIO: {
        cRect box{r.x, r.y + (r.h - MARK_SIZE) / 2, MARK_SIZE, MARK_SIZE};
        if (it.def.nKind == CTRL_CHECK) {
            c.Fill(box, COL_FIELD);
            c.Frame(box, ink);
            if (it.nCheck == BST_CHECKED)
                for (int k = 2; k < MARK_SIZE - 2; ++k) {
                    c.Fill({box.x + k, box.y + k, 1, 1}, ink);
                    c.Fill({box.x + MARK_SIZE - 1 - k, box.y + k, 1, 1}, ink);
                }
            else if (it.nCheck == BST_INDETERMINATE)
                c.Fill({box.x + 3, box.y + 3, MARK_SIZE - 6, MARK_SIZE - 6}, COL_DIM);
        } else {
            // A ring, and a dot when checked.
            const int m = MARK_SIZE / 2;
            for (int dy = -m; dy <= m; ++dy)
                for (int dx = -m; dx <= m; ++dx) {
                    int d2 = dx * dx + dy * dy;
                    // With m = 5: pixels with 16 < d2 <= 25 form the ring, d2 <= 4 the dot, the
                    // rest of the disc the field; 0 leaves a pixel unpainted.
                    uint32_t col = d2 <= m * m && d2 > (m - 1) * (m - 1) ? ink
                                   : d2 <= 4 && it.nCheck == BST_CHECKED  ? ink
                                   : d2 <= m * m                           ? COL_FIELD
                                                                           : 0;
                    if (col) c.Fill({box.x + m + dx, box.y + m + dy, 1, 1}, col);
                }
        }
        cRect text{r.x + MARK_SIZE + MARK_GAP, r.y, r.w - MARK_SIZE - MARK_GAP, r.h};
        c.TextBlock(text, it.text, ink, false, true);
        if (bFocus) {
            int w = 0;
            for (const std::string& line : SplitLines(it.text)) w = std::max(w, c.TextWidth(line));
            int n = int(SplitLines(it.text).size());
            // The focus frame fits the widest line and is centred vertically like the text.
            c.Frame({text.x - 1, text.y + (text.h - lh * n) / 2 - 1, w + 2, lh * n + 2}, COL_FOCUS);
        }
        break;
    }
    case CTRL_GROUP: {
        // The top line leaves a gap of the caption's width plus 4 pixels, and runs at half a
        // line's height so the caption sits across it.
        int tw = it.text.empty() ? 0 : c.TextWidth(it.text) + 4;
        int top = r.y + lh / 2;
        c.Fill({r.x, top, 6, 1}, COL_FRAME);
        c.Fill({r.x + 6 + tw, top, std::max(r.w - 6 - tw, 0), 1}, COL_FRAME);
        c.Fill({r.x, top, 1, r.h - lh / 2}, COL_FRAME);
        c.Fill({r.x + r.w - 1, top, 1, r.h - lh / 2}, COL_FRAME);
        c.Fill({r.x, r.y + r.h - 1, r.w, 1}, COL_FRAME);
        c.Text(r.x + 8, r.y, it.text, ink);
        break;
    }
    case CTRL_LIST: {
        PaintField(c, r, bFocus);
        int rows = ListRows(it);
        for (int k = 0; k < rows && it.nTop + k < int(it.vLines.size()); ++k) {
            int row = it.nTop + k, y = r.y + 2 + k * lh;
            // The selected row shows in another colour when the list is not focused.
            if (row == it.nSel) c.Fill({r.x + 2, y, r.w - 4, lh}, bFocus ? COL_SELECT : COL_SELECT_IDLE);
            c.Text(r.x + EDIT_MARGIN, y, it.vLines[row], ink);
        }
        break;
    }
    default: break;
    }
}

/*
 * Shows message boxes as dialogs inside the game window and routes the platform's message-box
 * requests to them. cBoxDlg turns text, caption and type into a dialog template: lines are wrapped
 * to a pixel width, cut to a pixel height, and the box is sized in dialog units around them with a
 * centred row of buttons. cWindowBoxes::Show runs the dialog directly on the window thread, passes
 * other threads' requests to the installed sender, and otherwise uses its fallback.
 * InstallWindowBoxes records the window thread and the service it replaces, and
 * UninstallWindowBoxes puts that service back. cBoxName swaps a per-thread name that each box
 * reads when it is built.
 */
#include "app/framework/msgboxdlg.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "app/framework/dialog.h"
#include "core/services.h"
#include "platform/encoding.h"
#include "platform/window.h"

namespace {

// Layout in dialog units.
constexpr int BOX_MARGIN = 10, BUTTON_W = 50, BUTTON_H = 14, BUTTON_GAP = 6, LINE_H = 8, MIN_W = 120;

struct cBoxButton {
    int nId;
    const char* ja;
    const char* en;
};
constexpr cBoxButton BTN_OK{IDOK, "OK", "OK"}, BTN_CANCEL{IDCANCEL, "キャンセル", "Cancel"},
    BTN_YES{IDYES, "はい", "Yes"}, BTN_NO{IDNO, "いいえ", "No"};

// The low four bits of the type choose the buttons, and any other value gives OK alone. The first
// entry becomes the default button, and it is also the answer when no box can be shown at all.
std::vector<cBoxButton> ButtonsOf(unsigned type) {
    switch (type & 0xF) {
    case platform::MB_OKCANCEL: return {BTN_OK, BTN_CANCEL};
    case platform::MB_YESNO: return {BTN_YES, BTN_NO};
    case platform::MB_YESNOCANCEL: return {BTN_YES, BTN_NO, BTN_CANCEL};
    default: return {BTN_OK};
    }
}

// Pixels to dialog units, rounded: 100 px gives (400 + 6) / 7 = 58 across and (200 + 2) / 3 = 67
// down.
int PixelsToDlu(int px) { return (px * 4 + 6) / 7; }
int PixelsToDluY(int px) { return (px * 2 + 2) / 3; }

// A box fits the picture: longer lines are broken between characters, and lines beyond its
// height are left out.
constexpr int MAX_TEXT_PX = 560, MAX_TEXT_PX_H = 360;

// A lead byte and the byte after it are added as one character, so a pair is never split. A new
// line starts only when cur already holds something, so a character wider than maxPx still gets a
// line of its own. An empty input still pushes one empty string, which keeps blank lines in the
// text.
void WrapLine(const std::string& line, int maxPx, std::vector<std::string>& out) {
    std::string cur;
    for (size_t i = 0; i < line.size();) {
        size_t n = (platform::IsSjisLead(uint8_t(line[i])) && i + 1 < line.size()) ? 2 : 1;
        std::string next = cur + line.substr(i, n);
        if (!cur.empty() && DialogTextWidth(next) > maxPx) {
            out.push_back(cur);
            next = line.substr(i, n);
        }
        cur = std::move(next);
        i += n;
    }
    out.push_back(cur);
}

// Set and restored by cBoxName; each box reads it once, when it is constructed.
thread_local const char* t_szBoxName = nullptr;

class cBoxDlg : public cDialog {
public:
    cBoxDlg(const std::string& text, const std::string& caption, unsigned type) {
        std::vector<cBoxButton> buttons = ButtonsOf(type);
        std::vector<std::string> lines;
        for (const std::string& l : SplitLines(text)) WrapLine(l, MAX_TEXT_PX, lines);
        while (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // "...?\n" ends in a line feed
        const int lh = std::max(DialogLineHeight(), 1);
        // Keeps as many lines as fit. With a 16 px line height, 22 lines remain (360 / 16).
        // Clamping lh to at least 1 keeps this division safe.
        if (int(lines.size()) * lh > MAX_TEXT_PX_H) lines.resize(MAX_TEXT_PX_H / lh);
        int textW = 0;
        for (const std::string& l : lines) textW = std::max(textW, DialogTextWidth(l));
        int nButtons = int(buttons.size());
        int rowW = nButtons * BUTTON_W + (nButtons - 1) * BUTTON_GAP;
        // The button row plus margins is one of the candidates, so the buttons always fit. Three
        // buttons give 3 * 50 + 2 * 6 + 20 = 182.
        m_Tpl.w = std::max({PixelsToDlu(textW) + 2 * BOX_MARGIN, rowW + 2 * BOX_MARGIN, MIN_W});
        int textH = std::max(PixelsToDluY(int(lines.size()) * lh), LINE_H);
        m_Tpl.h = BOX_MARGIN + textH + BOX_MARGIN + BUTTON_H + BOX_MARGIN;
        m_Tpl.strCaption = caption.empty() ? " " : caption;
        std::string shown;
        for (size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i];
        m_Tpl.items.push_back({TEXT_ID, CTRL_LABEL, shown, BOX_MARGIN, BOX_MARGIN, m_Tpl.w - 2 * BOX_MARGIN, textH, 0});
        int x = (m_Tpl.w - rowW) / 2, y = BOX_MARGIN + textH + BOX_MARGIN;
        for (int i = 0; i < nButtons; ++i, x += BUTTON_W + BUTTON_GAP)
            m_Tpl.items.push_back({buttons[i].nId, CTRL_BUTTON, g_bEnglish ? buttons[i].en : buttons[i].ja, x, y, BUTTON_W,
                                   BUTTON_H, i == 0 ? ITEM_DEFAULT : 0u});
        // Escape and closing give IDOK when there is one button, else the last button: Cancel for
        // OK/Cancel and Yes/No/Cancel, No for Yes/No.
        m_nEscape = nButtons == 1 ? IDOK : buttons.back().nId;
        Init(&m_Tpl);
    }
    int OnCommand(int nId, int nCode) override {
        // A click on any existing control other than the label ends the box with that control's
        // id.
        if (nId != TEXT_ID && nCode == BN_CLICKED && Item(nId)) {
            End(nId);
            return 1;
        }
        return cDialog::OnCommand(nId, nCode);
    }
    const char* What() const override { return m_szWhat; }
    int WndProc(int msg, int wParam, intptr_t lParam) override {
        if (msg == DM_CLOSE) {
            End(m_nEscape);
            return 1;
        }
        return cDialog::WndProc(msg, wParam, lParam);
    }

private:
    static constexpr int TEXT_ID = 0xFFFF;
    cDlgTemplate m_Tpl;
    int m_nEscape = IDCANCEL;
    // Fixed when the box is built, so the cBoxName must be alive at construction.
    const char* m_szWhat = t_szBoxName ? t_szBoxName : "a message box";
};

std::unique_ptr<cWindowBoxes> g_pBoxes;
platform::IMessageBoxService* g_pBefore = nullptr;
std::thread::id g_WindowThread;
std::atomic<WindowBoxSender> g_pSender{nullptr};

}  // namespace

cBoxName::cBoxName(const char* szName) : m_szPrev(t_szBoxName) { t_szBoxName = szName; }
cBoxName::~cBoxName() { t_szBoxName = m_szPrev; }

int WindowMessageBox(const std::string& text, const std::string& caption, unsigned type,
                     std::vector<uint32_t>* pFirstFrame) {
    cBoxDlg dlg(text, caption, type);
    int pressed = dlg.DoModal();
    if (pFirstFrame) *pFirstFrame = dlg.FirstFrame();
    return pressed;
}

// If the sender returns 0, control falls through to the fallback.
int cWindowBoxes::Show(const std::string& text, const std::string& caption, unsigned type) {
    if (platform::WindowIsOpen()) {
        if (std::this_thread::get_id() == g_WindowThread) return WindowMessageBox(text, caption, type);
        if (WindowBoxSender send = g_pSender.load())
            if (int pressed = send(text, caption, type)) return pressed;
    }
    return m_pFallback ? m_pFallback->Show(text, caption, type) : ButtonsOf(type).front().nId;
}

void SetWindowBoxSender(WindowBoxSender send) { g_pSender = send; }

void InstallWindowBoxes() {
    // A second install does nothing.
    if (g_pBoxes) return;
    g_WindowThread = std::this_thread::get_id();
    // The fallback is the service in use now: the one installed, or the platform's default.
    platform::IMessageBoxService* before = platform::SetMessageBoxService(nullptr);
    platform::IMessageBoxService& fallback = platform::MessageBoxes();
    // Keeps exactly what was installed, possibly nullptr, so that uninstalling restores that same
    // state.
    g_pBefore = before;
    g_pBoxes = std::make_unique<cWindowBoxes>(before ? before : &fallback);
    platform::SetMessageBoxService(g_pBoxes.get());
}

void UninstallWindowBoxes() {
    if (!g_pBoxes) return;
    // The earlier service is put back before the boxes are destroyed, so the platform never holds
    // a freed service.
    platform::SetMessageBoxService(g_pBefore);
    g_pBoxes.reset();
    g_pBefore = nullptr;
}

bool WindowBoxesInstalled() { return g_pBoxes != nullptr; }

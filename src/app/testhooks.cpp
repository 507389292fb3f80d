#include "app/testhooks.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/dialogrequests.h"
#include "app/framework/dialog.h"
#include "app/gfxstart.h"
#include "app/mainwindow.h"
#include "app/scenemgr.h"
#include "platform/fs.h"
#include "platform/keyboard.h"
#include "platform/window.h"

cTestHooks g_TestHooks;

namespace {

constexpr uint64_t FAST_STEP_US = 100000;  // what one clock reading moves on without pacing
constexpr int64_t MAX_FRAME = 1000000000;

bool ParseFrame(std::string_view s, int64_t& n) {
    if (s.empty() || s.size() > 10) return false;
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= MAX_FRAME;
}

bool ParseToken(std::string_view tok, cScriptEvent& e, std::string& why) {
    size_t i = 0;
    while (i < tok.size() && tok[i] >= '0' && tok[i] <= '9') ++i;
    if (i == 0 || i + 1 >= tok.size() || (tok[i] != '+' && tok[i] != '-') || !ParseFrame(tok.substr(0, i), e.nFrame)) {
        why = "bad event \"" + std::string(tok) + "\" (expected F+KEY, F-KEY or F=TEXT)";
        return false;
    }
    e.bDown = tok[i] == '+';
    e.text = std::string(tok.substr(i + 1));
    if (e.text == "MouseLeft") e.kind = cScriptEvent::MOUSE_LEFT;
    else if (e.text == "MouseRight") e.kind = cScriptEvent::MOUSE_RIGHT;
    else if (e.text == "Close") e.kind = cScriptEvent::CLOSE;
    else if (!platform::IsKeyName(e.text)) {
        why = "unknown key \"" + e.text + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool ForEachScriptLine(std::string_view text, std::string& why, const std::function<std::string(std::string_view)>& line) {
    for (int nLine = 1; !text.empty(); ++nLine) {
        const size_t eol = text.find('\n');
        std::string_view l = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (std::string w = line(l); !w.empty()) {
            why = "line " + std::to_string(nLine) + ": " + w;
            return false;
        }
    }
    return true;
}

bool ParseScriptEvents(std::string_view text, std::vector<cScriptEvent>& out, std::string& why) {
    out.clear();
    const bool bOk = ForEachScriptLine(text, why, [&](std::string_view line) -> std::string {
        // F=TEXT takes the rest of the line.
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            std::string_view rest = line.substr(first);
            const size_t eq = rest.find('=');
            size_t digits = 0;
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
            if (eq != std::string_view::npos && eq == digits && digits > 0) {
                cScriptEvent e;
                e.kind = cScriptEvent::TEXT;
                if (!ParseFrame(rest.substr(0, digits), e.nFrame)) return "bad frame in \"" + std::string(rest) + "\"";
                e.text = std::string(rest.substr(eq + 1));
                out.push_back(std::move(e));
                return {};
            }
        }
        size_t pos = 0;
        while (pos < line.size()) {
            const size_t b = line.find_first_not_of(" \t", pos);
            if (b == std::string_view::npos) break;
            size_t end = line.find_first_of(" \t", b);
            if (end == std::string_view::npos) end = line.size();
            cScriptEvent e;
            std::string w;
            if (!ParseToken(line.substr(b, end - b), e, w)) return w;
            out.push_back(std::move(e));
            pos = end;
        }
        return {};
    });
    if (!bOk) {
        out.clear();
        return false;
    }
    // Events keep their order within a frame; frames are taken in order.
    std::stable_sort(out.begin(), out.end(), [](const cScriptEvent& a, const cScriptEvent& b) { return a.nFrame < b.nFrame; });
    return true;
}

bool ParseLocalTime(std::string_view t, platform::SYSTEMTIME& st) {
    // Digits exactly where the form has them: no sign, no blank.
    static constexpr std::string_view kForm = "0000-00-00T00:00:00";
    if (t.size() != kForm.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (kForm[i] == '0' ? t[i] < '0' || t[i] > '9' : t[i] != kForm[i]) return false;
    const auto num = [t](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1601 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && bLeap) || h > 23 || mi > 59 ||
        s > 59)
        return false;
    // Day of the week (0 Sunday) by Sakamoto's method.
    static const int kOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int yy = mo < 3 ? y - 1 : y;
    st = platform::SYSTEMTIME();
    st.wYear = uint16_t(y), st.wMonth = uint16_t(mo), st.wDay = uint16_t(d);
    st.wDayOfWeek = uint16_t((yy + yy / 4 - yy / 100 + yy / 400 + kOffset[mo - 1] + d) % 7);
    st.wHour = uint16_t(h), st.wMinute = uint16_t(mi), st.wSecond = uint16_t(s);
    return true;
}

uint64_t cTestClock::Micros() {
    const uint64_t real = m_pReal->Micros();
    return m_bFast ? real + (m_nSkipped += FAST_STEP_US) : real;
}

void cTestHooks::Install() {
    m_nNext = 0;
    g_SceneMgr.m_OnPresented = [this](int64_t n) { OnPresented(n); };
    g_MainWnd.m_OnAppMessage = [this](unsigned msg, intptr_t wParam, intptr_t) {
        if (msg != WM_FRAMESHOWN) return;
        ApplyEvents(wParam);
        g_MainWnd.PumpWindow();
    };
    if (!m_strRecord.empty()) g_MainWnd.m_OnPumped = [this](const platform::cWindowEvents& ev) { Record(ev, false); };
    if (m_bScript) SetSaveKeyHook([this](int nVirtKey, const char* what) { HoldSaveKey(nVirtKey, what); });
    FeedWaitingDialogs();
    // Events before the first frame, in the keyboard before the game thread starts.
    m_bGameFed = true;
    if (m_bScript) {
        ApplyEvents(0);
        g_MainWnd.PumpWindow();
    }
}

void cTestHooks::Remove() {
    g_SceneMgr.m_OnPresented = nullptr;
    g_MainWnd.m_OnAppMessage = nullptr;
    g_MainWnd.m_OnPumped = nullptr;
    SetSaveKeyHook(nullptr);
    SetModalWaitHook(nullptr);
    SetModalPumpHook(nullptr);
}

void cTestHooks::FeedWaitingDialogs() {
    // A dialog holds the frames back: while it waits it takes the script's events one scripted
    // frame at a time, in order, whatever frame the game stands at.
    if (m_bScript)
        SetModalWaitHook([this](const cDialog& dlg) {
            if (m_nNext < m_Script.size()) {
                ApplyEvents(m_Script[m_nNext].nFrame);
                m_bDialogFed = true;
                return;
            }
            // What was given last reaches the dialog on the next turn.
            if (std::exchange(m_bDialogFed, false)) return;
            if (m_strEndedIn.empty()) m_strEndedIn = dlg.What();
            platform::InjectQuit();
        });
    if (!m_strRecord.empty()) SetModalPumpHook([this](const platform::cWindowEvents& ev) { Record(ev, true); });
}

// A scripted save key is one press however many frames it is held, as on a keyboard, where the
// release comes while the dialog is open: the save it asked for takes the script's frames, one
// per turn as a dialog does, until the key is up. A script that ends with the key still down
// could never release it: the run ends as when the script ends while a dialog waits, with the
// keys let go, so that the game asks for no other save before the end.
void cTestHooks::HoldSaveKey(int nVirtKey, const char* what) {
    while (platform::KeyboardIsDown(nVirtKey)) {
        if (m_nNext >= m_Script.size()) {
            if (m_strEndedIn.empty()) m_strEndedIn = what;
            platform::KeyboardFocusLost();
            platform::KeyboardPublish();
            platform::InjectQuit();
            return;
        }
        ApplyEvents(m_Script[m_nNext].nFrame);
        platform::cWindowEvents ev;
        platform::WindowPumpEvents(ev);
        if (!m_strRecord.empty()) Record(ev, true);
        // A close or a quit is the window's: it goes back on the queue for the main window.
        if (ev.bClose) platform::InjectWindowClose();
        if (ev.bQuit) platform::InjectQuit();
        if (ev.bClose || ev.bQuit) return;
    }
}

// A key script gives a waiting dialog one scripted frame per turn, after the frames the game
// has been given: each turn of a dialog that took something gets a frame of its own, and what
// the game takes after the dialog comes after them.
void cTestHooks::Record(const platform::cWindowEvents& ev, bool bDialog) {
    int64_t f = g_SceneMgr.m_nPresented.load();
    if (bDialog) f = m_bGameFed ? f + 1 : 0;
    f = std::max(f, m_nRecordFloor);
    std::string turn;
    auto add = [&](char sign, const std::string& what) { turn += std::to_string(f) + sign + what + "\n"; };
    for (const platform::cUiEvent& u : ev.ui) {
        switch (u.kind) {
        case platform::cUiEvent::KEY_DOWN:
            // A held key repeats: a dialog takes every repeat as a press, the game only the first.
            if (m_Held.insert(u.key).second || bDialog) add('+', u.key);
            break;
        case platform::cUiEvent::KEY_UP:
            m_Held.erase(u.key);
            add('-', u.key);
            break;
        case platform::cUiEvent::TEXT:
            if (!u.text.empty()) add('=', u.text);
            break;
        case platform::cUiEvent::MOUSE_DOWN:
        case platform::cUiEvent::MOUSE_UP:
            add(u.kind == platform::cUiEvent::MOUSE_DOWN ? '+' : '-', u.bRight ? "MouseRight" : "MouseLeft");
            break;
        default: break;  // a composition: only what it commits counts
        }
    }
    // Closing a dialog's window ends it as Escape does; the script's Close is the game window's.
    if (ev.bClose) {
        if (bDialog) add('+', "Escape"), add('-', "Escape");
        else add('+', "Close");
    }
    if (turn.empty()) return;
    m_strRecorded += turn;
    if (bDialog) m_nRecordFloor = f + 1;
}

void cTestHooks::ApplyEvents(int64_t nFrame) {
    for (; m_nNext < m_Script.size() && m_Script[m_nNext].nFrame <= nFrame; ++m_nNext) {
        const cScriptEvent& e = m_Script[m_nNext];
        switch (e.kind) {
        case cScriptEvent::KEY: platform::PushKeyEvent(e.text, e.bDown); break;
        case cScriptEvent::MOUSE_LEFT: platform::PushMouseButton(false, e.bDown); break;
        case cScriptEvent::MOUSE_RIGHT: platform::PushMouseButton(true, e.bDown); break;
        case cScriptEvent::TEXT: platform::PushTextInput(e.text); break;
        case cScriptEvent::CLOSE:
            if (e.bDown) g_MainWnd.PostMessage(WM_CLOSE, 0, 0);
            break;
        }
    }
}

void cTestHooks::OnPresented(int64_t nFrame) {
    auto it = m_Dumps.find(nFrame);
    if (it != m_Dumps.end()) {
        std::string why;
        if (!platform::WriteWholeFile(it->second, LastFramePpm(), &why) && m_strError.empty())
            m_strError = it->second + ": " + why;
    }
    // The next frame starts once the window thread has also handled what this frame's events
    // gave (an Escape's close, the quit question): it never races the game's next frame.
    if (m_bScript) g_MainWnd.SendMessageSettled(WM_FRAMESHOWN, intptr_t(nFrame), 0);
    if (m_AfterPresent) m_AfterPresent(nFrame);
}

bool cTestHooks::Finish() {
    std::string why;
    if (!m_strDump.empty() && !platform::WriteWholeFile(m_strDump, LastFramePpm(), &why) && m_strError.empty())
        m_strError = m_strDump + ": " + why;
    if (!m_strRecord.empty() && !platform::WriteWholeFile(m_strRecord, m_strRecorded, &why) && m_strError.empty())
        m_strError = m_strRecord + ": " + why;
    return m_strError.empty();
}

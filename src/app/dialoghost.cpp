/*
 * Chooses which host answers the game's dialogs and implements the scripted host, which replays
 * answers read from a text script. DialogHost returns the host installed by SetDialogHost if there
 * is one, else the window host or the scripted singleton. ParseDialogAnswers turns each script
 * line into a cDialogAnswer and queues them in order. Each Name, File, ReplaySave or Boot call
 * then takes the next answer through Next, which records and logs the question and cancels when
 * the queue is empty or the answer is of another kind.
 */
#include "app/dialoghost.h"

#include "app/startup.h"
#include "app/testhooks.h"
#include "app/windowdialoghost.h"
#include "core/log.h"
#include "gamedata/replay.h"
#include "platform/encoding.h"
#include "platform/msgbox.h"
#include "stagedata/stage.h"

namespace {

// Null until SetDialogHost installs a host; setting it back to null returns to the default choice.
cDialogHost* g_pDialogHost = nullptr;

// The host when none is installed: the one place that chooses it. The dialogs in the window with
// a display, or with a key script, which plays them as a user would (the same frames under the
// dummy driver); else the scripted answers. --answers installs the scripted host over this.
cDialogHost& DefaultDialogHost() {
    // Static, so the window host is built on first need and shared by every later call.
    static cWindowDialogHost window;
    if (platform::HasDisplay() || g_TestHooks.m_bScript) return window;
    return ScriptedDialogHost();
}

// "0" or "1".
bool ParseFlag(std::string_view s, int32_t& n) {
    if (s != "0" && s != "1") return false;
    n = s[0] - '0';
    return true;
}

std::string_view Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    // A line of only blanks gives an empty view, which the parser then skips like an empty line.
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

const char* KindName(cDialogAnswer::eKind k) {
    switch (k) {
    case cDialogAnswer::NAME: return "name";
    case cDialogAnswer::FILE: return "file";
    case cDialogAnswer::REPLAYSAVE: return "replaysave";
    case cDialogAnswer::BOOT: return "boot";
    case cDialogAnswer::CANCEL: break;
    }
    return "cancel";
}

}  // namespace

cDialogHost& DialogHost() { return g_pDialogHost ? *g_pDialogHost : DefaultDialogHost(); }

cDialogHost* SetDialogHost(cDialogHost* p) {
    cDialogHost* prev = g_pDialogHost;
    g_pDialogHost = p;
    return prev;
}

cScriptedDialogHost& ScriptedDialogHost() {
    static cScriptedDialogHost host;
    return host;
}

bool ParseDialogAnswers(std::string_view text, std::deque<cDialogAnswer>& out, std::string& why) {
    out.clear();
    // The lambda returns an empty string for a good line and the error message otherwise.
    const bool bOk = ForEachScriptLine(text, why, [&](std::string_view line) -> std::string {
        line = Trim(line);
        if (line.empty() || line[0] == '#') return {};
        const size_t sp = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, sp);
        // Example: "boot  1 0" gives word "boot" and rest "1 0"; a word with nothing after it
        // gives an empty rest.
        const std::string_view rest = sp == std::string_view::npos ? std::string_view() : Trim(line.substr(sp));
        cDialogAnswer a;
        if (word == "name") {
            a.kind = cDialogAnswer::NAME;
        } else if (word == "file") {
            a.kind = cDialogAnswer::FILE;
        } else if (word == "replaysave") {
            a.kind = cDialogAnswer::REPLAYSAVE;
        } else if (word == "cancel") {
            // Cancel sets no kind, so the answer keeps cDialogAnswer's default kind.
            if (!rest.empty()) return "cancel takes nothing after it";
        } else if (word == "boot") {
            a.kind = cDialogAnswer::BOOT;
            const size_t s2 = rest.find_first_of(" \t");
            // For rest "1 0", s2 is 1: "1" sets nDrawMode to 1 and the trimmed "0" sets bNoDialog
            // to 0. A lone "1" fails for want of a separator, and "1 0 x" fails because the second
            // part is "0 x".
            if (s2 == std::string_view::npos || !ParseFlag(rest.substr(0, s2), a.nDrawMode) ||
                !ParseFlag(Trim(rest.substr(s2)), a.bNoDialog))
                return "boot needs the renderer (1 Direct3D, 0 DirectDraw) and the no-dialog switch (0 or 1)";
        } else {
            return "unknown answer \"" + std::string(word) + "\" (name, file, replaysave, boot or cancel)";
        }
        if (a.kind != cDialogAnswer::BOOT) {
            int nBad = 0;
            // The text is converted to CP932; any character it cannot hold rejects the whole line.
            a.text = platform::Utf8ToCp932(rest, &nBad);
            if (nBad) return "text that cannot be written in the game's encoding";
        }
        out.push_back(std::move(a));
        return {};
    });
    // One bad line also discards the answers already parsed, so a failing script queues nothing.
    if (!bOk) out.clear();
    return bOk;
}

const cDialogAnswer* cScriptedDialogHost::Next(cDialogAnswer::eKind kind, const std::string& question) {
    asked.push_back(question);
    ReportLogF("dialog: %s", question.c_str());
    if (answers.empty()) {
        ReportLog("dialog: no answer left: cancelled");
        return nullptr;
    }
    // The answer is used up even when it does not fit, so a mismatch consumes its line; m_Current
    // keeps it so the returned pointer stays valid until the next call.
    m_Current = std::move(answers.front());
    answers.pop_front();
    if (m_Current.kind == kind) return &m_Current;
    if (m_Current.kind != cDialogAnswer::CANCEL)
        ReportLogF("dialog: the answer \"%s\" does not fit: cancelled", KindName(m_Current.kind));
    else
        ReportLog("dialog: cancelled");
    return nullptr;
}

int cScriptedDialogHost::Name(std::string& sName) {
    const cDialogAnswer* a = Next(cDialogAnswer::NAME, "name [" + sName + "]");
    if (!a) return 0;
    // An empty name answer keeps the name that was passed in.
    if (!a->text.empty()) sName = a->text;
    ReportLogF("dialog: name %s", sName.c_str());
    return 1;
}

int cScriptedDialogHost::ReplaySave(const cReplayData& play, std::string& sPath) {
    const cDialogAnswer* a = Next(cDialogAnswer::REPLAYSAVE, "replaysave");
    if (!a) return 0;
    // Empty text builds the name from whether the play was cleared, "cleared" and "notcleared"
    // force either form, and any other text is taken as the path itself.
    if (a->text.empty() || a->text == "cleared" || a->text == "notcleared") {
        const int32_t bCleared = a->text.empty() ? play.m_bCleared : a->text == "cleared";
        MakeReplayFileName(sPath, g_Stage.m_strPath, bCleared);
    } else {
        sPath = a->text;
    }
    ReportLogF("dialog: replaysave %s", sPath.c_str());
    return 1;
}

int cScriptedDialogHost::File(int nMode, std::string& sPath) {
    const cDialogAnswer* a = Next(cDialogAnswer::FILE, "file " + std::to_string(nMode) + " [" + sPath + "]");
    if (!a) return 0;
    if (!a->text.empty()) sPath = a->text;
    // An empty answer with no path passed in cancels rather than returning an empty path.
    if (sPath.empty()) {
        ReportLog("dialog: no file: cancelled");
        return 0;
    }
    ReportLogF("dialog: file %s", sPath.c_str());
    return 1;
}

int cScriptedDialogHost::Boot(cBootData& boot) {
    const cDialogAnswer* a = Next(cDialogAnswer::BOOT, "boot");
    if (!a) return 0;
    boot.m_nDrawMode = a->nDrawMode;
    boot.m_bNoDialog = a->bNoDialog;
    ReportLogF("dialog: boot %d %d", int(boot.m_nDrawMode), int(boot.m_bNoDialog));
    return 1;
}

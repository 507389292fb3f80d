/*
 * Runs the player from the command line: PlayerMain parses the options, loads key and answer
 * scripts into the test hooks, changes folder, starts the logs, then swaps in a test clock,
 * scripted message boxes and the run summary as asked before calling WinMain. WinMain takes the
 * single-instance lock, creates the main window, initialises the game and hands over to RunGame,
 * which starts the game thread, pumps the main window until it ends and tears down. The swapped
 * services are put back after WinMain returns; bad arguments or scripts exit with 2 before any of
 * this.
 */
#include "app/winmain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/dialoghost.h"
#include "app/framework/dialog.h"
#include "app/gfxstart.h"
#include "app/instance.h"
#include "app/mainwindow.h"
#include "app/scenemgr.h"
#include "app/startup.h"
#include "app/summary.h"
#include "app/testhooks.h"
#include "core/envreport.h"
#include "core/log.h"
#include "core/services.h"
#include "core/thread.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

constexpr const char* APP_VERSION = "997";  // the data version, as text
// The byte limit handed to ReadWholeFile for key and answer scripts: 16 << 20 = 16777216.
constexpr size_t MAX_SCRIPT_BYTES = size_t(16) << 20;

// Printed to stdout for --help, and to stderr after the reason when the command line does not
// parse.
const char USAGE[] =
    "usage: player [--project DIR] [--report] [--test-play STAGEFILE] [--frames N] [--dump OUT.ppm]\n"
    "              [--dump-frame N:OUT.ppm]... [--script-keys FILE] [--record-keys FILE] [--seed S]\n"
    "              [--local-time YYYY-MM-DDTHH:MM:SS] [--fast] [--summary] [--editor-fd N]\n"
    "              [--box-answers yes,no,...] [--answers FILE] [--help]\n"
    "--answers FILE: the dialogs' answers in the order asked, one a line (UTF-8; lines starting with '#' are skipped):\n"
    "    name TEXT           the ranking name (\"name\" alone keeps the one offered)\n"
    "    file PATH           the stage or replay file (\"file\" alone takes the name offered)\n"
    "    replaysave [WHICH]  save the replay: cleared, notcleared or a path (alone: as played)\n"
    "    boot DRAW NODIALOG  the start-up choice: 1 Direct3D / 0 DirectDraw, then 0 or 1\n"
    "    cancel              the dialog cancelled (also when no answer is left)\n";

// "Report_Game.txt" in the current folder, absolute so that later changes of the current folder
// do not move the log. A folder too deep for the 260-byte path keeps the name relative.
std::string ReportLogPath() {
    // The current folder is read when the logs start, which PlayerMain does after any --project
    // change, so the log lands in the project folder.
    std::string path = platform::CurrentDirectory() + "/Report_Game.txt";
    return path.size() < sizeof g_szReportLogPath ? path : "Report_Game.txt";
}

// The report log's text, converted for the terminal.
void PrintReportLog() {
    FILE* fp = platform::OpenFile(g_szReportLogPath, "rb");
    if (!fp) return;
    std::string text;
    char buf[4096];
    // Reads until fread returns 0, which covers both the end of the file and a read error;
    // whatever was read is printed.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) text.append(buf, n);
    std::fclose(fp);
    std::string utf8 = platform::Cp932ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

bool ParseCount(const char* v, int64_t lo, int64_t hi, int64_t& n) {
    char* end = nullptr;
    errno = 0;
    long long x = std::strtoll(v, &end, 10);
    // Rejects an empty string, trailing characters ("12x"), overflow reported through errno and
    // values outside lo..hi; "0" with lo 1 fails. Leading blanks are skipped by strtoll.
    if (!*v || *end || errno || x < lo || x > hi) return false;
    n = x;
    return true;
}

// Paths given on the command line are taken from where the player was started.
std::string FromStart(const std::string& path) {
    // Only a leading '/' counts as absolute: "out.ppm" started in /tmp becomes /tmp/out.ppm.
    return path.empty() || path[0] == '/' ? path : platform::CurrentDirectory() + "/" + path;
}

// "yes,no,ok,cancel" as box answers; false on another word.
bool ParseBoxAnswers(const std::string& s, std::vector<int>& out) {
    static const std::pair<const char*, int> NAMES[] = {
        {"yes", platform::IDYES}, {"no", platform::IDNO}, {"ok", platform::IDOK}, {"cancel", platform::IDCANCEL}};
    out.clear();
    // Using <= keeps the last word even when it is empty: "yes," gives "yes" then "", which
    // matches no name, so it fails, as does an empty list.
    for (size_t pos = 0; pos <= s.size();) {
        size_t end = s.find(',', pos);
        if (end == std::string::npos) end = s.size();
        const std::string word = s.substr(pos, end - pos);
        const auto* it = std::find_if(std::begin(NAMES), std::end(NAMES), [&](const auto& n) { return word == n.first; });
        if (it == std::end(NAMES)) return false;
        out.push_back(it->second);
        pos = end + 1;
    }
    return true;
}

// A script named on the command line (path UTF-8, as given), read and parsed; false after
// saying why not.
template <class Parse>
bool ReadScript(const std::string& path, Parse&& parse) {
    std::string text, why;
    // The path comes as UTF-8 and is converted to CP932 for the file layer.
    if (!platform::ReadWholeFile(platform::Utf8ToCp932(path), text, MAX_SCRIPT_BYTES)) {
        std::fprintf(stderr, "player: %s: cannot be read\n", path.c_str());
        return false;
    }
    if (!parse(text, why)) {
        std::fprintf(stderr, "player: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// A key script that ran out while a dialog waited fails the run, said once.
int EndOfScript(int rc) {
    // Clearing m_strEndedIn makes any later call return rc unchanged, so the message is printed
    // once.
    if (g_TestHooks.m_strEndedIn.empty()) return rc;
    std::fprintf(stderr, "player: the key script ended while %s waited\n", g_TestHooks.m_strEndedIn.c_str());
    g_TestHooks.m_strEndedIn.clear();
    return 1;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, cCommandLine& cmd, std::string& err) {
    // Starts from defaults; on failure cmd holds the options parsed before the bad one.
    cmd = cCommandLine();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value by advancing i; at the end of argv it sets
        // err and returns null, and the caller returns false.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                err = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--report") {
            cmd.bReport = true;
        } else if (a == "--fast") {
            cmd.bFast = true;
        } else if (a == "--summary") {
            cmd.bSummary = true;
        } else if (a == "--project") {
            if (!(v = value("a folder"))) return false;
            cmd.strProject = v;
        } else if (a == "--test-play") {
            if (!(v = value("a stage file (may be empty)"))) return false;
            cmd.bTestPlay = true;
            cmd.strTestStage = v;
        } else if (a == "--dump") {
            if (!(v = value("a value"))) return false;
            cmd.strDump = v;
        } else if (a == "--script-keys" || a == "--record-keys") {
            if (!(v = value("a file"))) return false;
            (a[2] == 's' ? cmd.strScriptKeys : cmd.strRecordKeys) = v;
        } else if (a == "--local-time") {
            platform::SYSTEMTIME st;
            if (!(v = value("YYYY-MM-DDTHH:MM:SS"))) return false;
            // Only checked here; PlayerMain parses the kept text again into the test clock.
            if (!ParseLocalTime(v, st)) return err = std::string("--local-time needs YYYY-MM-DDTHH:MM:SS, not '") + v + "'", false;
            cmd.strLocalTime = v;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!(v = value("a value"))) return false;
            if (!ParseCount(v, 1, 1000000, n)) return err = std::string("--frames needs a count of 1 to 1000000, not '") + v + "'", false;
            cmd.nFrames = int(n);
        } else if (a == "--editor-fd") {
            int64_t n = 0;
            if (!(v = value("a descriptor"))) return false;
            if (!ParseCount(v, 0, INT32_MAX, n)) return err = std::string("--editor-fd needs a descriptor number, not '") + v + "'", false;
            cmd.nEditorFd = int(n);
        } else if (a == "--help") {
            cmd.bHelp = true;
        } else if (a == "--answers") {
            if (!(v = value("a file"))) return false;
            cmd.strAnswers = v;
        } else if (a == "--box-answers") {
            if (!(v = value("answers"))) return false;
            if (!ParseBoxAnswers(v, cmd.boxAnswers)) return err = std::string("--box-answers needs yes, no, ok or cancel separated by commas, not '") + v + "'", false;
        } else if (a == "--seed") {
            if (!(v = value("a seed"))) return false;
            if (!ParseCount(v, 0, INT32_MAX, cmd.nSeed)) return err = std::string("--seed needs 0 to 2147483647, not '") + v + "'", false;
        } else if (a == "--dump-frame") {
            if (!(v = value("N:OUT.ppm"))) return false;
            const std::string s = v;
            const size_t colon = s.find(':');
            int64_t n = 0;
            // The frame must be 1..INT32_MAX and the file name non-empty: "0:a.ppm", "5:" and
            // "a.ppm" all fail. A repeated N keeps the last file.
            if (colon == std::string::npos || colon + 1 >= s.size() || !ParseCount(s.substr(0, colon).c_str(), 1, INT32_MAX, n))
                return err = "--dump-frame needs N:OUT.ppm with N from 1 to 2147483647, not '" + s + "'", false;
            cmd.dumps[n] = s.substr(colon + 1);
        } else {
            // An argument starting with '-' reads as an unknown option, anything else as an
            // unexpected argument.
            err = (a[0] == '-' ? "unknown option " : "unexpected argument ") + a;
            return false;
        }
    }
    // Checked after the loop so that --dump and --frames may come in either order.
    if (!cmd.strDump.empty() && cmd.nFrames == 0) {
        err = "--dump needs --frames N";
        return false;
    }
    return true;
}

int StartLogs() {
    SetECLogPath(0, "EC_Game.txt");
    // Without the report log start-up stops with 0, which PlayerMain turns into exit code 1.
    if (!InitReportLog(ReportLogPath().c_str())) return 0;
    ReportLogF("App : ver %s", APP_VERSION);
    ReportSystem();
    return 1;
}

int WinMain(const cCommandLine& cmd) {
    // Only test play sets the editor flag, passes the stage path as CP932 and uses the editor
    // descriptor; otherwise the descriptor is -1.
    g_bFromEditor = cmd.bTestPlay ? 1 : 0;
    g_strCmdLineStage = cmd.bTestPlay ? platform::Utf8ToCp932(cmd.strTestStage) : std::string();
    g_bActive = 0;
    g_bClosing = 0;
    g_bAbort = 0;
    g_EditorLink.m_fd = cmd.bTestPlay ? cmd.nEditorFd : -1;
    // One copy per game folder, from before the window to after the shutdown.
    platform::cProcessLock lock;
    // A second copy for the same folder returns 0 before any window is created.
    if (!CheckSingleInstance(lock)) return 0;
    g_MainWnd.Create();
    if (g_bFromEditor) g_EditorLink.NotifyStart();

    g_SceneMgr.m_nSeed = cmd.nSeed;
    g_SceneMgr.m_bFast = cmd.bFast;
    g_SceneMgr.m_nFrameLimit = cmd.nFrames;
    g_SceneMgr.m_nPresented = 0;
    SetSceneHost(&g_SceneMgr);
    cStartArgs args;
    args.bFromEditor = cmd.bTestPlay;
    args.strStage = g_strCmdLineStage;
    // Hooked before InitGame so that a dialog shown during start-up already takes the key script's
    // events.
    g_TestHooks.FeedWaitingDialogs();
    if (!InitGame(args, g_SceneMgr)) {
        // A failed start-up drops the wait hook, destroys the scenes through ExitGame, tells the
        // editor, releases the scene host and the window, and returns 1.
        SetModalWaitHook(nullptr);
        ExitGame([] { g_SceneMgr.DestroyAll(); });
        if (g_bFromEditor) g_EditorLink.NotifyExit(0);
        SetSceneHost(nullptr);
        g_MainWnd.Destroy();
        return 1;
    }
    return RunGame();
}

int RunGame(const std::function<void()>& afterLoop) {
    g_bGameStarted = 1;
    InstallShellServices();
    g_TestHooks.Install();
    // Without a display nothing would ever make the window active, and a script must not wait
    // for the focus.
    g_MainWnd.m_bHoldActive = platform::IsDummyVideo() || g_TestHooks.m_bScript;
    g_bActive = 1;
    g_bGameLoopEnded = 0;
    // Start returning 0 counts as failure; the main window is then handed WM_DESTROY directly
    // before the loop below.
    const bool bStarted = thGame.Start(GameLoop, nullptr) != 0;
    if (!bStarted) {
        ReportLog("thGame Start Err");
        g_MainWnd.WndProc(WM_DESTROY, 0, 0);
    }
    while (g_MainWnd.LoopPass()) continue;
    // A game thread that would not stop was left running: it may still be in a screen or wait
    // for one of the screen's phase threads, so nothing it uses is taken away; the settings are
    // saved and the process ends below.
    const bool bStuck = bStarted && !g_bGameLoopEnded;
    if (!bStuck) {
        g_TestHooks.Remove();
        RemoveShellServices();
    }
    // afterLoop runs in both cases, after the hooks are removed on a normal end, and before the
    // game is shut down.
    if (afterLoop) afterLoop();
    if (bStuck) {
        SaveExitSettings();
    } else {
        // ExitGame is given the scene teardown to run; the stuck path above only saves the
        // settings and leaves the scenes in place.
        ExitGame([] { g_SceneMgr.DestroyAll(); });
        SetSceneHost(nullptr);
    }
    g_MainWnd.Destroy();
    // Dump and recorded keys are written only after the window is gone; a failure names the first
    // file that could not be written, converted from CP932.
    const bool bWritten = g_TestHooks.Finish();
    if (!bWritten) std::fprintf(stderr, "player: cannot write %s\n", platform::Cp932ToUtf8(g_TestHooks.m_strError).c_str());
    // A run that ended on the fatal path failed, as a failed start-up does.
    const int rc = bWritten && !g_bAbort ? g_MainWnd.m_nQuitCode : 1;
    // A game thread that would not stop cannot be waited for: the files are written, so end here.
    if (bStuck) {
        const int rcEnd = EndOfScript(rc);
        std::fflush(nullptr);
        // quick_exit runs no static destructors while the game thread may still be running, and it
        // does not flush streams, hence the fflush(nullptr) before it.
        std::quick_exit(rcEnd);
    }
    return rc;
}

int PlayerMain(int argc, char** argv) {
    cCommandLine cmd;
    std::string err;
    if (!ParseCommandLine(argc, argv, cmd, err)) {
        std::fprintf(stderr, "player: %s\n%s", err.c_str(), USAGE);
        return 2;
    }
    if (cmd.bHelp) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    // Files named on the command line are taken from where the player was started.
    cTestHooks& hooks = g_TestHooks;
    // Starts from default hooks: no script, dumps, recording or summary callback.
    hooks = cTestHooks();
    if (!cmd.strScriptKeys.empty()) {
        // The events go straight into the global hooks; a script that cannot be read or parsed
        // ends with 2, like a bad option.
        if (!ReadScript(cmd.strScriptKeys, [&](std::string_view t, std::string& why) { return ParseScriptEvents(t, hooks.m_Script, why); }))
            return 2;
        hooks.m_bScript = true;
    }
    if (!cmd.strAnswers.empty() &&
        !ReadScript(cmd.strAnswers, [](std::string_view t, std::string& why) { return ParseDialogAnswers(t, ScriptedDialogHost().answers, why); }))
        return 2;
    // The scripted dialog host is used only when answers were given, and is cleared after WinMain.
    if (!cmd.strAnswers.empty()) SetDialogHost(&ScriptedDialogHost());  // the answers given, whatever the display
    hooks.m_bBoxAnswers = !cmd.boxAnswers.empty();
    // Output paths are made absolute from the start folder and converted to CP932 here, before the
    // --project change below moves the current folder.
    for (const auto& [n, path] : cmd.dumps) hooks.m_Dumps[n] = platform::Utf8ToCp932(FromStart(path));
    if (!cmd.strDump.empty()) hooks.m_strDump = platform::Utf8ToCp932(FromStart(cmd.strDump));
    if (!cmd.strRecordKeys.empty()) hooks.m_strRecord = platform::Utf8ToCp932(FromStart(cmd.strRecordKeys));
    if (!cmd.strProject.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(cmd.strProject))) {
        std::fprintf(stderr, "player: cannot change to the folder %s\n", cmd.strProject.c_str());
        return 1;
    }
    if (!StartLogs()) return 1;  // no report log: the program ends without a word
    if (cmd.bReport) {
        // --report prints the report log StartLogs has just started and ends without running the
        // game.
        PrintReportLog();
        return 0;
    }
    cTestClock clock;
    clock.m_bFast = cmd.bFast;
    // The time was already checked by ParseCommandLine; were it unparsable, the real local time
    // would stay.
    clock.m_bFixedLocal = !cmd.strLocalTime.empty() && ParseLocalTime(cmd.strLocalTime, clock.m_stLocal);
    platform::IClock* prev = nullptr;
    // The test clock reads and sleeps through m_pReal and is installed only for --fast or
    // --local-time; a set m_pReal later tells PlayerMain to restore prev.
    if (clock.m_bFast || clock.m_bFixedLocal) {
        clock.m_pReal = &platform::Clock();
        prev = platform::SetClock(&clock);
    }
    platform::cScriptedBoxes boxes;
    platform::IMessageBoxService* prevBoxes = nullptr;
    if (!cmd.boxAnswers.empty()) {
        boxes.bEcho = true;
        boxes.answers.assign(cmd.boxAnswers.begin(), cmd.boxAnswers.end());
        prevBoxes = platform::SetMessageBoxService(&boxes);
    }
    cRunSummary summary;
    // The summary lives in this frame, so it is unhooked before its text is printed and before the
    // frame ends.
    if (cmd.bSummary) InstallRunSummary(summary);
    // EndOfScript turns a key script that ran out while a dialog waited into exit code 1.
    const int rc = EndOfScript(WinMain(cmd));
    if (cmd.bSummary) {
        RemoveRunSummary();
        std::fputs(summary.Text().c_str(), stdout);
    }
    if (!cmd.strAnswers.empty()) SetDialogHost(nullptr);
    if (!cmd.boxAnswers.empty()) platform::SetMessageBoxService(prevBoxes);
    if (clock.m_pReal) platform::SetClock(prev);
    return rc;
}

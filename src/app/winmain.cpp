#include "app/winmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/gfxstart.h"
#include "app/startup.h"
#include "core/envreport.h"
#include "core/log.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stage/scene.h"

namespace {

constexpr const char* APP_VERSION = "997";  // the data version, as text

// "Report_Game.txt" in the current folder, absolute so that later changes of the current folder
// do not move the log. A folder too deep for the 260-byte path keeps the name relative.
std::string ReportLogPath() {
    std::string path = platform::CurrentDirectory() + "/Report_Game.txt";
    return path.size() < sizeof g_szReportLogPath ? path : "Report_Game.txt";
}

// The report log's text, converted for the terminal.
void PrintReportLog() {
    FILE* fp = platform::OpenFile(g_szReportLogPath, "rb");
    if (!fp) return;
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) text.append(buf, n);
    std::fclose(fp);
    std::string utf8 = platform::Cp932ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, cCommandLine& cmd, std::string& err) {
    cmd = cCommandLine();
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--report") == 0) {
            cmd.bReport = true;
        } else if (std::strcmp(a, "--project") == 0) {
            if (i + 1 >= argc) {
                err = "--project needs a folder";
                return false;
            }
            cmd.strProject = argv[++i];
        } else if (std::strcmp(a, "--frames") == 0 || std::strcmp(a, "--dump") == 0) {
            if (i + 1 >= argc) {
                err = std::string(a) + " needs a value";
                return false;
            }
            const char* v = argv[++i];
            if (a[2] == 'd') {
                cmd.strDump = v;
            } else {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                if (!*v || *end || n < 1 || n > 1000000) {
                    err = std::string("--frames needs a count of 1 to 1000000, not '") + v + "'";
                    return false;
                }
                cmd.nFrames = int(n);
            }
        } else {
            err = std::string(a[0] == '-' ? "unknown option " : "unexpected argument ") + a;
            return false;
        }
    }
    if (!cmd.strDump.empty() && cmd.nFrames == 0) {
        err = "--dump needs --frames N";
        return false;
    }
    return true;
}

int StartLogs() {
    SetECLogPath(0, "EC_Game.txt");
    if (!InitReportLog(ReportLogPath().c_str())) return 0;
    ReportLogF("App : ver %s", APP_VERSION);
    ReportSystem();
    return 1;
}

int PlayerMain(int argc, char** argv) {
    cCommandLine cmd;
    std::string err;
    if (!ParseCommandLine(argc, argv, cmd, err)) {
        std::fprintf(stderr, "player: %s\nusage: player [--project DIR] [--report] [--frames N [--dump OUT.ppm]]\n", err.c_str());
        return 2;
    }
    // The dump path is taken before the folder changes.
    if (!cmd.strDump.empty() && cmd.strDump[0] != '/') cmd.strDump = platform::CurrentDirectory() + "/" + cmd.strDump;
    if (!cmd.strProject.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(cmd.strProject))) {
        std::fprintf(stderr, "player: cannot change to the folder %s\n", cmd.strProject.c_str());
        return 1;
    }
    if (!StartLogs()) return 0;  // no report log: the program ends without a word
    if (cmd.bReport) {
        PrintReportLog();
        return 0;
    }
    if (cmd.nFrames > 0) {
        // A failed start has shown its message: exit status 1.
        cSceneHost host;
        if (!InitGame(cStartArgs(), host)) {
            ExitGame();
            return 1;
        }
        g_bGameStarted = 1;
        int rc = RunTitleFrames(cmd.nFrames, cmd.strDump.empty() ? "" : platform::Utf8ToCp932(cmd.strDump));
        ExitGame();
        return rc;
    }
    // The game's screens do not run yet: say what was done and what the options show.
    std::printf("player: wrote the start-up report to %s (--report prints it, --frames N shows the title)\n",
                platform::Cp932ToUtf8(g_szReportLogPath).c_str());
    return 0;
}

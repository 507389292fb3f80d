// stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]
//           [--record OUT.rplm_997]
// stageplay [--project DIR] --replay FILE [--verify] [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]...
// Plays a stage file on the stage screen headless, in stage-file mode: the renderer draws into
// memory, sound is mixed offline, nothing waits. After every presented frame it prints a digest
// of the world, the screen and the back buffer; the run ends when the stage is cleared
// (CLEARED), when the first miss has ended (DEAD, or TIMEUP when the time ran out) or after
// --frames presented frames (QUIT). The same arguments print the same bytes on every run.
// --record saves the attempt as a replay file at the end of the run. --replay plays a replay
// file back (its end ends the run as QUIT); with --verify the recording is then rerun as a live
// attempt from the file's stage, progress, seed and words, and the two runs must print the same
// lines (the frame that ends a miss sets up the next attempt, which differs by nature: only its
// number counts); the first frame that differs is named and the exit code is 1.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/headless.h"
#include "core/services.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "media/input/keyscript.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stage/digest.h"
#include "stage/replay.h"
#include "stage/scene.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

constexpr int64_t DEFAULT_FRAMES = 36000;

const char USAGE[] =
    "usage: stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]\n"
    "                 [--record OUT.rplm_997]\n"
    "       stageplay [--project DIR] --replay FILE [--verify] [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]...\n";

// Space, F1 and F2 of the script's current frame as the keyboard snapshot.
class cScriptDevices : public cInputDevices {
public:
    cScriptKeys m_Keys;
    bool KeyDown(int nVirtKey) override { return m_Keys.KeyDown(nVirtKey); }
    int JoyNumDevs() override { return 0; }
    bool JoyGetPos(int, JOYPOS&) override { return false; }
    bool JoyGetCaps(int, JOYCAPS&) override { return false; }
};

// The host of the headless run: input from the script (in a rerun, a play frame's words from
// the recording), no waiting, a line per presented frame, replay saves straight to the made name.
class cHeadlessHost : public cSceneHost {
public:
    explicit cHeadlessHost(cKeyScript& script, int32_t nSeed) : m_Script(script), m_nSeed(nSeed) {}
    cStageScene* m_pScene = nullptr;
    cScriptDevices m_Devices;
    std::map<int64_t, std::string> m_Dumps;  // frame -> file
    int64_t m_nPresented = 0;
    std::string m_strDumpError;               // the first dump that could not be written
    std::vector<std::string>* m_pLines = nullptr;  // lines kept here instead of printed
    cReplayData* m_pFeed = nullptr;           // the recording a rerun takes its play frames from

    void PollInput() override {
        const cScriptKeys k = m_Script.NextFrame();
        m_Devices.m_Keys = k;
        cInputRecord& rec = g_InputRecord.At(0);
        rec.m_wDir = k.wDir;
        rec.m_wButton = k.wButton;
        if (m_pFeed && m_pScene && m_pScene->m_nState == 2) {
            rec.m_wDir = rec.m_wButton = 0;
            m_pFeed->PlayFrame(rec.m_wDir, rec.m_wButton);
        }
        GetDirCode(rec);
    }
    void Present() override {
        ++m_nPresented;
        // A frame drawn through the virtual back buffer (a screen effect runs) is shown from there.
        if (lpDTCon && lpDTCon->bVirtualBack) DDCopyVirBackBuffer(&g_sdBackBuffer, &g_sdVirBackBuffer);
        char line[64];
        std::snprintf(line, sizeof line, "frame=%" PRId64 " digest=%016" PRIx64, m_nPresented, StageFrameDigest(*m_pScene));
        Print(line);
        auto it = m_Dumps.find(m_nPresented);
        if (it != m_Dumps.end() && m_strDumpError.empty()) {
            const std::string why = WriteFrame(it->second);
            if (!why.empty()) m_strDumpError = it->second + ": " + why;
        }
    }
    void Print(const std::string& line) {
        if (m_pLines) m_pLines->push_back(line);
        else std::printf("%s\n", line.c_str());
    }
    void RequestBgm(int32_t nNumber, int32_t bLoop) override {
        g_SaveData.m_nBgm = nNumber;
        g_SaveData.m_bBgmLoop = bLoop;
    }
    int32_t FadeStep(int32_t bIn) override {
        const double dStep = m_nFadeStep;
        return bIn ? DDFadeIn(g_palDisplay, 0, 255, 0, 0, 0, dStep, g_palMain, 0)
                   : DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, dStep, g_palMain, 0);
    }
    // The save keys save under the made name; there is no file to choose.
    void Request(unsigned nMsg, intptr_t wParam) override {
        m_bDlgResult = 0;
        if (nMsg != WM_REPLAYSAVEDLG && nMsg != WM_REPLAYFILEDLG) return;
        std::string path;
        if (SaveReplayBuffer(int32_t(wParam), &path)) {
            std::fprintf(stderr, "stageplay: replay saved as %s\n", platform::Cp932ToUtf8(path).c_str());
            m_bDlgResult = 1;
        } else {
            const cReplayData& r = wParam ? g_ReplayPrev : g_ReplayThis;
            std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(r.LastError()).c_str());
        }
    }
    int32_t NewSeed() override { return m_nSeed; }

private:
    cKeyScript& m_Script;
    int32_t m_nSeed;

    // Writes the back buffer as a P6 picture; empty, or why it failed.
    static std::string WriteFrame(const std::string& path) {
        std::vector<uint32_t> px;
        DDSurfaceARGB(&g_sdBackBuffer, px, g_palDisplay);
        const std::string ppm = DDPpmBytes(px, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight);
        std::string why;
        return platform::WriteWholeFile(path, ppm, &why) ? std::string() : why;
    }
};

// The renderer into memory with the project's palette and transparent colour.
bool StartRenderer() {
    if (!DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT)) return false;
    if (lpDTCon) LinkSurfaceVariants();
    const char* palFile = g_stSurfaceTable[0].szFileName;
    if (platform::Exists(palFile) && DDLoadPaletteFromFile(g_palMain, palFile)) {
        std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
        SetTrans(palFile);
    }
    InstallGraphicsServices();
    return true;
}

// The game's three fonts with the system data's face and decoration and the cache setting of the
// renderer, and their digit sheets.
void CreateGameFonts() {
    FONTTABLE table[FONT_COUNT];
    std::memcpy(table, g_ftFont, sizeof table);
    ApplyFontSettings(table, FONT_COUNT, FontFaceName(g_SystemData.m_nFontFace),
                      lpDTCon ? g_SystemIni.m_nD3DFontCache : g_SystemIni.m_nDDFontCache);
    CreateFonts(g_Font, table, FONT_COUNT);
    for (cFont& f : g_Font) {
        f.m_bShadow = g_SystemData.m_nFontStyle == 1;
        f.m_bOutline = g_SystemData.m_nFontStyle == 2;
    }
    CreateDigitSurfaces();
}

// A path given on the command line made absolute from where the tool was started.
std::string FromStartFolder(const std::string& path) {
    return path.empty() || path[0] == '/' ? path : platform::CurrentDirectory() + "/" + path;
}

// N:OUT.ppm of --dump-frame, OUT made absolute from where the tool was started.
bool ParseDump(const std::string& v, int64_t& nFrame, std::string& path) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size() || !toolargs::ParseInt(v.substr(0, colon), 1, INT32_MAX, nFrame))
        return false;
    path = FromStartFolder(v.substr(colon + 1));
    return true;
}

enum class eRun { Live, Playback, Rerun };

struct cOptions {
    toolheadless::cRunOptions run;
    std::map<int64_t, std::string> dumps;
    std::string stage, record, replay;  // program paths; record and replay absolute
    bool bVerify = false;
};

// One run on a new stage screen. Lines go to stdout, or to pLines when given.
class cRunner {
public:
    cRunner(const cOptions& o, const cKeyScript& script, const toolheadless::cProject& proj)
        : m_Opt(o), m_Script(script), m_Proj(proj) {}

    // 0, or 1 after the reason went to stderr.
    int Run(eRun kind, std::vector<std::string>* pLines, bool& bEndedByMiss) {
        bEndedByMiss = false;
        cKeyScript script = m_Script;
        std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
        cReplayData source;  // the recording a rerun follows
        int32_t nSeed = int32_t(m_Opt.run.nSeed);
        if (!Prepare(kind, source, nSeed)) return 1;

        cHeadlessHost host(script, nSeed);
        host.m_Dumps = m_Opt.dumps;
        host.m_pLines = pLines;
        if (kind == eRun::Rerun) {
            host.m_pFeed = &source;
            g_pReplayRerun = &source;
        }
        host.m_nScene = host.m_nNextScene = SCENE_STAGE;
        host.m_nPrevScene = SCENE_TITLE;
        SetSceneHost(&host);
        cInputDevices* pPrevDevices = SetInputDevices(&host.m_Devices);
        cStageScene* scene = NewStageScene();
        host.m_pScene = scene;
        InstallStageServices(scene);

        const cReplayData& words = kind == eRun::Rerun ? source : g_ReplayThis;
        const char* outcome = "QUIT";
        int32_t nTime = 0, nScore = 0;
        bool bNewAttempt = false;
        while (host.m_nPresented < m_Opt.run.nFrames && !g_bAbort) {
            // A recording played to its end ends the run before its next play frame.
            if (kind != eRun::Live && scene->m_nState == 2 && ReplayAtEnd(words)) break;
            const cHero* pHero = g_vecHero.empty() ? nullptr : &g_vecHero[0];
            const bool bMissing = scene->m_nState == 2 && pHero && pHero->m_bDying;
            const bool bTimeUp = !scene->m_bTimerOff && scene->cStageWorld::m_nTimer == 0;
            const int32_t nTimeBefore = scene->cStageWorld::m_nTimer, nScoreBefore = g_SaveData.m_nStageScore;
            scene->Run();
            host.Present();
            const int32_t s = scene->m_nState;
            if (s == 4) {
                outcome = "CLEARED";
            } else if (bMissing && (s == 1 || s == 5 || s == 6)) {
                outcome = bTimeUp ? "TIMEUP" : "DEAD";
                nTime = nTimeBefore;
                nScore = nScoreBefore;
                bEndedByMiss = true;
                bNewAttempt = s == 1;
                break;
            }
            nTime = scene->cStageWorld::m_nTimer;
            nScore = g_SaveData.m_nStageScore;
            if (s == 4) break;
        }
        int rc = g_bAbort || !host.m_strDumpError.empty() ? 1 : 0;
        if (g_bAbort) {
            // The loader's message, or the picture that could not be loaded.
            const auto& shown = m_Proj.m_Boxes.shown;
            const std::string why = !shown.empty() ? shown.back().text : DDLastLoadError();
            std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(why).c_str());
        }
        if (!host.m_strDumpError.empty()) std::fprintf(stderr, "stageplay: cannot write %s\n", host.m_strDumpError.c_str());
        char line[128];
        std::snprintf(line, sizeof line, "outcome=%s frame=%" PRId64 " time=%d score=%d", outcome, host.m_nPresented, nTime,
                      nScore);
        host.Print(line);
        std::fflush(stdout);
        // A miss that set up the next attempt moved this one's recording to the previous.
        if (kind == eRun::Live && !m_Opt.record.empty() && !g_bAbort) {
            cReplayData& r = bNewAttempt ? g_ReplayPrev : g_ReplayThis;
            if (!r.SaveFile(m_Opt.record, g_Stage, g_StageSnap, bNewAttempt ? g_SaveDataPrev : g_SaveDataThis)) {
                std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(r.LastError()).c_str());
                rc = 1;
            }
        }

        InstallStageServices(nullptr);
        delete scene;
        g_pReplayRerun = nullptr;
        SetInputDevices(pPrevDevices);
        SetSceneHost(nullptr);
        return rc;
    }

private:
    const cOptions& m_Opt;
    const cKeyScript& m_Script;
    const toolheadless::cProject& m_Proj;

    // The stage, progress and mode of a run; false after the reason went to stderr.
    bool Prepare(eRun kind, cReplayData& source, int32_t& nSeed) {
        if (kind == eRun::Live) {
            g_AppState.m_nTitleChoice = 3;
            g_AppState.m_nGameMode = 2;
            // A recorded run records whatever the project says.
            if (!m_Opt.record.empty()) g_SystemData.m_bReplay = 1;
            if (StartStageFile(m_Opt.stage, 0)) return true;
            std::fprintf(stderr, "%s\n", m_Proj.LoadError("the stage could not be loaded").c_str());
            return false;
        }
        if (kind == eRun::Playback) {
            g_AppState.m_nTitleChoice = 4;
            g_AppState.m_nGameMode = 3;
            if (LoadReplayFile(m_Opt.replay)) return true;
            std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(g_ReplayThis.LastError()).c_str());
            return false;
        }
        // The rerun: a live attempt from the file's stage, progress and seed.
        g_AppState.m_nTitleChoice = 3;
        g_AppState.m_nGameMode = 2;
        if (!source.LoadFile(m_Opt.replay, g_Stage, g_StageSnap, g_SaveData)) {
            std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(source.LastError()).c_str());
            return false;
        }
        g_Stage.m_strPath = m_Opt.replay;
        nSeed = source.m_nSeed;
        return true;
    }
};

// The lines as the comparison sees them: the frame that ended a miss by its number only.
std::vector<std::string> Comparable(std::vector<std::string> lines, bool bEndedByMiss) {
    if (bEndedByMiss && lines.size() >= 2) {
        std::string& last = lines[lines.size() - 2];
        last = last.substr(0, last.find(' '));
    }
    return lines;
}

// The frame number of a printed line ("frame=N ..." or "outcome=... frame=N ...").
std::string FrameOf(const std::string& line) {
    const size_t at = line.find("frame=");
    if (at == std::string::npos) return "?";
    const size_t end = line.find(' ', at);
    return line.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
}

}  // namespace

int main(int argc, char** argv) {
    cOptions opt;
    toolheadless::cRunOptions& run = opt.run;
    run.nFrames = DEFAULT_FRAMES;
    run.nSeed = 1;
    run.nSeedMax = INT32_MAX;  // the seed of an attempt is an int32
    bool bSeedGiven = false;
    toolargs::cArgs args(argc, argv, "stageplay", USAGE);
    while (args.Next()) {
        if (args.Is("--seed")) bSeedGiven = true;
        if (const int taken = toolheadless::TakeRunOption(args, run)) {
            if (taken < 0) return toolargs::EXIT_USAGE;
        } else if (args.Is("--dump-frame")) {
            std::string v, path;
            int64_t n = 0;
            if (!args.Value(v, "N:OUT.ppm")) return toolargs::EXIT_USAGE;
            if (!ParseDump(v, n, path))
                return args.Fail("--dump-frame needs N:OUT.ppm with N from 1 to 2147483647, not '" + v + "'");
            opt.dumps[n] = path;
        } else if (args.Is("--record")) {
            if (!args.Value(opt.record, "a replay file")) return toolargs::EXIT_USAGE;
            opt.record = FromStartFolder(platform::Utf8ToCp932(opt.record));
        } else if (args.Is("--replay")) {
            if (!args.Value(opt.replay, "a replay file")) return toolargs::EXIT_USAGE;
            opt.replay = FromStartFolder(platform::Utf8ToCp932(opt.replay));
        } else if (args.Is("--verify")) {
            opt.bVerify = true;
        } else if (args.IsOption() || !opt.stage.empty()) {
            return args.Unexpected();
        } else {
            opt.stage = args.Arg();
        }
    }
    if (opt.replay.empty()) {
        if (opt.stage.empty()) return args.Fail("no STAGEFILE given");
        if (opt.bVerify) return args.Fail("--verify needs --replay FILE");
    } else {
        // A replay holds its stage and seed.
        if (!opt.record.empty()) return args.Fail("--record cannot be used with --replay");
        if (bSeedGiven) return args.Fail("--seed cannot be used with --replay");
    }
    opt.stage = platform::Utf8ToCp932(opt.stage);

    // The script is read from where the tool was started; each run takes a copy.
    cKeyScript script;
    if (!toolheadless::LoadKeyScript(run.input, script)) return toolargs::EXIT_USAGE;
    // Boxes are recorded, not shown: a failed load prints the loader's message.
    toolheadless::cProject proj;
    if (!proj.Open("stageplay", run.project)) return 1;
    if (!StartRenderer()) {
        std::fprintf(stderr, "stageplay: the renderer could not be started\n");
        return 1;
    }
    CreateGameFonts();
    DSInitOffline();

    cRunner runner(opt, script, proj);
    int rc = 0;
    bool bMiss = false;
    if (opt.replay.empty()) {
        rc = runner.Run(eRun::Live, nullptr, bMiss);
    } else if (!opt.bVerify) {
        rc = runner.Run(eRun::Playback, nullptr, bMiss);
    } else {
        std::vector<std::string> played, rerun;
        bool bRerunMiss = false;
        rc = runner.Run(eRun::Playback, &played, bMiss);
        for (const std::string& line : played) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (rc == 0) rc = runner.Run(eRun::Rerun, &rerun, bRerunMiss);
        if (rc == 0) {
            const std::vector<std::string> a = Comparable(played, bMiss), b = Comparable(rerun, bRerunMiss);
            size_t i = 0;
            while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
            if (i < a.size() || i < b.size()) {
                const std::string& line = i < a.size() ? a[i] : b[i];
                std::fprintf(stderr, "stageplay: the rerun of the recording differs from its playback at frame %s\n",
                             FrameOf(line).c_str());
                rc = 1;
            }
        }
    }

    DSRelease();
    for (cFont& f : g_Font) f.Release();
    DDRelease();
    return rc;
}

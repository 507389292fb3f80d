// stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]
// Plays a stage file on the stage screen headless, in stage-file mode: the renderer draws into
// memory, sound is mixed offline, nothing waits. After every presented frame it prints a digest
// of the world, the screen and the back buffer; the run ends when the stage is cleared
// (CLEARED), when the first miss has ended (DEAD, or TIMEUP when the time ran out) or after
// --frames presented frames (QUIT). The same arguments print the same bytes on every run.
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/headless.h"
#include "core/services.h"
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
#include "stage/modal.h"
#include "stage/scene.h"
#include "stage/stagescene.h"
#include "stageplay/window.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

constexpr int64_t DEFAULT_FRAMES = 36000;

const char USAGE[] =
    "usage: stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]\n"
    "       stageplay [--project DIR] STAGEFILE --window [--frames N] [--dump-frame N:OUT.ppm]... [--seed S]\n";

// Space, F1 and F2 of the script's current frame as the keyboard snapshot.
class cScriptDevices : public cInputDevices {
public:
    cScriptKeys m_Keys;
    bool KeyDown(int nVirtKey) override { return m_Keys.KeyDown(nVirtKey); }
    int JoyNumDevs() override { return 0; }
    bool JoyGetPos(int, JOYPOS&) override { return false; }
    bool JoyGetCaps(int, JOYCAPS&) override { return false; }
};

// The host of the headless run: input from the script, no waiting, a line per presented frame.
class cHeadlessHost : public cSceneHost {
public:
    explicit cHeadlessHost(cKeyScript& script, int32_t nSeed) : m_Script(script), m_nSeed(nSeed) {}
    cStageScene* m_pScene = nullptr;
    cScriptDevices m_Devices;
    std::map<int64_t, std::string> m_Dumps;  // frame -> file
    int64_t m_nPresented = 0;
    int64_t m_nFrameLimit = 0;
    std::string m_strDumpError;               // the first dump that could not be written

    void PollInput() override {
        const cScriptKeys k = m_Script.NextFrame();
        m_Devices.m_Keys = k;
        cInputRecord& rec = g_InputRecord.At(0);
        rec.m_wDir = k.wDir;
        rec.m_wButton = k.wButton;
        GetDirCode(rec);
    }
    void Present() override {
        ++m_nPresented;
        // A frame drawn through the virtual back buffer (a screen effect runs) is shown from there.
        if (lpDTCon && lpDTCon->bVirtualBack) DDCopyVirBackBuffer(&g_sdBackBuffer, &g_sdVirBackBuffer);
        std::printf("frame=%" PRId64 " digest=%016" PRIx64 "\n", m_nPresented, StageFrameDigest(*m_pScene));
        auto it = m_Dumps.find(m_nPresented);
        if (it != m_Dumps.end() && m_strDumpError.empty()) {
            const std::string why = WriteFrame(it->second);
            if (!why.empty()) m_strDumpError = it->second + ": " + why;
        }
        // The last frame drawn by a modal phase closes the run as the window's close button
        // would: the phase ends and the game thread sees the quit.
        const uint32_t self = GetCurrentThreadId();
        if (m_nPresented >= m_nFrameLimit && (self == thPause.m_dwThreadId || self == thRanking.m_dwThreadId)) {
            m_pScene->m_bQuitRequest = 1;
            PostThreadMessage(self, WM_QUIT, 0, 0);
        }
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

// N:OUT.ppm of --dump-frame, OUT made absolute from where the tool was started.
bool ParseDump(const std::string& v, int64_t& nFrame, std::string& path) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size() || !toolargs::ParseInt(v.substr(0, colon), 1, INT32_MAX, nFrame))
        return false;
    path = v.substr(colon + 1);
    if (path[0] != '/') path = platform::CurrentDirectory() + "/" + path;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string stage;
    toolheadless::cRunOptions run;
    run.nFrames = DEFAULT_FRAMES;
    run.nSeed = 1;
    run.nSeedMax = INT32_MAX;  // the seed of an attempt is an int32
    std::map<int64_t, std::string> dumps;
    bool bWindow = false;
    toolargs::cArgs args(argc, argv, "stageplay", USAGE);
    while (args.Next()) {
        if (const int taken = toolheadless::TakeRunOption(args, run)) {
            if (taken < 0) return toolargs::EXIT_USAGE;
        } else if (args.Is("--window")) {
            bWindow = true;
        } else if (args.Is("--dump-frame")) {
            std::string v, path;
            int64_t n = 0;
            if (!args.Value(v, "N:OUT.ppm")) return toolargs::EXIT_USAGE;
            if (!ParseDump(v, n, path))
                return args.Fail("--dump-frame needs N:OUT.ppm with N from 1 to 2147483647, not '" + v + "'");
            dumps[n] = path;
        } else if (args.IsOption() || !stage.empty()) {
            return args.Unexpected();
        } else {
            stage = args.Arg();
        }
    }
    if (stage.empty()) return args.Fail("no STAGEFILE given");
    if (bWindow) {
        if (!run.input.empty()) return args.Fail("--window plays from the keyboard: no --input");
        return RunStageWindow(run.project, stage, run.nFrames < 0 ? 0 : run.nFrames, int32_t(run.nSeed), dumps);
    }

    // The script is read from where the tool was started.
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
    g_AppState.m_nTitleChoice = 3;
    g_AppState.m_nGameMode = 2;
    if (!StartStageFile(platform::Utf8ToCp932(stage), 0)) {
        std::fprintf(stderr, "%s\n", proj.LoadError("the stage could not be loaded").c_str());
        for (cFont& f : g_Font) f.Release();
        DDRelease();
        return 1;
    }

    cHeadlessHost host(script, int32_t(run.nSeed));
    host.m_Dumps = dumps;
    host.m_nFrameLimit = run.nFrames;
    host.m_nScene = host.m_nNextScene = SCENE_STAGE;
    host.m_nPrevScene = SCENE_TITLE;
    SetSceneHost(&host);
    cInputDevices* pPrevDevices = SetInputDevices(&host.m_Devices);
    cStageScene* scene = NewStageScene();
    host.m_pScene = scene;
    InstallStageServices(scene);

    const char* outcome = "QUIT";
    int32_t nTime = 0, nScore = 0;
    while (host.m_nPresented < run.nFrames && !g_bAbort) {
        const cHero* pHero = g_vecHero.empty() ? nullptr : &g_vecHero[0];
        const bool bMissing = scene->m_nState == 2 && pHero && pHero->m_bDying;
        const bool bTimeUp = !scene->m_bTimerOff && scene->cStageWorld::m_nTimer == 0;
        const int32_t nTimeBefore = scene->cStageWorld::m_nTimer, nScoreBefore = g_SaveData.m_nStageScore;
        scene->Run();
        if (scene->m_bQuitRequest) break;  // a phase drew the last frame
        host.Present();
        const int32_t s = scene->m_nState;
        if (s == 4) {
            outcome = "CLEARED";
        } else if (bMissing && (s == 1 || s == 5 || s == 6)) {
            outcome = bTimeUp ? "TIMEUP" : "DEAD";
            nTime = nTimeBefore;
            nScore = nScoreBefore;
            break;
        }
        nTime = scene->cStageWorld::m_nTimer;
        nScore = g_SaveData.m_nStageScore;
        if (s == 4) break;
    }
    const int rc = g_bAbort || !host.m_strDumpError.empty() ? 1 : 0;
    if (g_bAbort) {
        // The loader's message, or the picture that could not be loaded.
        const auto& shown = proj.m_Boxes.shown;
        const std::string why = !shown.empty() ? shown.back().text : DDLastLoadError();
        std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(why).c_str());
    }
    if (!host.m_strDumpError.empty()) std::fprintf(stderr, "stageplay: cannot write %s\n", host.m_strDumpError.c_str());
    std::printf("outcome=%s frame=%" PRId64 " time=%d score=%d\n", outcome, host.m_nPresented, nTime, nScore);
    std::fflush(stdout);

    InstallStageServices(nullptr);
    delete scene;
    SetInputDevices(pPrevDevices);
    SetSceneHost(nullptr);
    DSRelease();
    for (cFont& f : g_Font) f.Release();
    DDRelease();
    return rc;
}

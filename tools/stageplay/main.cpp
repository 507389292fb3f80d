// stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]
// Plays a stage file on the stage screen headless, in stage-file mode: the renderer draws into
// memory, sound is mixed offline, nothing waits. After every presented frame it prints a digest
// of the world, the screen and the back buffer; the run ends when the stage is cleared
// (CLEARED), when the first miss has ended (DEAD, or TIMEUP when the time ran out) or after
// --frames presented frames (QUIT). The same arguments print the same bytes on every run.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/services.h"
#include "gamedata/prereqs.h"
#include "gamedata/savedata.h"
#include "keyscript.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "stage/digest.h"
#include "stage/scene.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

constexpr int64_t DEFAULT_FRAMES = 36000;

int Usage() {
    std::fprintf(stderr, "usage: stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] "
                         "[--dump-frame N:OUT.ppm]... [--seed S]\n");
    return 2;
}

// Space, F1 and F2 of the script's current frame as the keyboard snapshot.
class cScriptDevices : public cInputDevices {
public:
    uint32_t m_nKeys = 0;
    bool KeyDown(int nVirtKey) override {
        switch (nVirtKey) {
        case 0x20: return m_nKeys & SCRIPT_KEY_SPACE;
        case 0x70: return m_nKeys & SCRIPT_KEY_F1;
        case 0x71: return m_nKeys & SCRIPT_KEY_F2;
        default: return false;
        }
    }
    int JoyNumDevs() override { return 0; }
    bool JoyGetPos(int, JOYPOS&) override { return false; }
    bool JoyGetCaps(int, JOYCAPS&) override { return false; }
};

// The host of the headless run: input from the script, no waiting, a line per presented frame.
class cHeadlessHost : public cSceneHost {
public:
    cHeadlessHost(const std::vector<cScriptLine>& script, int32_t nSeed) : m_Cursor(script), m_nSeed(nSeed) {}
    cStageScene* m_pScene = nullptr;
    cScriptDevices m_Devices;
    std::map<int64_t, std::string> m_Dumps;  // frame -> file
    int64_t m_nPresented = 0;
    bool m_bDumpFailed = false;

    void PollInput() override {
        const cScriptKeys k = m_Cursor.Next();
        m_Devices.m_nKeys = k.keys;
        cInputRecord& rec = g_InputRecord.At(0);
        rec.m_wDir = uint16_t(k.dir);
        rec.m_wButton = uint16_t(k.buttons);
        GetDirCode(rec);
    }
    void Present() override {
        ++m_nPresented;
        std::printf("frame=%" PRId64 " digest=%016" PRIx64 "\n", m_nPresented, StageFrameDigest(*m_pScene));
        auto it = m_Dumps.find(m_nPresented);
        if (it != m_Dumps.end() && !WriteFrame(it->second)) m_bDumpFailed = true;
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
    cKeyScriptCursor m_Cursor;
    int32_t m_nSeed;

    static bool WriteFrame(const std::string& path) {
        std::vector<uint32_t> px;
        DDSurfaceARGB(&g_sdBackBuffer, px, g_palDisplay);
        const std::string ppm = DDPpmBytes(px, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight);
        FILE* fp = platform::OpenFile(path, "wb");
        if (!fp) return false;
        const bool ok = std::fwrite(ppm.data(), 1, ppm.size(), fp) == ppm.size();
        return std::fclose(fp) == 0 && ok;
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

}  // namespace

int main(int argc, char** argv) {
    std::string project, stage, input;
    int64_t nFrames = DEFAULT_FRAMES, nSeed = 1;
    std::map<int64_t, std::string> dumps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool bValue = i + 1 < argc;
        if (a == "--project" && bValue) {
            project = argv[++i];
        } else if (a == "--frames" && bValue) {
            if (!ParseInteger(argv[++i], 0, INT32_MAX, nFrames)) return Usage();
        } else if (a == "--seed" && bValue) {
            if (!ParseInteger(argv[++i], 0, INT32_MAX, nSeed)) return Usage();
        } else if (a == "--input" && bValue) {
            input = argv[++i];
        } else if (a == "--dump-frame" && bValue) {
            const std::string v = argv[++i];
            const size_t colon = v.find(':');
            int64_t n = 0;
            if (colon == std::string::npos || colon + 1 >= v.size() || !ParseInteger(v.substr(0, colon), 1, INT32_MAX, n))
                return Usage();
            std::string path = v.substr(colon + 1);
            if (path[0] != '/') path = platform::CurrentDirectory() + "/" + path;
            dumps[n] = path;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (stage.empty()) {
            stage = a;
        } else {
            return Usage();
        }
    }
    if (stage.empty()) return Usage();

    std::vector<cScriptLine> script;
    if (!input.empty()) {
        std::string err;
        if (!ReadKeyScript(input, script, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 2;
        }
    }
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "stageplay: cannot enter %s\n", project.c_str());
        return 1;
    }

    // Boxes are recorded, not shown: a failed load prints the loader's message.
    platform::cScriptedBoxes boxes;
    platform::SetMessageBoxService(&boxes);
    for (const std::string& note : LoadProjectPrerequisites())
        std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(note).c_str());
    if (!StartRenderer()) {
        std::fprintf(stderr, "stageplay: the renderer could not be started\n");
        return 1;
    }
    DSInitOffline();
    g_AppState.m_nTitleChoice = 3;
    g_AppState.m_nGameMode = 2;
    if (!StartStageFile(platform::Utf8ToCp932(stage), 0)) {
        std::string why = boxes.shown.empty() ? "the stage could not be loaded" : boxes.shown.front().text;
        std::fprintf(stderr, "%s\n", platform::Cp932ToUtf8(why).c_str());
        DDRelease();
        return 1;
    }

    cHeadlessHost host(script, int32_t(nSeed));
    host.m_Dumps = dumps;
    host.m_nScene = host.m_nNextScene = SCENE_STAGE;
    host.m_nPrevScene = SCENE_TITLE;
    SetSceneHost(&host);
    cInputDevices* pPrevDevices = SetInputDevices(&host.m_Devices);
    cStageScene* scene = NewStageScene();
    host.m_pScene = scene;
    InstallStageServices(scene);

    const char* outcome = "QUIT";
    int32_t nTime = 0, nScore = 0;
    while (host.m_nPresented < nFrames && !g_bAbort) {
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
            break;
        }
        nTime = scene->cStageWorld::m_nTimer;
        nScore = g_SaveData.m_nStageScore;
        if (s == 4) break;
    }
    const int rc = g_bAbort || host.m_bDumpFailed ? 1 : 0;
    if (g_bAbort) {
        // The loader's message, or the picture that could not be loaded.
        const std::string why = !boxes.shown.empty() ? boxes.shown.back().text : DDLastLoadError();
        std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(why).c_str());
    }
    std::printf("outcome=%s frame=%" PRId64 " time=%d score=%d\n", outcome, host.m_nPresented, nTime, nScore);
    std::fflush(stdout);

    InstallStageServices(nullptr);
    delete scene;
    SetInputDevices(pPrevDevices);
    SetSceneHost(nullptr);
    DSRelease();
    DDRelease();
    platform::SetMessageBoxService(nullptr);
    return rc;
}

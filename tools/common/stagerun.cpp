#include "common/stagerun.h"

#include <cinttypes>
#include <cstdio>

#include "core/services.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stage/digest.h"
#include "stage/modal.h"
#include "stage/replay.h"
#include "stage/scene.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/hero.h"

namespace toolstage {

namespace {

constexpr int32_t MESSAGE_AUTO_ADVANCE = 2;  // one second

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
    int64_t m_nFrameLimit = 0;
    std::string m_strDumpError;               // the first dump that could not be written
    std::vector<std::string>* m_pLines = nullptr;  // lines kept here instead of printed
    cReplayData* m_pFeed = nullptr;           // the recording a rerun takes its play frames from

    void PollInput() override {
        const cScriptKeys k = m_Script.NextFrame();
        m_Devices.m_Keys = k;
        cInputRecord& rec = g_InputRecord.At(0);
        rec.m_wDir = k.wDir;
        rec.m_wButton = k.wButton;
        if (m_pFeed && m_pScene && m_pScene->m_nState == 2 && !OnPhaseThread()) {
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
        // The last frame drawn by a modal phase closes the run as the window's close button
        // would: the phase ends and the game thread sees the quit.
        if (m_nPresented >= m_nFrameLimit && OnPhaseThread()) QuitPhase();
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
        std::string message;
        m_bDlgResult = SaveReplayWithoutDialog(int32_t(wParam), &message);
        std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(message).c_str());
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


// The stage, progress and mode of a run; false after the reason went to stderr.
bool Prepare(eRun kind, const cStageRun& opt, const toolheadless::cProject& proj, cReplayData& source) {
    if (kind == eRun::Live) {
        g_AppState.m_nTitleChoice = 3;
        g_AppState.m_nGameMode = 2;
        // A recorded run records whatever the project says.
        if (!opt.record.empty()) g_SystemData.m_bReplay = 1;
        if (StartStageFile(opt.stage, 0)) return true;
        std::fprintf(stderr, "%s\n", proj.LoadError("the stage could not be loaded").c_str());
        return false;
    }
    // Messages that wait for a key end by one fixed auto-advance in playback and rerun alike.
    g_UserOption.m_nMessageAuto = MESSAGE_AUTO_ADVANCE;
    if (kind == eRun::Playback) {
        g_AppState.m_nTitleChoice = 4;
        g_AppState.m_nGameMode = 3;
        if (LoadReplayFile(opt.replay)) return true;
        std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(g_ReplayThis.LastError()).c_str());
        return false;
    }
    g_AppState.m_nTitleChoice = 3;
    g_AppState.m_nGameMode = 2;
    if (!source.LoadFile(opt.replay, g_Stage, g_StageSnap, g_SaveData)) {
        std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(source.LastError()).c_str());
        return false;
    }
    g_Stage.m_strPath = opt.replay;
    return true;
}

}  // namespace

std::string FatalPathReason(const platform::cScriptedBoxes* boxes) {
    std::string why = FatalReason();
    if (why.empty() && boxes && !boxes->shown.empty()) why = boxes->shown.back().text;
    if (why.empty()) why = DDLastLoadError();
    if (why.empty()) return "the run stopped on a fatal error";
    return platform::Cp932ToUtf8(why);
}

bool StartMedia() {
    if (!StartRenderer()) {
        std::fprintf(stderr, "stageplay: the renderer could not be started\n");
        return false;
    }
    CreateGameFonts();
    DSInitOffline();
    return true;
}

void StopMedia() {
    DSRelease();
    for (cFont& f : g_Font) f.Release();
    DDRelease();
}

cRunResult RunStage(eRun kind, const cStageRun& opt, const toolheadless::cProject& proj, bool bKeep) {
    cRunResult res;
    std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
    cReplayData source;  // the recording a rerun follows
    if (!Prepare(kind, opt, proj, source)) {
        res.rc = 1;
        return res;
    }
    cKeyScript script = opt.script;
    cHeadlessHost host(script, kind == eRun::Rerun ? source.m_nSeed : opt.nSeed);
    host.m_Dumps = opt.dumps;
    host.m_nFrameLimit = opt.nFrames;
    if (bKeep) host.m_pLines = &res.lines;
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
    cStageOutcome out;
    out.Before(*scene);
    bool bNewAttempt = false;
    while (host.m_nPresented < opt.nFrames && !g_bAbort) {
        // A recording played to its end ends the run before its next play frame.
        if (kind != eRun::Live && scene->m_nState == 2 && ReplayAtEnd(words)) break;
        const uint64_t t0 = platform::Clock().Micros();
        scene->Run();
        if (scene->m_bQuitRequest) break;  // a phase drew the last frame
        host.Present();
        if (host.m_nPresented > 1) res.dPlaySeconds += double(platform::Clock().Micros() - t0) / 1e6;
        if (out.AfterFrame(scene, host.m_nPresented)) {
            res.bEndedByMiss = out.m_bMiss;
            bNewAttempt = out.m_bMiss && scene->m_nState == 1;
            break;
        }
    }
    res.rc = g_bAbort || !host.m_strDumpError.empty() ? 1 : 0;
    if (g_bAbort) std::fprintf(stderr, "stageplay: %s\n", FatalPathReason(&proj.m_Boxes).c_str());
    if (!host.m_strDumpError.empty()) std::fprintf(stderr, "stageplay: cannot write %s\n", host.m_strDumpError.c_str());
    char line[128];
    std::snprintf(line, sizeof line, "outcome=%s frame=%" PRId64 " time=%d score=%d", out.m_szOutcome, host.m_nPresented,
                  out.m_nTime, out.m_nScore);
    host.Print(line);
    std::fflush(stdout);
    res.nFrames = host.m_nPresented;
    // A miss that set up the next attempt moved this one's recording to the previous.
    if (kind == eRun::Live && !opt.record.empty() && !g_bAbort) {
        cReplayData& r = bNewAttempt ? g_ReplayPrev : g_ReplayThis;
        if (!r.SaveFile(opt.record, g_Stage, g_StageSnap, bNewAttempt ? g_SaveDataPrev : g_SaveDataThis)) {
            std::fprintf(stderr, "stageplay: %s\n", platform::Cp932ToUtf8(r.LastError()).c_str());
            res.rc = 1;
        }
    }

    InstallStageServices(nullptr);
    delete scene;
    g_pReplayRerun = nullptr;
    SetInputDevices(pPrevDevices);
    SetSceneHost(nullptr);
    return res;
}

int VerifyReplay(const cStageRun& opt, const toolheadless::cProject& proj, bool bQuiet, double* pFps) {
    const cRunResult played = RunStage(eRun::Playback, opt, proj, true);
    if (!bQuiet)
        for (const std::string& line : played.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (played.rc) return played.rc;
    const cRunResult rerun = RunStage(eRun::Rerun, opt, proj, true);
    if (rerun.rc) return rerun.rc;
    const double dSeconds = played.dPlaySeconds + rerun.dPlaySeconds;
    if (pFps) *pFps = dSeconds > 0 ? double(played.nFrames + rerun.nFrames - 2) / dSeconds : 0;
    const std::vector<std::string> a = Comparable(played.lines, played.bEndedByMiss);
    const std::vector<std::string> b = Comparable(rerun.lines, rerun.bEndedByMiss);
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return 0;
    std::fprintf(stderr, "stageplay: the rerun of the recording differs from its playback at frame %s\n",
                 FrameOf(i < a.size() ? a[i] : b[i]).c_str());
    return 1;
}

}  // namespace toolstage

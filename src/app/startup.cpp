#include "app/startup.h"

#include "app/dialoghost.h"
#include "app/framework/canvas.h"
#include "app/gfxstart.h"
#include "core/format.h"
#include "core/log.h"
#include "core/services.h"
#include "flow/param_link.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/recordutil.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "gamedata/worldmap.h"
#include "media/graphics/graphics.h"
#include "media/input/input_poll.h"
#include "media/sound/bgm.h"
#include "media/sound/dsound.h"
#include "media/sound/ggs.h"
#include "media/text/font.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "stage/scene.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/palette.h"

cBootData g_BootData;
int g_nWindowMode = 1;
int32_t g_bGameStarted = 0;

namespace {

constexpr int32_t START_FPS = 60;
constexpr int32_t START_FADE_STEP = 10;  // degrees per frame

// A user record from its file; one that is missing or damaged leaves the record as it was.
template <class T>
void LoadOrKeep(T& rec, int nPath) {
    T loaded;
    if (loaded.Load(g_strPath[nPath])) rec = std::move(loaded);
}

// Data folders, database, system data and the System.ini settings that change it.
bool StartData() {
    if (!CreateDefaultData()) {
        ReportLogBox("%s", g_szCreateDataFailed);
        return false;
    }
    CreateFolderTree();
    if (!InitDatabaseStep()) return false;
    if (!LoadSystemData()) return false;
    LoadSystemIni(g_SystemData);  // an unreadable file is reported and the defaults stay
    ApplySystemIniOverrides(g_SystemIni, g_SystemData);
    return true;
}

// The renderer when System.ini asks for a choice: Boot.dat's, asked in the start-up dialog
// unless the record says not to. A confirmed choice is kept in Boot.dat; when it cannot be saved
// that is reported and the choice still holds for this run. False: the dialog was cancelled.
bool ChooseRenderer() {
    if (g_SystemIni.m_nDirect3D < 2) return true;
    LoadOrKeep(g_BootData, PATH_BOOT);
    if (!g_BootData.m_bNoDialog) {
        SetDialogLook(SystemDialogLook());  // the system data is there: the game's face and window bitmap
        if (!DialogHost().Boot(g_BootData)) return false;
        SaveOrReport(g_BootData, g_strPath[PATH_BOOT]);
    }
    g_SystemIni.m_nDirect3D = g_BootData.m_nDrawMode == 1 ? 1 : 0;
    return true;
}

void StartSound() {
    if (!g_nWindowMode) g_SystemIni.m_nMidiDirectMusic = 0;  // no outside MIDI player in full screen
    StartBgmManager();
    DSFillSoundTables();
    if (!DSInit(0, 22050, 8, 1)) {
        ECLog("DS_Init失敗！");
        ReportLog("DSInit Err");
    }
    int level = g_UserOption.m_nSeLevel;
    DSLoadSounds(g_vecSoundData, g_vecSoundTable, g_lSeLevelVolume[level >= 0 && level < SE_LEVELS ? level : SE_LEVELS - 1]);
}

bool LoadMapAndPalette() {
    const char* map = g_strPath[PATH_WORLD_MAP];
    if (!g_WorldMap.Load(map)) {
        ReportLogBox("%s のロードに失敗！", map);
        return false;
    }
    const char* pal = g_strPath[PATH_COMMON_PALETTE];
    if (!LoadCommonPalette(pal)) {
        ReportLogBox("%s のロードに失敗！", pal);
        return false;
    }
    ECLog("4");
    return true;
}

}  // namespace

std::string StartStagePath(const cStartArgs& args, const cSystemIni& ini, const cSystemData& sd) {
    if (args.bFromEditor) {
        if (!args.strStage.empty()) return args.strStage;
        if (sd.m_bFreeStageMode) return "";
    }
    return ini.m_szFreeStage;
}

int StartFirstStage(std::string path, cSceneHost& host) {
    if (path.empty()) return 1;
    const char* ext = g_strExt[EXT_STAGE];
    // A name given without its extension ("data\stgm\c01-1") is completed with it too.
    if (!FindLatestVersionFile(path, path, ext) && !platform::Exists(path))
        FindLatestVersionFile(path, path + "." + ext, ext);
    if (!platform::Exists(path) || platform::IsDirectory(path)) {
        ReportLogF("「%s」の読み込みに失敗しました！", path.c_str());
        ECLogF("「%s」の読み込みに失敗しました！", path.c_str());
        g_SystemIni.SetFreeStage("");
        return 1;  // the title screen instead
    }
    g_bTestPlay = 1;
    if (g_SystemData.m_bFreeStageMode && !g_bFromEditor) {
        g_bFreeStageStart = 1;
        host.m_bRanking = 0;
    } else {
        host.m_bRanking = 1;
    }
    if (!StartStageFile(path, 1)) return 0;
    g_SaveData.m_bNumbered = 0;
    g_AppState.m_nGameMode = 2;
    g_AppState.m_nTitleChoice = 3;
    host.m_nScene = host.m_nNextScene = SCENE_STAGE;
    host.m_nPrevScene = SCENE_TITLE;
    return 1;
}

int InitGame(const cStartArgs& args, cSceneHost& host) {
    SeedRand(uint32_t(platform::Clock().Millis()));
    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;
    g_bNewerFile = 0;
    InitParamInfo();
    g_bFromEditor = args.bFromEditor ? 1 : 0;

    if (!StartData()) return 0;
    if (!ChooseRenderer()) return 0;  // the start-up dialog was cancelled: the program ends
    const std::string stage = StartStagePath(args, g_SystemIni, g_SystemData);
    g_SystemIni.SetFreeStage(stage);
    host.m_nFps = START_FPS;
    host.m_nFadeStep = START_FADE_STEP;
    InitInputRepeat(g_InputRecord);

    cScreenMode mode;
    if (!DecideScreenMode(g_SystemIni, g_SystemData, platform::DesktopBpp(), mode)) return 0;
    g_nWindowMode = mode.nWindowMode;
    PrepareGgs();  // the soundfont loads while the pictures do
    if (!StartGraphics(mode)) return 0;
    if (!CreateGameFonts()) return 0;
    ECLog("3");

    InitInputConfig(g_InputRecord);
    LoadOrKeep(g_FreeSetting, PATH_FREE_SETTING);
    LoadOrKeep(g_ReplaySetting, PATH_REPLAY_SETTING);
    LoadOrKeep(g_UserOption, PATH_OPTION);
    ApplySystemIniReplayOptions(g_SystemIni, g_UserOption, g_SystemData);
    if (g_nBpp == 8 && !LoadHbtPalette(g_UserOption.m_nColor)) return 0;

    StartSound();
    if (!LoadMapAndPalette()) return 0;
    g_SaveData.ResetProgress(g_SystemData.m_nStageCount);
    return StartFirstStage(stage, host);
}

bool StartBgmManager() { return g_Bgm.Init(1, g_OggSlot, g_MidSlot, BGM_SLOTS, g_SystemIni.m_nMidiDirectMusic); }

void SaveExitSettings() {
    if (!g_bGameStarted || g_bAbort) return;
    g_ReplaySetting.Save(g_strPath[PATH_REPLAY_SETTING]);
    g_FreeSetting.Save(g_strPath[PATH_FREE_SETTING]);
}

void ExitGame(const std::function<void()>& destroyScenes) {
    SaveExitSettings();
    DSRelease();
    g_Bgm.Release();
    ReleaseGgs();  // a start-up that failed before the music leaves the synthesizer's worker to wait for
    if (destroyScenes) destroyScenes();
    for (cFont& f : g_Font) f.Release();
    for (DDSURFACEDATA& sd : g_sdFontDigit) DDReleaseSurface(&sd);
    StopGraphics();  // the renderer in a window or full screen alike, then the window
    g_bGameStarted = 0;
}

/*
 * Loads a stage file into the global stage on a worker thread while the calling thread keeps
 * dispatching messages, then checks the result. LoadStageFile resolves the path and checks the end
 * mark straight from the file's last four bytes. It then runs LoadStageThread through
 * ReadOnLoaderThread and reports any failure; on success it copies the settings and the hero's
 * definition out. The worker and the caller share g_Stage, s_nLoadResult and s_bLoadDone, and the
 * caller reads them after waiting for the thread. cDamageNotFatal chooses between the plain and
 * the fatal damaged-file box for as long as it lives.
 */
#include "stagedata/stage_load.h"

#include <atomic>
#include <cstdio>

#include "core/fileutil.h"
#include "core/log.h"
#include "core/record.h"
#include "core/services.h"
#include "core/thread.h"
#include "stagedata/deflist.h"
#include "stagedata/hooks.h"
#include "stagedata/stage.h"

cThread thLoad;

namespace {

// Why the loader thread's read failed.
enum eLoadResult { LOAD_NOT_READ, LOAD_DONE, LOAD_DAMAGED };
// LoadStageThread sets this, and LoadStageFile reads it after the read has ended.
std::atomic<int> s_nLoadResult{LOAD_NOT_READ};

// This is set once LoadStageProc's read returns; the loop in ReadOnLoaderThread polls it.
std::atomic<bool> s_bLoadDone{false};
bool s_bDamageNotFatal = false;

unsigned LoadStageProc(void*) {
    LoadStageThread();
    s_bLoadDone = true;
    return 0;
}

// Runs the loader thread while the calling thread keeps its messages moving. false when the
// calling thread was told to quit.
bool ReadOnLoaderThread() {
    // The flag is cleared before Start, so a value left from the last load cannot end the loop
    // early.
    s_bLoadDone = false;
    if (!thLoad.Start(LoadStageProc, nullptr)) {
        LoadStageThread();  // no thread to be had: read here
        return true;
    }
    // At least one turn: what is already waiting is served even when the read is quick.
    do {
        cMsg msg;
        bool bQuit = false;
        // Waiting messages are dispatched until the queue is empty or WM_QUIT arrives.
        while (!bQuit && PeekMessage(msg, true)) {
            if (msg.message == WM_QUIT) bQuit = true;
            else StageDataServices().DispatchThreadMessage(msg);
        }
        if (bQuit || !StageDataServices().PumpMessages()) {
            // The read cannot be stopped halfway; it ends by itself soon, and nothing may be
            // left writing the stage.
            thLoad.Wait();
            return false;
        }
        WaitMessage(1);
    } while (!s_bLoadDone);
    // The thread is waited for even after the flag is set, so it has fully returned before g_Stage
    // is read.
    thLoad.Wait();
    return true;
}

void ReportDamaged(const std::string& path) {
    if (s_bDamageNotFatal) ErrorBoxF("ステージファイル %s が破損しています！", path.c_str());
    else FatalErrorBoxF("ステージファイル %s が破損しています！", path.c_str());
}

}  // namespace

// The previous setting is saved, so nested instances restore in reverse order.
cDamageNotFatal::cDamageNotFatal() : m_bPrev(s_bDamageNotFatal) { s_bDamageNotFatal = true; }

cDamageNotFatal::~cDamageNotFatal() { s_bDamageNotFatal = m_bPrev; }

int LoadStageThread() {
    // This is cleared first, so a failed open or read leaves 0.
    g_Stage.m_bLoaded = 0;
    FilePtr f = OpenLoadFile(g_Stage.m_strPath);
    if (!f) {
        s_nLoadResult = LOAD_NOT_READ;
        return 0;
    }
    g_Stage.Serialize(*f);
    // When CloseFile reports failure, the read counts as damaged and the stage is reset to
    // defaults.
    if (!CloseFile(f)) {
        // Nothing half-read stays behind.
        g_Stage.SetDefaults();
        s_nLoadResult = LOAD_DAMAGED;
        return 0;
    }
    s_nLoadResult = LOAD_DONE;
    g_Stage.m_bLoaded = 1;
    return 1;
}

bool StageEndMarkOk(const std::string& path) {
    FilePtr f = OpenLoadFile(path);
    if (!f) return true;
    // Files before 174 may lack the mark, so they pass.
    if (uint32_t(f->Version()) < 174) return true;
    int32_t mark = 0;
    FILE* fp = f->Fp();
    // The last four bytes are read directly from the file, whatever the archive's position.
    bool ok = std::fseek(fp, -4, SEEK_END) == 0 && std::fread(&mark, 1, 4, fp) == 4 && mark == STAGE_END_MARK;
    CloseFile(f);
    return ok;
}

int CheckStageEndMark(const std::string& path) {
    if (StageEndMarkOk(path)) return 1;
    ReportDamaged(path);
    return 0;
}

int LoadStageFile(const std::string& path, int32_t bFindNewest, cStage* pSnap, cCharaDef* pHeroDef,
                  const char* pszStageExt) {
    g_Stage.m_bFindNewest = bFindNewest;
    g_Stage.m_strPath = path;
    if (bFindNewest && !FindLatestVersionFile(g_Stage.m_strPath, path, pszStageExt)) return 0;
    ToRelativePath(g_Stage.m_strPath, 1);
    const std::string& file = g_Stage.m_strPath;
    // The mark is checked before reading, so a bad tail is reported before g_Stage is read from
    // the file.
    if (!CheckStageEndMark(file)) return 0;

    g_Stage.m_bLoaded = 0;
    s_nLoadResult = LOAD_NOT_READ;
    // A quit during the load returns 0 with only a log line; the thread has already ended.
    if (!ReadOnLoaderThread()) {
        ReportLog("msg.message == WM_QUIT");
        return 0;
    }
    if (!g_Stage.m_bLoaded) {
        if (s_nLoadResult == LOAD_DAMAGED) ReportDamaged(file);
        else ErrorBoxF("ステージファイル %s の読み込みに失敗しました！", file.c_str());
        return 0;
    }
    int32_t nHero = g_Stage.FindHero();
    if (nHero < 0) {
        FatalErrorBoxF("主人公が配置されていないのでプレイできません！");
        return 0;
    }
    // The copies happen only after the hero check, so a stage without a hero changes neither pSnap
    // nor pHeroDef.
    if (pSnap) CopyStageSettings(*pSnap, g_Stage);
    if (pHeroDef) *pHeroDef = g_Stage.m_vecChara.At(nHero);
    return 1;
}

void CopyStageSettingsPart(cStage& to, cStage& from) {
    to.CopyFrom(from);
    to.m_vecBackground = from.m_vecBackground;
    to.m_vecName = from.m_vecName;
    to.m_optChara = from.m_optChara;
    to.m_optBlockChara = from.m_optBlockChara;
    to.m_optItem = from.m_optItem;
    to.m_optShotPlayer = from.m_optShotPlayer;
    to.m_optShotEnemy = from.m_optShotEnemy;
    to.m_vecRankingOn = from.m_vecRankingOn;
}

void CopyStageSettings(cStage& snap, cStage& from) {
    CopyStageSettingsPart(snap, from);
    ReleaseVec(snap.m_vecBlock);
    ReleaseVec(snap.m_vecChara);
    ReleaseVec(snap.m_vecItem);
    ReleaseVec(snap.m_vecPalBlock);
    ReleaseVec(snap.m_vecPalChara);
    ReleaseVec(snap.m_vecPalItem);
}

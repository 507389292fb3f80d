#include "stagedata/stage_load.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/fileutil.h"
#include "core/log.h"
#include "core/record.h"
#include "core/services.h"
#include "stagedata/deflist.h"
#include "stagedata/hooks.h"
#include "stagedata/stage.h"

namespace {

// Why the loader thread's read failed.
enum eLoadResult { LOAD_NOT_READ, LOAD_DONE, LOAD_DAMAGED };
std::atomic<int> s_nLoadResult{LOAD_NOT_READ};

// Runs the loader thread while the calling thread keeps its messages moving. false when the
// caller's loop was told to quit (the read is still let finish).
bool ReadOnLoaderThread() {
    std::mutex m;
    std::condition_variable cv;
    bool bDone = false;
    std::thread th([&] {
        LoadStageThread();
        std::lock_guard<std::mutex> lock(m);
        bDone = true;
        cv.notify_all();
    });
    bool bQuit = false;
    for (;;) {
        if (!StageDataServices().PumpMessages()) {
            bQuit = true;
            break;
        }
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return bDone; })) break;
    }
    th.join();
    return !bQuit;
}

void ReportDamaged(const std::string& path) {
    ErrorBoxF("ステージファイル %s が破損しています！", path.c_str());
    TakeFatalPath();
}

}  // namespace

int LoadStageThread() {
    g_Stage.m_bLoaded = 0;
    FilePtr f = OpenLoadFile(g_Stage.m_strPath);
    if (!f) {
        s_nLoadResult = LOAD_NOT_READ;
        return 0;
    }
    g_Stage.Serialize(*f);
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
    if (uint32_t(f->Version()) < 174) return true;
    int32_t mark = 0;
    FILE* fp = f->Fp();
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
    if (!CheckStageEndMark(file)) return 0;

    g_Stage.m_bLoaded = 0;
    s_nLoadResult = LOAD_NOT_READ;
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
        ErrorBox("主人公が配置されていないのでプレイできません！");
        TakeFatalPath();
        return 0;
    }
    if (pSnap) {
        pSnap->CopyFrom(g_Stage);
        pSnap->m_vecBackground = g_Stage.m_vecBackground;
        pSnap->m_vecName = g_Stage.m_vecName;
        pSnap->m_optChara = g_Stage.m_optChara;
        pSnap->m_optBlockChara = g_Stage.m_optBlockChara;
        pSnap->m_optItem = g_Stage.m_optItem;
        pSnap->m_optShotPlayer = g_Stage.m_optShotPlayer;
        pSnap->m_optShotEnemy = g_Stage.m_optShotEnemy;
        pSnap->m_vecRankingOn = g_Stage.m_vecRankingOn;
        ReleaseVec(pSnap->m_vecBlock);
        ReleaseVec(pSnap->m_vecChara);
        ReleaseVec(pSnap->m_vecItem);
        ReleaseVec(pSnap->m_vecPalBlock);
        ReleaseVec(pSnap->m_vecPalChara);
        ReleaseVec(pSnap->m_vecPalItem);
    }
    if (pHeroDef) *pHeroDef = g_Stage.m_vecChara.At(nHero);
    return 1;
}

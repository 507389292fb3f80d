// What a project holds, read with the program's own loaders (the start-up order: database,
// system data, world map, common palette, then each numbered stage as the stage-number select
// loads it).
#include <cstdio>
#include <string>

#include "core/fileutil.h"
#include "core/record.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "mksample/data.h"
#include "platform/encoding.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

namespace mksample {

namespace {

// Program texts are CP932; the terminal takes UTF-8.
std::string U(const std::string& s) { return platform::Cp932ToUtf8(s); }

// Reports what could not be loaded and returns false, so a loader can end with return Failed(...)
// and report failure in one step.
bool Failed(const char* what, const std::string& path) {
    std::printf("  %s %s: cannot be loaded\n", what, U(path).c_str());
    return false;
}

// Lists entries from index 1 on, so entry 0 is never printed: a list of size 3 prints entries 1
// and 2, and a list of size 0 or 1 prints only the label.
template <class T>
void PrintNames(const char* label, const cVec<T>& list) {
    std::printf("    %s:", label);
    for (int32_t i = 1; i < list.Size(); ++i) std::printf(" %d %s;", i, U(list.At(i).m_strName).c_str());
    std::printf("\n");
}

// On failure, the message names the database folder rather than a single file.
bool PrintDatabase() {
    if (!g_Database.Load()) return Failed("database", "data\\database\\");
    const cDatabase& db = g_Database;
    std::printf("Database: %d animation sets, %d animations, %d character bitmaps, %d sword types, %d effects, "
                "%d character effects, %d screen effects, %d pictures, %d sounds, %d music entries\n",
                db.m_vAnimeSet.Size(), db.m_vAnime.Size(), db.m_vBmpCharaExc.Size(), db.m_vSwordType.Size(),
                db.m_vEffect.Size(), db.m_vCharaEffect.Size(), db.m_vScrEffect.Size(), db.m_vPicture.Size(),
                db.m_vSound.Size(), db.m_vBgm.Size());
    return true;
}

// The title and counts are read from g_SystemData, which LoadSystemData fills.
bool PrintSystemData() {
    if (!LoadSystemData()) return Failed("system data", g_strPath[PATH_SYSTEM_DATA]);
    std::printf("Title: %s (%d numbered stages, %d system sounds)\n", U(g_SystemData.m_strTitle).c_str(),
                g_SystemData.m_nStageCount, g_SystemData.m_vSeFile.Size());
    return true;
}

bool PrintWorldMap() {
    const char* path = g_strPath[PATH_WORLD_MAP];
    if (!g_WorldMap.Load(path)) return Failed("world map", path);
    const cWorldMap& wm = g_WorldMap;
    std::printf("World map %s: %d x %d cells, %d terrains, start (%d, %d), %d points\n", U(wm.m_strName).c_str(),
                wm.m_nWidth, wm.m_nHeight, wm.m_vTerrain.Size(), wm.m_nStartX, wm.m_nStartY, wm.m_vPoint.Size());
    // Prints one line per stage reference of each point: a point without references prints
    // nothing, and a point with two references prints two lines.
    for (const cMapPoint& p : wm.m_vPoint)
        for (const cStageRef& ref : p.m_vStageRef)
            std::printf("  (%d, %d) %s: %s -> %s (clear flag %d)\n", p.m_nX, p.m_nY, U(p.m_strName).c_str(),
                        U(ref.m_strTitle).c_str(), U(ref.m_strFile).c_str(), ref.m_nClearFlag);
    return true;
}

bool PrintCommonPalette() {
    const char* path = g_strPath[PATH_COMMON_PALETTE];
    if (!LoadCommonPalette(path)) return Failed("common palette", path);
    const cPalette& pal = g_CommonPalette;
    std::printf("Common palette: %d blocks, %d characters, %d items\n", pal.m_vecBlock.Size(), pal.m_vecChara.Size(),
                pal.m_vecItem.Size());
    PrintNames("blocks", pal.m_vecBlock);
    PrintNames("characters", pal.m_vecChara);
    PrintNames("items", pal.m_vecItem);
    return true;
}

// Numbered stages from 1 as long as a file exists for the number.
bool PrintStages(int32_t& nStages) {
    // A stage that fails to load makes ok false, but the loop goes on to the next number.
    bool ok = true;
    std::string file;
    // Counting stops at the first number without a file. With files for stages 1, 2 and 4, nStages
    // ends at 2 and stage 4 is never read. file holds what FindLatestVersionFile found, for the
    // failure message.
    for (nStages = 0; FindLatestVersionFile(file, StageName(nStages + 1), g_strExt[EXT_STAGE]); ++nStages) {
        int32_t n = nStages + 1;
        if (!LoadStageFile(StageName(n), 1, &g_StageSnap, &g_HeroDef, g_strExt[EXT_STAGE])) {
            // The continue still runs ++nStages, so a stage that fails to load counts in nStages.
            ok = Failed("stage", file);
            continue;
        }
        // The loaded stage is read from the global g_Stage, not from the pointers passed to the
        // loader.
        const cStage& st = g_Stage;
        std::printf("Stage %d %s: %s, %d x %d cells, music %d, time limit %s\n", n, U(st.m_strPath).c_str(),
                    U(st.m_strName).c_str(), st.m_nMapWidth, st.m_nMapHeight, st.m_nBgm,
                    st.m_bTimeLimit ? std::to_string(st.m_nTimeLimit).c_str() : "none");
        std::printf("  placed: %d blocks, %d characters, %d items; stage palette: %d blocks, %d characters, %d items\n",
                    st.m_vecBlock.Size(), st.m_vecChara.Size(), st.m_vecItem.Size(), st.m_vecPalBlock.Size(),
                    st.m_vecPalChara.Size(), st.m_vecPalItem.Size());
        // Only the character at the index FindHero returns is labelled hero; every other character
        // is printed as a character.
        int32_t nHero = st.FindHero();
        for (int32_t i = 0; i < st.m_vecChara.Size(); ++i) {
            const cCharaDef& c = st.m_vecChara.At(i);
            std::printf("  %s %s at (%d, %d), flows: %d\n", i == nHero ? "hero" : "character", U(c.m_strName).c_str(),
                        c.m_sCellX, c.m_sCellY, c.m_vecFlow.Size());
        }
        for (const cItemDef& it : st.m_vecItem)
            std::printf("  item %s at (%d, %d), commands: %d\n", U(it.m_strName).c_str(), it.m_sCellX, it.m_sCellY,
                        it.m_vecCmd.Size());
        for (const cBackground& b : st.m_vecBackground)
            std::printf("  background %s\n", b.m_bFill ? "fill" : U(b.m_strFile).c_str());
    }
    return ok;
}

}  // namespace

// Each print call comes before && ok, so every step runs even after an earlier failure. The result
// is 0 only when every part loaded and at least one numbered stage exists; otherwise it is 1.
int PrintSummary() {
    bool ok = PrintDatabase();
    ok = PrintSystemData() && ok;
    ok = PrintWorldMap() && ok;
    ok = PrintCommonPalette() && ok;
    int32_t nStages = 0;
    ok = PrintStages(nStages) && ok;
    // Finding no numbered stage also counts as failure, and the message names the file that stage
    // 1 would use.
    if (nStages == 0) {
        std::printf("No numbered stage (%s)\n", U(StageName(1)).c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}

}  // namespace mksample

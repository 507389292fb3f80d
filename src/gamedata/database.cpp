/*
 * Loads the database tables from their files in a fixed order and stops at the first failure. It
 * then publishes the tables' sizes and sword frame durations to g_DatabaseSizes. After a
 * successful load, InitDatabaseStep builds the anime and effect frame tables and the effect
 * tables, refreshing the reverse copies first.
 */
#include "gamedata/database.h"

#include "core/log.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/paths.h"
#include "stagedata/dbrefs.h"

cDatabase g_Database;

cDatabase::cDatabase() { SetDefaults(); }

// The defaults are one anime set and one sword type, two entries in every other table, and names
// for the two anime entries.
void cDatabase::SetDefaults() {
    Clear();
    m_vAnimeSet.assign(1, cAnimeSet());
    m_vAnime.assign(2, cNamedEntry());
    m_vAnime.At(0).m_strName = "なし";
    m_vAnime.At(1).m_strName = "アクションA";
    m_vBmpCharaExc.assign(2, cBmpCharaExc());
    m_vSwordType.assign(1, cSwordType());
    m_vEffect.assign(2, cEffectDef());
    m_vCharaEffect.assign(2, cCharaEffectData());
    m_vScrEffect.assign(2, cScrEffectData());
    m_vPicture.assign(2, cPictureDef());
    m_vSound.assign(2, cSoundDef());
    m_vBgm.assign(2, cBgmDef());
}

int cDatabase::Load() {
    // Loads one table from the path numbered nEntry. On failure, the record error is logged unless
    // the file is newer than the program, and a load error box names the path.
    auto step = [](auto& table, int nEntry) {
        std::string path = g_strPath[nEntry];
        if (LoadTableFile(table, path)) return true;
        if (!g_bNewerFile && !LastRecordError().empty()) ReportLog(LastRecordError());
        ShowLoadError(path);
        return false;
    };
    // The && chain stops at the first failing table and leaves the later tables as they were.
    // Sword types are cut before the effects load.
    bool ok = step(m_vAnimeSet, 20) && step(m_vAnime, 22) && step(m_vBmpCharaExc, 24) && step(m_vSwordType, 26);
    if (ok) CutOldSwordTypes(m_vSwordType);
    ok = ok && step(m_vEffect, 28) && step(m_vCharaEffect, 30) && step(m_vScrEffect, 32) &&
         step(m_vPicture, 34) && step(m_vSound, 36) && step(m_vBgm, 38);
    if (ok) FixFirstEntries();
    // Sizes are published even after a failure, from whatever the tables then hold.
    UpdateDatabaseSizes(*this);
    return ok ? 1 : 0;
}

void cDatabase::FixFirstEntries() {
    m_vCharaEffect.At(0).m_nKind = 0;
    m_vScrEffect.At(0).m_nKind = 0;
}

void cDatabase::FillReverseLists() {
    m_vCharaEffectRev = m_vCharaEffect;
    m_vScrEffectRev = m_vScrEffect;
}

void CutOldSwordTypes(cVec<cSwordType>& table) {
    // Files older than version 828 keep at most 128 sword types.
    if (g_nFileVersion < 828 && table.size() > 128) table.resize(128);
}

std::string LoadErrorText(const std::string& path) {
    if (g_bNewerFile)
        return FormatS("%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
                       path.c_str());
    return FormatS("%s の読み込みに失敗しました！", path.c_str());
}

void ShowLoadError(const std::string& path) { ReportLogBox("%s", LoadErrorText(path).c_str()); }

void UpdateDatabaseSizes(const cDatabase& db) {
    g_DatabaseSizes.nAnimeSet = db.m_vAnimeSet.Size();
    g_DatabaseSizes.nAnime = db.m_vAnime.Size();
    g_DatabaseSizes.nBmpCharaExc = db.m_vBmpCharaExc.Size();
    g_DatabaseSizes.nSwordType = db.m_vSwordType.Size();
    g_DatabaseSizes.nEffect = db.m_vEffect.Size();
    g_DatabaseSizes.nCharaEffect = db.m_vCharaEffect.Size();
    g_DatabaseSizes.nScrEffect = db.m_vScrEffect.Size();
    g_DatabaseSizes.nPicture = db.m_vPicture.Size();
    g_DatabaseSizes.nSound = db.m_vSound.Size();
    g_DatabaseSizes.nBgm = db.m_vBgm.Size();
    auto& durations = g_DatabaseSizes.vSwordFrameDurations;
    durations.clear();
    // Builds one duration list per sword type, in table order.
    for (const cSwordType& t : db.m_vSwordType) {
        durations.emplace_back();
        for (const cSwordFrame& f : t.m_vFrame) durations.back().push_back(f.m_nDuration);
    }
}

int InitDatabaseStep() {
    if (!g_Database.Load()) {
        ReportLogBox("データベースの読み込みに失敗…");
        return 0;
    }
    BuildAnimeFrameTable(g_vAnimeFrame);
    BuildEffectFrameTable(g_vEffectFrame);
    PrepareEffectTables();
    return 1;
}

void PrepareEffectTables() {
    g_Database.FillReverseLists();
    BuildCharaEffectTables(g_vCharaEffect, g_vCharaEffect2);
    BuildScrEffectTables(g_vScrEffect, g_vScrEffect2);
}

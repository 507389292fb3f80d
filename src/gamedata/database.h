// The game database: ten tables read from "data\database\" once at start-up, read-only after.
// Other records refer to a table entry by its index.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

#include "core/record.h"
#include "core/vec.h"
#include "gamedata/db_anime.h"
#include "gamedata/db_effect.h"
#include "gamedata/db_tables.h"

class cDatabase : public cFileData {
public:
    cDatabase();
    // The tables are read file by file; the container itself stores nothing.
    void RegisterFields(int32_t) override { ClearFieldList(); }

    // Every table back to its default records; the reverse lists are left alone.
    void SetDefaults();
    // Reads the ten tables in order. 1 when all were read; 0 at the first that could not be
    // (reported, the later tables keep what they held).
    int Load();
    // Entry 0 of both effect-data tables stands for no effect.
    void FixFirstEntries();
    // The reverse lists as copies of the character and screen effect tables; preparing the
    // reverse runtime tables then exchanges their start and end values.
    void FillReverseLists();

    cVec<cAnimeSet> m_vAnimeSet;
    cVec<cNamedEntry> m_vAnime;
    cVec<cBmpCharaExc> m_vBmpCharaExc;
    cVec<cSwordType> m_vSwordType;
    cVec<cEffectDef> m_vEffect;
    cVec<cCharaEffectData> m_vCharaEffect;
    cVec<cScrEffectData> m_vScrEffect;
    cVec<cPictureDef> m_vPicture;
    cVec<cSoundDef> m_vSound;
    cVec<cBgmDef> m_vBgm;
    cVec<cCharaEffectData> m_vCharaEffectRev;
    cVec<cScrEffectData> m_vScrEffectRev;
};

extern cDatabase g_Database;

// Reads a record count and that many records into table. A count of 0 or less keeps the table;
// entries already there are read over, missing ones start as default records. A count that
// cannot fit the bytes left, or any damage, marks ar bad and keeps the table as it was.
template <class T>
void ReadTable(cVec<T>& table, cArchive& ar) {
    int32_t n = 0;
    if (!ar.Raw(&n, 4) || n <= 0) return;
    // Every record holds at least its field count and its string count.
    if (uint64_t(n) * 8 > ar.Remaining()) {
        ar.SetBad("record count " + std::to_string(n) + " runs past the end");
        return;
    }
    // Grows as records are read, so that a lying count allocates no more than the file holds.
    cVec<T> work(table.begin(), table.begin() + std::min(table.size(), size_t(n)));
    for (int32_t i = 0; i < n && !ar.Bad(); ++i) {
        if (i >= work.Size()) work.push_back(T());
        work[size_t(i)].Serialize(ar);
    }
    if (!ar.Bad()) table = std::move(work);
}

// Opens, reads and closes one table file. 1 when read; 0 when it could not be opened (missing
// or newer: g_bNewerFile tells) or is damaged.
template <class T>
int LoadTableFile(cVec<T>& table, std::string_view path) {
    FilePtr f = OpenLoadFile(path);
    if (!f) return 0;
    ReadTable(table, *f);
    return CloseFile(f);
}

// Writes a table file at the current data version (the editor's format; the player never
// writes its database, the tools do).
template <class T>
int SaveTableFile(cVec<T>& table, std::string_view path) {
    FilePtr f = OpenSaveFile(path);
    if (!f) return 0;
    int32_t n = table.Size();
    f->Int(nullptr, n);
    for (T& e : table) e.Serialize(*f);
    return CloseFile(f);
}

// Sword types beyond 128 of files older than 828 were never reachable; the table keeps 128.
// Reads g_nFileVersion, the version of the sword type file just read.
void CutOldSwordTypes(cVec<cSwordType>& table);

// The load failure text for a table file (the newer-file text when g_bNewerFile is set).
std::string LoadErrorText(const std::string& path);
// Reports it to the logs and in an error box.
void ShowLoadError(const std::string& path);

// g_DatabaseSizes from the lengths of the tables (Load does it after every load).
void UpdateDatabaseSizes(const cDatabase& db);

// The database step of start-up: load, fill the reverse lists, build the runtime tables.
// 0 (reported) when the database could not be read: start-up fails.
int InitDatabaseStep();
// The reverse lists and the prepared character and screen effects from g_Database's tables
// (start-up's step and the headless tools).
void PrepareEffectTables();

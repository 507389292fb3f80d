/*
 * Gives the animation records their per-version field lists, reads animation sets with fixes for
 * old files, and turns the Anime table of g_Database into runtime step lists. cAnimeSet holds
 * cNamedEntry animations, which hold cEntryItem frames. Serialize reads the registered fields
 * through cFileData and then the nested list. BuildAnimeFrameTable reads g_Database, so it has a
 * result only after the tables are loaded. It hands each entry's frames to BuildSteps, which adds
 * the closing step.
 */
#include "gamedata/db_anime.h"

#include "gamedata/database.h"

cVec<cAnimSteps> g_vAnimeFrame;

void cEntryItem::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nPicture);
    FIELD(m_nDuration);
    FIELD(m_bLock);
}

// A new animation starts with one default frame: picture 0, one unit of 6 frames, unlocked.
cNamedEntry::cNamedEntry() : m_vFrame(1) {}

void cNamedEntry::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_strName);
    // Files before 55 hold no editor values, so the member defaults stay.
    if (nVersion >= 55) {
        FIELD(m_sExtra1);
        FIELD(m_cExtraFlag);
        FIELD(m_sExtra2);
    }
}

void cNamedEntry::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ar.List("m_vFrame", m_vFrame);
}

// The four basic animations have fixed slots: standing, moving, flying, flying and moving.
cAnimeSet::cAnimeSet() : m_vAnim(4) {
    m_vAnim[0].m_strName = "立ち";
    m_vAnim[1].m_strName = "立ち移動";
    m_vAnim[2].m_strName = "飛行";
    m_vAnim[3].m_strName = "飛行移動";
}

void cAnimeSet::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_strName);
    FIELD(m_nPatternOfs1);
    FIELD(m_nPatternOfs2);
    if (nVersion >= 119) FIELD(m_nPatternOfs3);
}

void cAnimeSet::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ar.List("m_vAnim", m_vAnim);
    // The fixes apply only to a set just read without damage; writing and damaged reads leave the
    // list alone.
    if (!ar.IsReading() || ar.Bad()) return;
    // Sets older than 119 had no flying animations; before 128 they had no fixed names.
    if (ar.Version() < 119) m_vAnim.resize(4);
    // resize keeps exactly four animations: extra ones are dropped and missing ones are added as
    // default entries, and slots 2 and 3 get their fixed names.
    if (ar.Version() < 128) {
        m_vAnim.resize(4);
        m_vAnim[2].m_strName = "飛行";
        m_vAnim[3].m_strName = "飛行移動";
    }
}

void BuildAnimeFrameTable(cVec<cAnimSteps>& table) {
    const cVec<cNamedEntry>& anime = g_Database.m_vAnime;
    table.assign(anime.size(), cAnimSteps());
    for (int32_t i = 0; i < anime.Size(); ++i) {
        const cVec<cEntryItem>& frames = anime[size_t(i)].m_vFrame;
        // The lock is sticky: frame locks 0, 1, 0 give step locks 0, 1, 1.
        int32_t bLocked = 0;
        BuildSteps(table[size_t(i)], i == 0, frames.Size(), [&](int32_t j) {
            const cEntryItem& f = frames[size_t(j)];
            // Entry 0 gets zero-tick steps, all locked, and its closing step loops.
            if (i == 0) return cAnimFrame{f.m_nPicture, 0, 1};
            if (f.m_bLock) bLocked = 1;
            // For example, a duration of 3 gives 18 ticks.
            return cAnimFrame{f.m_nPicture, FramesOf(f.m_nDuration), bLocked};
        });
    }
}

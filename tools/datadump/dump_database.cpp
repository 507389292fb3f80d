// The ten database tables: each prints as a JSON array of its records. The database itself is
// also a prerequisite: other kinds check references against its table lengths.
#include "core/record_json.h"
#include "datadump/datadump.h"
#include "gamedata/database.h"
#include "gamedata/prereqs.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace {

// Loads the table file as the database loader does (a count of 0 keeps the default records).
template <class T, cVec<T> cDatabase::*Table>
std::string LoadTable(const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    cDatabase db;
    cVec<T>& table = db.*Table;
    g_bNewerFile = 0;  // a missing file keeps the flag: it must not speak of the prerequisites
    if (!LoadTableFile(table, path)) return LoadErrorText(path);
    if constexpr (std::is_same_v<T, cSwordType>) CutOldSwordTypes(table);
    out = nlohmann::ordered_json::array();
    for (T& e : table) out.push_back(DumpRecord(e));
    if (!resave.empty() && !SaveTableFile(table, resave)) return LastRecordError();
    return "";
}

#define DATABASE_KIND(kind, file, T, member)                                               \
    DATADUMP_REGISTER(datadump::Kind{kind, [](const std::string& s) { return s == file; }, \
                                     &LoadTable<T, &cDatabase::member>})

DATABASE_KIND("animeset", "animeset.dat", cAnimeSet, m_vAnimeSet);
DATABASE_KIND("anime", "anime.dat", cNamedEntry, m_vAnime);
DATABASE_KIND("bmp_charaexc", "bmp_charaexc.dat", cBmpCharaExc, m_vBmpCharaExc);
DATABASE_KIND("swordtype", "swordtype.dat", cSwordType, m_vSwordType);
DATABASE_KIND("effect", "effect.dat", cEffectDef, m_vEffect);
DATABASE_KIND("charaeffect", "charaeffect.dat", cCharaEffectData, m_vCharaEffect);
DATABASE_KIND("screffect", "screffect.dat", cScrEffectData, m_vScrEffect);
DATABASE_KIND("picture", "picture.dat", cPictureDef, m_vPicture);
DATABASE_KIND("sound", "sound.dat", cSoundDef, m_vSound);
DATABASE_KIND("bgm", "bgm.dat", cBgmDef, m_vBgm);

// The database, the system data and the common palette, as every tool loads them.
void LoadPrerequisites() {
    for (const std::string& note : LoadProjectPrerequisites())
        std::fprintf(stderr, "datadump: %s\n", platform::Cp932ToUtf8(note).c_str());
}

DATADUMP_REGISTER(datadump::Prereq{10, "project", &LoadPrerequisites});

}  // namespace

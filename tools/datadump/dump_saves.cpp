// File kinds of the world map, the progress records, the rankings and the user settings.
#include "core/record_json.h"
#include "datadump/datadump.h"
#include "gamedata/bootdata.h"
#include "gamedata/paths.h"
#include "gamedata/rankings.h"
#include "gamedata/recordutil.h"
#include "gamedata/savedata.h"
#include "gamedata/usersettings.h"
#include "gamedata/windowrecord.h"
#include "gamedata/worldmap.h"

namespace {

// Loads a record of type T from path, dumps it and resaves it when asked.
template <class T>
std::string LoadDump(const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    // A new record is built on each call, so nothing from an earlier load carries into this one.
    T rec;
    if (!rec.Load(path)) {
        // LoadAndPrint treats an empty message as success, so a load that fails without leaving a
        // reason falls back to naming the path.
        std::string why = LastRecordError();
        return why.empty() ? path + ": cannot be read" : why;
    }
    // The JSON is built only after a successful load, and before any resave, so a failed resave
    // still returns its reason rather than printing.
    out = DumpRecord(rec);
    if (!resave.empty() && !rec.Save(resave)) return LastRecordError();
    return std::string();
}

// The name arrives lower-cased and without its folder, so "STORY07.DAT" matches; the length of 11
// is "story", two digits and ".dat", which rejects "story7.dat".
bool IsStorySlot(const std::string& n) {
    // story01.dat .. story99.dat
    return n.size() == 11 && datadump::StartsWith(n, "story") && datadump::EndsWith(n, ".dat") &&
           n[5] >= '0' && n[5] <= '9' && n[6] >= '0' && n[6] <= '9';
}

}  // namespace

// The progress records check map positions against the world map: load the project's.
DATADUMP_REGISTER(datadump::Prereq{50, "worldmap", [] {
    // Order 50 sorts this after the project prerequisites at order 10; a failed load replaces
    // whatever Load left with a default-constructed map.
    if (!g_WorldMap.Load(g_strPath[PATH_WORLD_MAP])) g_WorldMap = cWorldMap();
}});

// Matchers compare the lower-cased bare file name, so an exact string test is enough.
DATADUMP_REGISTER(datadump::Kind{"worldmap", [](const std::string& n) { return n == "worldmap.dat"; },
                                 LoadDump<cWorldMap>});
// Story slots and the challenge file share the cSaveData loader and differ only in the name they
// match.
DATADUMP_REGISTER(datadump::Kind{"story", IsStorySlot, LoadDump<cSaveData>});
DATADUMP_REGISTER(datadump::Kind{"challenge", [](const std::string& n) { return n == "challenge.dat"; },
                                 LoadDump<cSaveData>});
// Any name ending in ".rkg" is a ranking file.
DATADUMP_REGISTER(datadump::Kind{"ranking", [](const std::string& n) { return datadump::EndsWith(n, ".rkg"); },
                                 LoadDump<cRankFile>});
DATADUMP_REGISTER(datadump::Kind{"option", [](const std::string& n) { return n == "option.dat"; },
                                 LoadDump<cUserOption>});
DATADUMP_REGISTER(datadump::Kind{"replaysetting", [](const std::string& n) { return n == "replay.dat"; },
                                 LoadDump<cReplaySetting>});
DATADUMP_REGISTER(datadump::Kind{"free", [](const std::string& n) { return n == "free.dat"; },
                                 LoadDump<cFreeSetting>});
DATADUMP_REGISTER(datadump::Kind{"window", [](const std::string& n) { return n == "window.dat"; },
                                 LoadDump<cWindowData>});
DATADUMP_REGISTER(datadump::Kind{"boot", [](const std::string& n) { return n == "boot.dat"; },
                                 LoadDump<cBootData>});

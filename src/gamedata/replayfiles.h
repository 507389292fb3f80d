// The replay files of the replay folder as the replay list shows them: found, filtered to the
// cleared plays when the options ask for it, dated, and sorted in the order of the replay
// settings. The stage screen steps through the same list during playback.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct cFileEntry {
    std::string m_strPath;  // "user_data\rplm\" + the name
    std::string m_strName;  // the file name, extension included
    uint32_t m_nDate = 0;   // last write, local: year * 10000 + month * 100 + day (0: unreadable)
    uint32_t m_nTime = 0;   // last write, local: hour * 10000 + minute * 100 + second
};

extern std::vector<cFileEntry> g_vReplayFile;

// The list orders of the replay settings.
enum eReplayOrder : int32_t {
    REPLAY_ORDER_OLDEST = 0,  // date, then time, ascending
    REPLAY_ORDER_NEWEST = 1,  // date, then time, descending
    REPLAY_ORDER_NAME = 2,    // name bytes ascending
    REPLAY_ORDER_NAME_DESC = 3,
    REPLAY_ORDER_COUNT = 4,
};
constexpr int32_t TEXT_REPLAY_ORDER = 35;  // text-list entries 35..38 name the orders
// The option value of the playback order that lists cleared plays only.
constexpr int32_t REPLAY_PLAYBACK_CLEARED_ONLY = 1;

// The order's name from the system data's text list ("" when the list is short).
const std::string& ReplayOrderText(int32_t nOrder);
// Whether a file name without its extension ends with "_CLEAR_".
bool IsClearedReplayName(const std::string& name);
// Sorts stably by an order; an order outside 0..3 leaves the list as it is. Names compare as
// CP932 bytes.
void SortReplayFiles(std::vector<cFileEntry>& v, int32_t nOrder);
// Refills g_vReplayFile: every "rplm*" file of the replay folder (any data version), only the
// cleared ones under g_UserOption's playback order 1, sorted by g_ReplaySetting's order.
void ScanReplayFiles();

/*
 * Builds g_vReplayFile from the replay folder. ScanReplayFiles lists the files whose extension
 * starts with the replay extension and keeps only the names marked as cleared when the playback
 * option asks for it. It stamps each entry with its local write date and time as decimal numbers
 * and sorts the list in the replay settings' order. Because the date and time are stored as
 * numbers, Older can order entries with plain integer comparisons.
 */
#include "gamedata/replayfiles.h"

#include <algorithm>
#include <string_view>

#include "core/fileutil.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "platform/clock.h"

std::vector<cFileEntry> g_vReplayFile;

namespace {

constexpr std::string_view CLEAR_MARK = "_CLEAR_";

void SetWriteTime(cFileEntry& e, const cListedFile& f) {
    // Without times the entry keeps 0 for both, so it sorts as the oldest.
    if (!f.bTimes) return;
    const platform::SYSTEMTIME st = platform::LocalTimeOf(f.nWrite);
    // The digits line up, so a larger number is later. Example: 9:05:30 gives m_nTime 9 * 10000 +
    // 5 * 100 + 30 = 90530.
    e.m_nDate = uint32_t(st.wYear) * 10000 + uint32_t(st.wMonth) * 100 + st.wDay;
    e.m_nTime = uint32_t(st.wHour) * 10000 + uint32_t(st.wMinute) * 100 + st.wSecond;
}

bool Older(const cFileEntry& a, const cFileEntry& b) {
    // The time only breaks ties between equal dates.
    return a.m_nDate != b.m_nDate ? a.m_nDate < b.m_nDate : a.m_nTime < b.m_nTime;
}

}  // namespace

const std::string& ReplayOrderText(int32_t nOrder) {
    static const std::string none;
    const int32_t i = TEXT_REPLAY_ORDER + nOrder;
    const auto& texts = g_SystemData.m_vText;
    // Both the order range and the text list bound the index; anything outside them gets the
    // function-static empty string, whose reference stays valid.
    return nOrder >= 0 && nOrder < REPLAY_ORDER_COUNT && texts.InRange(i) ? texts.At(i) : none;
}

bool IsClearedReplayName(const std::string& name) {
    std::string stem = name;
    RemoveExtension(stem);
    // The mark must end the name after its extension is removed, which is where MakeReplayFileName
    // puts it.
    return std::string_view(stem).ends_with(CLEAR_MARK);
}

void SortReplayFiles(std::vector<cFileEntry>& v, int32_t nOrder) {
    // std::string compares its bytes unsigned, the CP932 byte order.
    switch (nOrder) {
    // stable_sort keeps the listing order among entries with equal keys.
    case REPLAY_ORDER_OLDEST: std::stable_sort(v.begin(), v.end(), Older); break;
    case REPLAY_ORDER_NEWEST:
        std::stable_sort(v.begin(), v.end(), [](const cFileEntry& a, const cFileEntry& b) { return Older(b, a); });
        break;
    case REPLAY_ORDER_NAME:
        std::stable_sort(v.begin(), v.end(),
                         [](const cFileEntry& a, const cFileEntry& b) { return a.m_strName < b.m_strName; });
        break;
    case REPLAY_ORDER_NAME_DESC:
        std::stable_sort(v.begin(), v.end(),
                         [](const cFileEntry& a, const cFileEntry& b) { return b.m_strName < a.m_strName; });
        break;
    default: break;
    }
}

void ScanReplayFiles() {
    g_vReplayFile.clear();
    std::vector<cListedFile> found;
    const std::string ext = std::string(g_strExt[EXT_REPLAY]) + "*";
    // A failed listing leaves the list empty.
    if (!ListFiles(found, g_strPath[PATH_REPLAY_FOLDER], ext.c_str())) return;
    const bool bClearedOnly = g_UserOption.m_nReplayOrder == REPLAY_PLAYBACK_CLEARED_ONLY;
    g_vReplayFile.reserve(found.size());
    for (cListedFile& f : found) {
        cFileEntry e;
        e.m_strName = f.path;
        StripDirectory(e.m_strName);
        // A skipped name is dropped before its date is read or its path is moved.
        if (bClearedOnly && !IsClearedReplayName(e.m_strName)) continue;
        SetWriteTime(e, f);
        e.m_strPath = std::move(f.path);
        g_vReplayFile.push_back(std::move(e));
    }
    SortReplayFiles(g_vReplayFile, g_ReplaySetting.m_nSort);
}

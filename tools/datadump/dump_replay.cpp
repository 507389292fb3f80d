// The datadump kind of replay files: the stage as played, the recording and the progress at
// the start of the attempt.
#include "core/record_json.h"
#include "datadump/datadump.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "stagedata/stage.h"

namespace {

// "*.rplm_*": replay files of any data version.
bool IsReplayFile(const std::string& n) {
    size_t dot = n.rfind('.');
    return dot != std::string::npos && datadump::StartsWith(n.substr(dot), ".rplm_");
}

std::string LoadReplay(const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    // Into g_Stage: links of placed objects resolve against its stage palette.
    cReplayData rec;
    cStage snap;
    cSaveData progress;
    if (!rec.LoadFile(path, g_Stage, snap, progress)) return rec.LastError();
    out = nlohmann::ordered_json::object();
    out["m_nVersion"] = rec.m_nVersion;
    out["stage"] = DumpRecord(g_Stage);
    out["recording"] = DumpRecord(rec);
    out["progress"] = DumpRecord(progress);
    if (!resave.empty() && !rec.SaveFile(resave, g_Stage, snap, progress)) return rec.LastError();
    return std::string();
}

}  // namespace

DATADUMP_REGISTER(datadump::Kind{"replay", IsReplayFile, LoadReplay});

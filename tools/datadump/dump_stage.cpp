// datadump kinds of the stage data: stage files, palette files and the common palette.
#include "core/format.h"
#include "core/record.h"
#include "core/record_json.h"
#include "datadump/datadump.h"
#include "gamedata/paths.h"
#include "platform/fs.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

namespace {

// Loads a palette file into pal; the loader's message on failure.
std::string LoadPalette(cPalette& pal, const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    // On failure the palette is reset to its defaults so the caller never holds what a failed load
    // left behind.
    if (!pal.Load(path)) {
        pal = cPalette();
        return FormatS("%s のロードに失敗！", path.c_str());
    }
    out = DumpRecord(pal);
    // The JSON in out is already filled when a resave fails, but the returned message makes the
    // run fail without printing it.
    if (!resave.empty() && !pal.Save(resave)) return FormatS("%s のセーブに失敗！", resave.c_str());
    return std::string();
}

// The end mark is checked before the file is opened, so a truncated stage is refused without
// reading it.
std::string LoadStage(const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    // Into g_Stage: links of placed objects resolve against its stage palette.
    if (!StageEndMarkOk(path)) return FormatS("ステージファイル %s が破損しています！", path.c_str());
    FilePtr f = OpenLoadFile(path);
    if (!f) return FormatS("ステージファイル %s の読み込みに失敗しました！", path.c_str());
    g_Stage.Serialize(*f);
    // A failed close marks a bad read: g_Stage goes back to its defaults instead of keeping half a
    // stage.
    if (!CloseFile(f)) {
        g_Stage.SetDefaults();
        return FormatS("ステージファイル %s が破損しています！", path.c_str());
    }
    // The path is recorded only once the stage has loaded.
    g_Stage.m_strPath = path;
    out = DumpRecord(g_Stage);
    if (!resave.empty() && !g_Stage.Save(resave)) return FormatS("%s のセーブに失敗！", resave.c_str());
    return std::string();
}

// This matcher uses find, not EndsWith, so ".stgm" anywhere in the name matches, for example
// "level.stgm.bak".
DATADUMP_REGISTER(datadump::Kind{
    "stage",
    [](const std::string& name) { return name.find(".stgm") != std::string::npos; },
    LoadStage,
});

DATADUMP_REGISTER(datadump::Kind{
    "commonpalette",
    [](const std::string& name) { return datadump::EndsWith(name, ".cpltm"); },
    [](const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
        // LoadCommonPalette fills the global g_CommonPalette, which is why the dump and the resave
        // read from it.
        if (!LoadCommonPalette(path)) return FormatS("%s のロードに失敗！", path.c_str());
        out = DumpRecord(g_CommonPalette);
        if (!resave.empty() && !g_CommonPalette.Save(resave)) return FormatS("%s のセーブに失敗！", resave.c_str());
        return std::string();
    },
});

DATADUMP_REGISTER(datadump::Kind{
    "palette",
    [](const std::string& name) { return datadump::EndsWith(name, ".pltm"); },
    [](const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
        // A local palette keeps the load apart from every global palette.
        cPalette pal;
        return LoadPalette(pal, path, out, resave);
    },
});

}  // namespace

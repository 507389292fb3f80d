// datadump kinds of the system data: "data\System.dat" and "System.ini".
#include <cstdio>

#include "core/format.h"
#include "core/record.h"
#include "core/record_json.h"
#include "datadump/datadump.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace {

std::string LoadSystemDat(const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    // A local record is loaded, so the g_SystemData loaded as a prerequisite stays as it was.
    cSystemData sd;
    if (!sd.Load(path)) return FormatS("%s の読み込みに失敗…", path.c_str());
    out = DumpRecord(sd);
    if (!resave.empty() && !sd.Save(resave)) return LastRecordError();
    return "";
}

// Only m_szFreeStage is text and is converted from CP932 to UTF-8; ordered_json keeps the keys in
// the order listed here.
nlohmann::ordered_json IniJson(const cSystemIni& ini) {
    return {
        {"m_nDirect3D", ini.m_nDirect3D},
        {"m_nWindowMode", ini.m_nWindowMode},
        {"m_nBpp", ini.m_nBpp},
        {"m_nVSync", ini.m_nVSync},
        {"m_nD3DFontCache", ini.m_nD3DFontCache},
        {"m_nDDFontCache", ini.m_nDDFontCache},
        {"m_nDDVideoStretch", ini.m_nDDVideoStretch},
        {"m_nShowFps", ini.m_nShowFps},
        {"m_nEnglish", ini.m_nEnglish},
        {"m_nMidiDirectMusic", ini.m_nMidiDirectMusic},
        {"m_szFreeStage", platform::Cp932ToUtf8(ini.m_szFreeStage)},
        {"m_bReplayOnSet", ini.m_bReplayOnSet},
        {"m_nReplayOn", ini.m_nReplayOn},
        {"m_bReplayAutoSaveSet", ini.m_bReplayAutoSaveSet},
        {"m_nReplayAutoSave", ini.m_nReplayAutoSave},
        {"m_bReplayOrderSet", ini.m_bReplayOrderSet},
        {"m_nReplayOrder", ini.m_nReplayOrder},
        {"m_bReplayMsgSet", ini.m_bReplayMsgSet},
        {"m_nReplayMsg", ini.m_nReplayMsg},
    };
}

// The settings as start-up applies them over the defaults of the project's system data.
std::string LoadSystemIniFile(const std::string& path, nlohmann::ordered_json& out, const std::string&) {
    // Defaults come first, built from the ini keys of the project's system data, so ReadSystemIni
    // only overrides what the file holds.
    SetSystemIniDefaults(g_SystemIni, g_SystemData.m_vIniKey);
    // The settings land in the global g_SystemIni; the resave argument is unnamed, so --resave
    // does nothing for this kind.
    if (!ReadSystemIni(path.c_str(), g_SystemIni, g_SystemData.m_vIniKey)) return "System.ini の読み込みに失敗しました！";
    out = IniJson(g_SystemIni);
    return "";
}

}  // namespace

// The kind names carry the extension so that "system.dat" and "system.ini" stay apart under
// --kind.
DATADUMP_REGISTER(datadump::Kind{"system.dat", [](const std::string& n) { return n == "system.dat"; }, LoadSystemDat});
DATADUMP_REGISTER(datadump::Kind{"system.ini", [](const std::string& n) { return n == "system.ini"; }, LoadSystemIniFile});

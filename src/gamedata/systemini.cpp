#include "gamedata/systemini.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/services.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "platform/fs.h"

cSystemIni g_SystemIni;

const char* const g_strReplayKey[5] = {
    "Replay_On", "Replay_AutomaticSave", "Replay_PlaybackOrder", "Replay_AutomaticMessageProgress", "",
};

bool cSystemIni::SetFreeStage(std::string_view path) {
    if (path.size() >= sizeof m_szFreeStage) {
        m_szFreeStage[0] = '\0';
        return false;
    }
    std::memcpy(m_szFreeStage, path.data(), path.size());
    m_szFreeStage[path.size()] = '\0';
    return true;
}

namespace {

enum : int32_t { KEY_FREE_STAGE = 8, KEY_ENGLISH = 9, KEY_MIDI = 10 };

// The numbers of key-table entries 0-7, 9 and 10; entry 8 is the FreeStage text.
int32_t* NumberOfEntry(cSystemIni& ini, int32_t i) {
    int32_t* const first[8] = {&ini.m_nDirect3D,      &ini.m_nWindowMode,  &ini.m_nBpp,
                               &ini.m_nVSync,         &ini.m_nD3DFontCache, &ini.m_nDDFontCache,
                               &ini.m_nDDVideoStretch, &ini.m_nShowFps};
    if (i >= 0 && i < 8) return first[i];
    if (i == KEY_ENGLISH) return &ini.m_nEnglish;
    if (i == KEY_MIDI) return &ini.m_nMidiDirectMusic;
    return nullptr;
}

// The leading number of a value, as atoi reads it, but saturated to the int32 range.
int32_t ParseNumber(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;  // stays saturated
    }
    if (neg) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return int32_t(v);
}

void ApplyValue(cSystemIni& ini, const cVec<cIniKey>& keys, const std::string& key, const std::string& value) {
    // The first entry of the table with this name decides which setting it is.
    for (int32_t i = 0; i < keys.Size(); ++i) {
        if (keys.At(i).m_strName != key) continue;
        if (i == KEY_FREE_STAGE) {
            // One byte is no path; a longer one than the buffer holds keeps the old path.
            if (value.size() >= 2 && value.size() < sizeof ini.m_szFreeStage) ini.SetFreeStage(value);
        } else if (int32_t* p = NumberOfEntry(ini, i)) {
            *p = ParseNumber(value);
        }
        break;
    }

    struct cReplayOverride {
        int32_t cSystemIni::*pSet;
        int32_t cSystemIni::*pValue;
        int32_t nMax, nAbove;  // values above nMax become nAbove
    };
    static const cReplayOverride OVERRIDES[4] = {
        {&cSystemIni::m_bReplayOnSet, &cSystemIni::m_nReplayOn, 2, 2},
        {&cSystemIni::m_bReplayAutoSaveSet, &cSystemIni::m_nReplayAutoSave, 2, 2},
        {&cSystemIni::m_bReplayOrderSet, &cSystemIni::m_nReplayOrder, 2, 2},
        {&cSystemIni::m_bReplayMsgSet, &cSystemIni::m_nReplayMsg, 21, 20},  // 21 is "OFF"
    };
    for (int i = 0; g_strReplayKey[i][0]; ++i) {
        if (key != g_strReplayKey[i]) continue;
        const cReplayOverride& o = OVERRIDES[i];
        int32_t v = ParseNumber(value);
        if (v < 0) {
            ini.*o.pSet = 0;  // counts as absent
        } else {
            ini.*o.pSet = 1;
            ini.*o.pValue = v <= o.nMax ? v : o.nAbove;
        }
        break;
    }
}

struct cFileCloser {
    void operator()(FILE* fp) const { std::fclose(fp); }
};

}  // namespace

void SetSystemIniDefaults(cSystemIni& ini, const cVec<cIniKey>& keys) {
    static const cVec<cIniKey> builtIn = DefaultIniKeys();
    auto entry = [&](int32_t i) -> const cIniKey& { return keys.InRange(i) ? keys.At(i) : builtIn.At(i); };
    for (int32_t i = 0; i < SD_INI_KEYS; ++i)
        if (int32_t* p = NumberOfEntry(ini, i)) *p = entry(i).m_nValue;
    // A default that does not fit the path buffer is no usable path: none.
    ini.SetFreeStage(entry(KEY_FREE_STAGE).m_strText);
    ini.m_bReplayOnSet = ini.m_bReplayAutoSaveSet = ini.m_bReplayOrderSet = ini.m_bReplayMsgSet = 0;
}

int ReadSystemIni(const char* path, cSystemIni& ini, const cVec<cIniKey>& keys) {
    std::unique_ptr<FILE, cFileCloser> fp(platform::OpenFile(path ? path : "", "rb"));
    if (!fp) return 0;
    auto next = [&]() { return std::fgetc(fp.get()); };
    // A token longer than its buffer cannot be a key or a usable value: its line is ignored.
    constexpr size_t MAX_TOKEN = SYSTEM_INI_TOKEN_BUF - 1;

    std::string key, value;
    for (int line = 0; line < SYSTEM_INI_MAX_LINES; ++line) {
        key.clear();
        bool bTooLong = false;
        bool bValue = false;
        for (;;) {
            int c = next();
            if (c == EOF) return 0;
            if (c == '\t' || c == '\r' || c == ' ') continue;
            if (c == '\0') return 1;
            if (c == '=') {
                bValue = true;
                break;
            }
            if (c == '\n') {
                if (key == "Exit" && !bTooLong) return 1;
                break;
            }
            if (key.size() < MAX_TOKEN) key += char(c);
            else bTooLong = true;
        }
        if (!bValue) continue;

        value.clear();
        for (;;) {
            int c = next();
            if (c == EOF || c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0') break;
            if (value.size() < MAX_TOKEN) value += char(c);
            else bTooLong = true;
        }
        if (!bTooLong) ApplyValue(ini, keys, key, value);
    }
    return 1;
}

int LoadSystemIni(const cSystemData& sd) {
    SetSystemIniDefaults(g_SystemIni, sd.m_vIniKey);
    int ok = ReadSystemIni("System.ini", g_SystemIni, sd.m_vIniKey);
    if (!ok) {
        ReportLogBox("System.ini の読み込みに失敗しました！");
        SetSystemIniDefaults(g_SystemIni, sd.m_vIniKey);
    }
    g_bEnglish = g_SystemIni.m_nEnglish;
    return ok;
}

namespace {

// The replay options that System.ini may give, the player's option each overwrites and its row
// of the options menu.
struct cReplayOption {
    int32_t cSystemIni::*pSet;
    int32_t cSystemIni::*pValue;
    int32_t cUserOption::*pOption;
    int32_t nRow;
};
const cReplayOption REPLAY_OPTIONS[3] = {
    {&cSystemIni::m_bReplayAutoSaveSet, &cSystemIni::m_nReplayAutoSave, &cUserOption::m_nReplaySave, 6},
    {&cSystemIni::m_bReplayOrderSet, &cSystemIni::m_nReplayOrder, &cUserOption::m_nReplayOrder, 7},
    {&cSystemIni::m_bReplayMsgSet, &cSystemIni::m_nReplayMsg, &cUserOption::m_nMessageAuto, 8},
};

void EnableReplayOptionRows(const cSystemIni& ini, cSystemData& sd) {
    for (const cReplayOption& o : REPLAY_OPTIONS)
        if (ini.*o.pSet) sd.m_vOptionMenu.At(o.nRow).m_bEnabled = 1;
}

}  // namespace

void ApplySystemIniOverrides(const cSystemIni& ini, cSystemData& sd) {
    enum : int32_t { TITLE_REPLAY = 4 };
    if (ini.m_bReplayOnSet) {
        int32_t on = ini.m_nReplayOn != 0 ? 1 : 0;
        sd.m_bReplay = on;
        sd.m_bReplaySaveKeys = on;
        sd.m_vTitleMenu.At(TITLE_REPLAY).m_bEnabled = on;
        // F1 and F2 then use the replay-save dialog.
        if (sd.m_bReplay) sd.m_bReplayFileDialog = 0;
    }
    EnableReplayOptionRows(ini, sd);
}

void ApplySystemIniReplayOptions(const cSystemIni& ini, cUserOption& opt, cSystemData& sd) {
    // The reader keeps the values inside the options' ranges.
    for (const cReplayOption& o : REPLAY_OPTIONS)
        if (ini.*o.pSet) opt.*o.pOption = ini.*o.pValue;
    EnableReplayOptionRows(ini, sd);
}

/*
 * Reads the key configuration file into KEYCONFIG and, when it is in use, builds each player's
 * words from its entries. PollInput first polls every record's joystick so joystick entries read
 * this frame's words. It computes all players' words before writing any, then overwrites the
 * direction code and both words of those records.
 */
#include "media/input/keyconfig.h"

#include <algorithm>
#include <cstdio>

#include "media/input/input_devices.h"
#include "platform/fs.h"

KEYCONFIG g_KeyConfig;

namespace {

// Little-endian: bytes 01 00 00 00 read as 1.
int32_t Int32At(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
int16_t Int16At(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// Whether an entry is down now. A joystick entry reads the words its record got from the
// joystick; a device that names no record is never pressed.
bool Pressed(const KEYENTRY& e, const cVec<cInputRecord>& records) {
    if (e.nDevice == KEYDEVICE_KEYBOARD) return InputDevices().KeyDown(e.sCode);
    // A joystick entry's device is a record index.
    if (!records.InRange(e.nDevice)) return false;
    const cInputRecord& r = records[size_t(e.nDevice)];
    switch (e.sCode) {
    case KEYCODE_JOY_LEFT: return r.m_wDir & DIR_LEFT;
    case KEYCODE_JOY_RIGHT: return r.m_wDir & DIR_RIGHT;
    case KEYCODE_JOY_UP: return r.m_wDir & DIR_UP;
    case KEYCODE_JOY_DOWN: return r.m_wDir & DIR_DOWN;
    // For example, code 3 is down while button 1 or 2 of the record is.
    default: return (uint16_t(e.sCode) & r.m_wButton) != 0;
    }
}

}  // namespace

int ReadKeyConfig(const std::string& path, KEYCONFIG& config) {
    FILE* fp = platform::OpenFile(path, "rb");
    if (!fp) return 0;
    uint8_t bytes[KEYCONFIG_BYTES] = {};
    size_t n = std::fread(bytes, 1, sizeof bytes, fp);
    (void)n;  // what was not there stays zero
    std::fclose(fp);
    config = KEYCONFIG{};
    for (int32_t i = 0; i < KEYCONFIG_KEYS; ++i) {
        // Each entry takes 8 bytes: device at 0, code at 4, unused at 6. The three counts follow
        // at 96, 100 and 104.
        config.Key[i].nDevice = Int32At(bytes + i * 8);
        config.Key[i].sCode = Int16At(bytes + i * 8 + 4);
        config.Key[i].sUnused = Int16At(bytes + i * 8 + 6);
    }
    config.nKeys = Int32At(bytes + 96);
    config.nPlayers = Int32At(bytes + 100);
    config.bUse = Int32At(bytes + 104);
    return 1;
}

void SetDefaultKeyConfig(KEYCONFIG& config) {
    // The first four equal VK_LEFT, VK_RIGHT, VK_UP and VK_DOWN, in the order left, right, up,
    // down.
    static constexpr int16_t kCodes[KEYCONFIG_KEYS] = {37, 39, 38, 40, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
    config = KEYCONFIG{};
    for (int32_t i = 0; i < KEYCONFIG_KEYS; ++i) config.Key[i] = KEYENTRY{KEYDEVICE_KEYBOARD, kCodes[i], 0};
    config.nKeys = KEYCONFIG_KEYS;
    config.nPlayers = 1;
    config.bUse = 0;
}

int PollInput(cVec<cInputRecord>& records, int32_t nRate, const KEYCONFIG& config) {
    (void)nRate;  // the joysticks are polled at 60 whatever the screen's rate
    if (!config.bUse) return 0;
    // Joystick only, so the keyboard enters only through keyboard entries.
    for (int32_t i = 0; i < records.Size(); ++i) records[size_t(i)].Poll(i, INPUT_JOYSTICK, 60);
    // The file holds the entries of one player, and only existing records take them.
    const int32_t nPlayers = std::clamp(config.nPlayers, 0, std::min(records.Size(), 1));
    // nKeys limits the button entries; the four direction entries are read whatever it is.
    const int32_t nKeys = std::clamp(config.nKeys, 0, KEYCONFIG_KEYS);
    struct WORDS {
        uint16_t wDir = 0, wButton = 0;
        int32_t nCode = 5;
    } words[1];
    for (int32_t p = 0; p < nPlayers; ++p) {
        WORDS& w = words[p];
        const KEYENTRY* key = config.Key;
        // Unlike the fixed keys, left wins over right and up over down, so opposite keys never
        // cancel: code 4 rather than 5.
        if (Pressed(key[0], records)) {
            w.wDir |= DIR_LEFT, w.nCode -= 1;
        } else if (Pressed(key[1], records)) {
            w.wDir |= DIR_RIGHT, w.nCode += 1;
        }
        if (Pressed(key[2], records)) {
            w.wDir |= DIR_UP, w.nCode -= 3;
        } else if (Pressed(key[3], records)) {
            w.wDir |= DIR_DOWN, w.nCode += 3;
        }
        // Entry j sets button bit j - 4, so entry 4 is button 1.
        for (int32_t j = 4; j < nKeys; ++j)
            if (Pressed(key[j], records)) w.wButton |= uint16_t(1u << (j - 4));
    }
    for (int32_t p = 0; p < nPlayers; ++p) {
        cInputRecord& r = records[size_t(p)];
        r.m_nDirCode = words[p].nCode;
        r.m_wDir = words[p].wDir;
        r.m_wButton = words[p].wButton;
    }
    return 1;
}

/*
 * Fills input records from the devices each frame and binds a joystick to record 0. Poll reads the
 * record's joystick against its thresholds and hat, then lets the keyboard fill whatever the
 * joystick left empty. EnumJoysticks decides from the records' last poll whether to rescan, and
 * writes the binding and thresholds that Poll then uses. PollSceneInput runs the rescan outside
 * stage play, then either the key configuration or a plain poll of each record.
 */
#include "media/input/input_poll.h"

#include "gamedata/paths.h"
#include "media/input/input_devices.h"
#include "media/input/keyconfig.h"

int32_t g_nJoyPresentCount = 0;
int32_t g_nJoyRescanWait = 0;

namespace {

struct HATDIR {
    uint32_t nAngle;  // hundredths of a degree
    uint16_t wDir;
    int32_t nCode;
};
// Codes follow Poll's axis arithmetic: 5 centred, 1 per horizontal step, 3 per vertical, so up is
// 2 and down-right 9. Only these exact angles match; any other hat value leaves the direction
// centred.
constexpr HATDIR kHat[] = {
    {0, DIR_UP, 2},       {4500, DIR_UP | DIR_RIGHT, 3},  {9000, DIR_RIGHT, 6}, {13500, DIR_DOWN | DIR_RIGHT, 9},
    {18000, DIR_DOWN, 8}, {22500, DIR_DOWN | DIR_LEFT, 7}, {27000, DIR_LEFT, 4}, {31500, DIR_UP | DIR_LEFT, 1},
};

// The fixed keys: the arrows, then Z X C V A S D F for buttons 1 to 8.
constexpr int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

}  // namespace

void cInputRecord::Poll(int32_t nIndex, int32_t nDevices, int32_t nRate) {
    (void)nIndex, (void)nRate;
    m_nDirCode = 5;
    m_wDir = 0;
    m_wButton = 0;
    cInputDevices& dev = InputDevices();
    bool bJoyDir = false, bJoyButton = false;
    if ((nDevices & INPUT_JOYSTICK) && m_bJoyPresent) {
        JOYPOS pos;
        // A joystick that stops answering is dropped here; the lower count makes the next
        // EnumJoysticks rescan.
        if (!dev.JoyGetPos(m_nJoyId, pos)) {
            m_bJoyPresent = 0;
        } else {
            if (pos.nX <= m_nJoyXLow) {
                m_wDir |= DIR_LEFT, m_nDirCode -= 1;
            } else if (pos.nX >= m_nJoyXHigh) {
                m_wDir |= DIR_RIGHT, m_nDirCode += 1;
            }
            if (pos.nY <= m_nJoyYLow) {
                m_wDir |= DIR_UP, m_nDirCode -= 3;
            } else if (pos.nY >= m_nJoyYHigh) {
                m_wDir |= DIR_DOWN, m_nDirCode += 3;
            }
            // The hat counts only while the stick itself is centred, since no mix of ±1 and ±3
            // sums back to 5.
            if (m_bJoyPov && m_nDirCode == 5) {
                for (const HATDIR& h : kHat)
                    if (pos.nPov == h.nAngle) m_wDir = h.wDir, m_nDirCode = h.nCode;
            }
            // Any joystick direction keeps the keyboard arrows out, and any joystick button keeps
            // the keyboard buttons out.
            bJoyDir = m_nDirCode != 5;
            for (int i = 0; i < 8; ++i)
                if (pos.nButtons & m_wJoyButton[i]) m_wButton |= uint16_t(1u << i);
            bJoyButton = m_wButton != 0;
        }
    }
    if (nDevices & INPUT_KEYBOARD) {
        if (!bJoyDir) {
            // each key on its own: opposite keys can both be set
            if (dev.KeyDown(VK_LEFT)) m_wDir |= DIR_LEFT, m_nDirCode -= 1;
            if (dev.KeyDown(VK_RIGHT)) m_wDir |= DIR_RIGHT, m_nDirCode += 1;
            if (dev.KeyDown(VK_UP)) m_wDir |= DIR_UP, m_nDirCode -= 3;
            if (dev.KeyDown(VK_DOWN)) m_wDir |= DIR_DOWN, m_nDirCode += 3;
        }
        if (!bJoyButton) {
            for (int i = 0; i < 8; ++i)
                if (dev.KeyDown(kButtonKeys[i])) m_wButton |= uint16_t(1u << i);
        }
    }
}

void EnumJoysticks(int32_t nRate, cVec<cInputRecord>& records) {
    int32_t nPresent = 0;
    bool bAnyInput = false;
    for (const cInputRecord& r : records) {
        if (r.m_bJoyPresent) ++nPresent;
        if (r.m_wDir || r.m_wButton) bAnyInput = true;
    }
    bool bRescan = nPresent < g_nJoyPresentCount;
    g_nJoyPresentCount = nPresent;
    if (nPresent == 0) {
        if (g_nJoyRescanWait <= 0) {
            bRescan = true;
            // With nRate 60 the next rescan comes after 240 idle frames; any input restarts the
            // wait.
            g_nJoyRescanWait = 4 * nRate;
        } else if (bAnyInput) {
            g_nJoyRescanWait = 4 * nRate;
        } else {
            --g_nJoyRescanWait;
        }
    }
    if (!bRescan || records.empty()) return;
    cInputDevices& dev = InputDevices();
    cInputRecord& r = records[0];  // one joystick is bound, to record 0
    const int nDevs = dev.JoyNumDevs();
    for (int id = 0; id < nDevs; ++id) {
        JOYPOS pos;
        // A device that fails to answer unbinds record 0 and the search goes on.
        if (!dev.JoyGetPos(id, pos)) {
            r.m_bJoyPresent = 0;
            continue;
        }
        JOYCAPS caps;
        if (!dev.JoyGetCaps(id, caps)) continue;
        r.m_bJoyPresent = 1;
        r.m_nJoyId = id;
        // The middle third of each axis is the dead zone: a range of 0 to 65535 gives 21845 and
        // 43690.
        r.m_nJoyXLow = caps.nXMin + (caps.nXMax - caps.nXMin) / 3;
        r.m_nJoyXHigh = caps.nXMax - (caps.nXMax - caps.nXMin) / 3;
        r.m_nJoyYLow = caps.nYMin + (caps.nYMax - caps.nYMin) / 3;
        r.m_nJoyYHigh = caps.nYMax - (caps.nYMax - caps.nYMin) / 3;
        r.m_bJoyPov = (caps.nCaps & 0x30) ? 1 : 0;  // a hat, with 4 or continuous directions
        // Only the first device that answers both calls is bound.
        break;
    }
}

void InitInputRepeat(cVec<cInputRecord>& records) {
    for (cInputRecord& r : records) r.SetRepeat(18, 6);
}

void InitInputConfig(cVec<cInputRecord>& records) {
    for (cInputRecord& r : records) r.SetDefaultJoyButtons();
    if (!ReadKeyConfig(g_strPath[PATH_KEY_CONFIG], g_KeyConfig)) SetDefaultKeyConfig(g_KeyConfig);
}

void PollSceneInput(cVec<cInputRecord>& records, int32_t nFps, bool bRescanOption, bool bStageInPlay,
                    int32_t& bEnumerated) {
    if ((bRescanOption || !bEnumerated) && !bStageInPlay) {
        EnumJoysticks(nFps, records);
        bEnumerated = 1;
    }
    if (g_KeyConfig.bUse) {
        // The configured entries take over for every record; the per-record keyboard poll is
        // skipped.
        PollInput(records, 60);
        return;
    }
    // Only record 0 reads the keyboard as well as its joystick.
    for (int32_t i = 0; i < records.Size(); ++i)
        records[size_t(i)].Poll(i, i == 0 ? INPUT_BOTH : INPUT_JOYSTICK, 60);
}

cInputRecord* InputRecordAt(int32_t n) { return g_InputRecord.InRange(n) ? &g_InputRecord[size_t(n)] : nullptr; }

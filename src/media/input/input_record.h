// The per-player input record: the direction and button words polled once per frame, the numeric
// direction code, the history rings, the command buffers that flows' key-input conditions read,
// and the two filters of the menus (direction key repeat, single presses of the buttons).
#pragma once
#include <cstdint>

#include "core/vec.h"

// Direction word bits and the button word.
enum : uint16_t { DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 4, DIR_DOWN = 8 };
// Devices of cInputRecord::Poll.
enum : int32_t { INPUT_JOYSTICK = 1, INPUT_KEYBOARD = 2, INPUT_BOTH = 3 };

constexpr int32_t INPUT_RING_SIZE = 32;
constexpr int32_t CMDBUF_SIZE = 32;
constexpr int32_t DIR_BUF_COUNT = 10;     // neutral, 1, 2, 4, 8, 5, 9, 6, 10, any direction
constexpr int32_t BUTTON_BUF_COUNT = 9;   // no button, then buttons 1 to 8

// One entry of a history ring: a state and the frames it was held.
struct INPUTHIST {
    int16_t sState = 0;
    int32_t nFrames = 0;
};

// One run of a command buffer: frames in which the buffer's condition was on (1) or off (0).
struct CMDENTRY {
    int32_t bOn = 0;
    int32_t nFrames = 0;
};
using CMDBUF = cVec<CMDENTRY>;  // newest first, 32 entries once trimmed

class cInputRecord {
public:
    uint16_t m_wDir = 0;
    uint16_t m_wButton = 0;
    uint16_t m_wDirHist = 0;  // raw direction words of the last frames, 4 bits each, newest lowest
    INPUTHIST m_Ring[2][INPUT_RING_SIZE] = {};  // ring 0 direction word, ring 1 button word
    int32_t m_nRingHead[2] = {0, 0};
    cVec<CMDBUF> m_vecDirBuf;
    cVec<CMDBUF> m_vecButtonBuf;
    int32_t m_nDirCode = 5;
    int32_t m_nRepeatH = 0, m_nRepeatV = 0;  // frames the horizontal / vertical part stayed the same
    int32_t m_nRepeatDelay = 18, m_nRepeatInterval = 6;  // frames
    int32_t m_bButtonHeld = 0;
    uint16_t m_wJoyButton[16] = {};  // joystick buttons of each game button; the first eight are used
    int32_t m_bJoyPresent = 0;
    int32_t m_nJoyId = 0;
    int32_t m_bJoyPov = 0;
    uint32_t m_nJoyXLow = 0, m_nJoyXHigh = 0, m_nJoyYLow = 0, m_nJoyYHigh = 0;

    cInputRecord() { Reset(); }

    void Reset();
    void ResetState();
    void ClearHistory();
    void TrimCmdBuffers();
    void ClearDir();
    void ClearButtons() { m_wButton = 0; }
    void SetRepeat(int32_t nDelay, int32_t nInterval);
    void SetDefaultJoyButtons();

    // Fills the words and the direction code from the devices (INPUT_*); nIndex and nRate are
    // the record's player number and the frame rate.
    void Poll(int32_t nIndex, int32_t nDevices, int32_t nRate);

    void PushHistory();
    // The state of ring 0 (direction) or 1 (buttons) nAge frames ago; 0 is now. An age beyond
    // what the ring covers wraps round to the newest state.
    uint16_t GetHistory(int32_t nRing, int32_t nAge) const;
    void UpdateCmdBuffers();
    void RepeatDir();
    void TriggerButtons(uint16_t wMask);  // 0 = the eight buttons

    // The whole input state into / back from another record (around modal phases).
    void SaveState(cInputRecord& copy) const;
    void RestoreState(const cInputRecord& copy);
};

// The direction code of the record's direction word, stored in m_nDirCode and returned.
int32_t GetDirCode(cInputRecord& record);

// The players' input records; start-up builds one reset record (player 1).
extern cVec<cInputRecord> g_InputRecord;

/*
 * Keeps each record's per-frame state derived from its direction and button words: run-length
 * history rings, run-length command buffers of fixed conditions, key repeat of the direction and
 * single-press filtering of the buttons. The filters rewrite m_wDir and m_wButton in place, so
 * every later reader sees the filtered words. SaveState and RestoreState copy this state between
 * records.
 */
#include "media/input/input_record.h"

#include <algorithm>
#include <climits>

cVec<cInputRecord> g_InputRecord(1);

namespace {

// Conditions of the command buffers, in buffer order.
constexpr uint16_t kDirEquals[DIR_BUF_COUNT - 1] = {0, 1, 2, 4, 8, 5, 9, 6, 10};  // then: any bit of 15

int32_t Grow(int32_t n) { return n < INT32_MAX ? n + 1 : n; }

// Buffers start empty with room for 32 runs; Step pads each to 32 on first use.
void InitBuffers(cVec<CMDBUF>& v, int32_t nCount) {
    v.assign(size_t(nCount), CMDBUF());
    for (CMDBUF& b : v) b.reserve(CMDBUF_SIZE);
}

void Trim(CMDBUF& b) { b.resize(CMDBUF_SIZE, CMDENTRY{}); }

// Extends the newest run while the condition is unchanged, else starts a new one-frame run at the
// front.
void Step(CMDBUF& b, bool bOn) {
    if (b.Size() != CMDBUF_SIZE) Trim(b);  // a buffer never trimmed since its reset
    CMDENTRY& newest = b[0];
    if ((newest.bOn != 0) == bOn) {
        newest.nFrames = Grow(newest.nFrames);
        return;
    }
    std::move_backward(b.begin(), b.end() - 1, b.end());  // the oldest run drops out
    b[0] = CMDENTRY{bOn ? 1 : 0, 1};
}

// The key repeat of one part of the direction word: the part passes when it changed, and while
// it is held after the delay once every interval.
uint16_t Repeat(uint16_t wNow, uint16_t wPrev, int32_t& nCount, int32_t nDelay, int32_t nInterval) {
    // With delay 18 and interval 6: the changing frame passes and resets the count, counts 1 to 17
    // give 0, then counts 18, 24, 30 and on pass.
    if (wNow != wPrev) {
        nCount = 0;
        return wNow;
    }
    nCount = Grow(nCount);
    int32_t nStep = std::max(1, nInterval);  // an interval of 0 would divide by zero
    if (nCount < nDelay || nCount % nStep != 0) return 0;
    return wNow;
}

}  // namespace

void cInputRecord::Reset() {
    ClearHistory();
    m_wDirHist = 0;
    InitBuffers(m_vecDirBuf, DIR_BUF_COUNT);
    InitBuffers(m_vecButtonBuf, BUTTON_BUF_COUNT);
    m_nRepeatH = m_nRepeatV = 0;
    m_bButtonHeld = 0;
    m_bJoyPresent = 0;
}

void cInputRecord::ResetState() {
    ClearHistory();
    TrimCmdBuffers();
    ClearDir();
    ClearButtons();
}

void cInputRecord::ClearHistory() {
    for (auto& ring : m_Ring)
        for (INPUTHIST& e : ring) e = INPUTHIST{};
    m_nRingHead[0] = m_nRingHead[1] = 0;
}

void cInputRecord::TrimCmdBuffers() {
    for (CMDBUF& b : m_vecDirBuf) Trim(b);
    for (CMDBUF& b : m_vecButtonBuf) Trim(b);
}

void cInputRecord::ClearDir() {
    m_wDir = 0;
    m_nDirCode = 5;
}

void cInputRecord::SetRepeat(int32_t nDelay, int32_t nInterval) {
    m_nRepeatDelay = nDelay;
    m_nRepeatInterval = nInterval;
}

void cInputRecord::SetDefaultJoyButtons() {
    static constexpr uint16_t kMasks[16] = {1, 2, 4, 8, 16, 32, 64, 128, 4096, 8192, 16384, 32768, 256, 512, 16, 32};
    std::copy(std::begin(kMasks), std::end(kMasks), m_wJoyButton);
}

// Each ring run-length encodes one word: an unchanged word lengthens the head run, and a new one
// advances the head and overwrites the oldest run.
void cInputRecord::PushHistory() {
    const uint16_t words[2] = {m_wDir, m_wButton};
    for (int r = 0; r < 2; ++r) {
        INPUTHIST* ring = m_Ring[r];
        int32_t& head = m_nRingHead[r];
        head = std::clamp(head, 0, INPUT_RING_SIZE - 1);
        int16_t state = int16_t(words[r]);
        if (ring[head].sState == state) {
            ring[head].nFrames = Grow(ring[head].nFrames);
        } else {
            head = (head + 1) % INPUT_RING_SIZE;
            ring[head] = INPUTHIST{state, 1};
        }
    }
}

// Walks back from the head, taking off each run's frames. With a head run of 3 frames and one of 5
// before it, ages 0 to 2 give the head state and age 3 the earlier one.
uint16_t cInputRecord::GetHistory(int32_t nRing, int32_t nAge) const {
    if (nRing != 0 && nRing != 1) return 0;
    const INPUTHIST* ring = m_Ring[nRing];
    int32_t i = std::clamp(m_nRingHead[nRing], 0, INPUT_RING_SIZE - 1);
    int64_t a = int64_t(nAge) + 1;
    for (int n = 0; n < INPUT_RING_SIZE; ++n) {
        if (ring[i].nFrames >= a) break;
        a -= ring[i].nFrames;
        i = (i + INPUT_RING_SIZE - 1) % INPUT_RING_SIZE;
    }
    return uint16_t(ring[i].sState);
}

void cInputRecord::UpdateCmdBuffers() {
    if (m_vecDirBuf.Size() != DIR_BUF_COUNT) InitBuffers(m_vecDirBuf, DIR_BUF_COUNT);
    if (m_vecButtonBuf.Size() != BUTTON_BUF_COUNT) InitBuffers(m_vecButtonBuf, BUTTON_BUF_COUNT);
    // kDirEquals holds exact direction words, so left with up (5) is its own buffer and never
    // counts as left (1).
    for (int32_t i = 0; i < DIR_BUF_COUNT - 1; ++i) Step(m_vecDirBuf[size_t(i)], m_wDir == kDirEquals[i]);
    Step(m_vecDirBuf[DIR_BUF_COUNT - 1], (m_wDir & 15) != 0);
    Step(m_vecButtonBuf[0], m_wButton == 0);
    // Buffer i tracks button bit i - 1; buffer 0 is on only with no button down.
    for (int32_t i = 1; i < BUTTON_BUF_COUNT; ++i) Step(m_vecButtonBuf[size_t(i)], (m_wButton & (1u << (i - 1))) != 0);
}

// The raw word goes into m_wDirHist before filtering, so the next frame compares raw with raw.
// Horizontal and vertical repeat apart, and bits above the low four pass through.
void cInputRecord::RepeatDir() {
    uint16_t wPrev = m_wDirHist & 15;
    m_wDirHist = uint16_t((m_wDirHist << 4) | m_wDir);
    uint16_t h = Repeat(m_wDir & 3, wPrev & 3, m_nRepeatH, m_nRepeatDelay, m_nRepeatInterval);
    uint16_t v = Repeat(m_wDir & 12, wPrev & 12, m_nRepeatV, m_nRepeatDelay, m_nRepeatInterval);
    m_wDir = uint16_t((m_wDir & ~15u) | h | v);
}

// Button 1 pressed: the first frame keeps it and sets m_bButtonHeld, later frames clear the masked
// bits, and the first frame with none of them down clears the flag.
void cInputRecord::TriggerButtons(uint16_t wMask) {
    if (wMask == 0) wMask = 0xFF;
    const uint16_t wEntry = m_wButton;
    for (int i = 0; i < 8; ++i) {
        uint16_t bit = uint16_t(1u << i);
        if (!(wMask & bit)) continue;
        if (m_bButtonHeld && (wEntry & bit)) m_wButton &= uint16_t(~bit);
        if ((m_wButton & bit) && !m_bButtonHeld) {
            m_bButtonHeld = 1;  // this press passes, with every other button down
            return;
        }
    }
    if (wEntry & wMask & 0xFF)
        m_wButton &= uint16_t(~(wMask & 0xFF));
    else
        m_bButtonHeld = 0;
}

// The repeat delay and interval, the joystick binding and the button masks stay as they are in the
// target.
void cInputRecord::SaveState(cInputRecord& copy) const {
    copy.m_wDir = m_wDir;
    copy.m_wButton = m_wButton;
    copy.m_nDirCode = m_nDirCode;
    copy.m_wDirHist = m_wDirHist;
    for (int r = 0; r < 2; ++r) std::copy(std::begin(m_Ring[r]), std::end(m_Ring[r]), copy.m_Ring[r]);
    copy.m_nRingHead[0] = m_nRingHead[0];
    copy.m_nRingHead[1] = m_nRingHead[1];
    copy.m_vecDirBuf = m_vecDirBuf;
    copy.m_vecButtonBuf = m_vecButtonBuf;
    copy.m_nRepeatH = m_nRepeatH;
    copy.m_nRepeatV = m_nRepeatV;
    copy.m_bButtonHeld = m_bButtonHeld;
}

void cInputRecord::RestoreState(const cInputRecord& copy) { copy.SaveState(*this); }

// Left wins over right and up over down: left, right and up together give 4 − 3 = 1.
int32_t GetDirCode(cInputRecord& record) {
    int32_t code = (record.m_wDir & DIR_LEFT) ? 4 : (record.m_wDir & DIR_RIGHT) ? 6 : 5;
    if (record.m_wDir & DIR_UP)
        code -= 3;
    else if (record.m_wDir & DIR_DOWN)
        code += 3;
    record.m_nDirCode = code;
    return code;
}

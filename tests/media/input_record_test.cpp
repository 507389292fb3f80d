// The record's own work: key repeat, single presses, the history rings, the command buffers,
// saving and copying the state, and the menu cursor sound.
#include <vector>

#include "input_fake.h"

namespace {

// Frames at which a word survives the filter, over a script of raw words per frame.
std::vector<int> RepeatPasses(cInputRecord& r, const std::vector<uint16_t>& words, uint16_t bits) {
    std::vector<int> passed;
    for (size_t f = 0; f < words.size(); ++f) {
        r.m_wDir = words[f];
        r.RepeatDir();
        if (r.m_wDir & bits) passed.push_back(int(f));
    }
    return passed;
}

TEST(InputRecord, RepeatDirPassesFirstFrameThenAfterDelayEveryInterval) {
    cInputRecord r;
    r.SetRepeat(18, 6);
    std::vector<uint16_t> held(31, DIR_LEFT);
    held.resize(40, 0);
    EXPECT_EQ(RepeatPasses(r, held, 15), (std::vector<int>{0, 18, 24, 30}));
    EXPECT_EQ(r.m_wDirHist, 0);  // the raw words of the last four frames, all released
}

TEST(InputRecord, RepeatDirCountsEachAxisApart) {
    cInputRecord r;
    r.SetRepeat(18, 6);
    std::vector<uint16_t> words(30, DIR_LEFT);
    for (size_t f = 5; f < words.size(); ++f) words[f] |= DIR_DOWN;
    cInputRecord v = r;
    EXPECT_EQ(RepeatPasses(r, words, DIR_LEFT), (std::vector<int>{0, 18, 24}));
    EXPECT_EQ(RepeatPasses(v, words, DIR_DOWN), (std::vector<int>{5, 23, 29}));
    // Turning from left to right passes at once.
    cInputRecord t;
    EXPECT_EQ(RepeatPasses(t, {DIR_LEFT, DIR_LEFT, DIR_RIGHT, DIR_RIGHT}, 3), (std::vector<int>{0, 2}));
    // An interval of 0 does not divide by zero: every frame after the delay passes.
    cInputRecord z;
    z.SetRepeat(2, 0);
    EXPECT_EQ(RepeatPasses(z, std::vector<uint16_t>(4, DIR_UP), DIR_UP), (std::vector<int>{0, 2, 3}));
}

// Button words after TriggerButtons, frame by frame.
std::vector<uint16_t> Triggered(cInputRecord& r, const std::vector<uint16_t>& words, uint16_t mask) {
    std::vector<uint16_t> out;
    for (uint16_t w : words) {
        r.m_wButton = w;
        r.TriggerButtons(mask);
        out.push_back(r.m_wButton);
    }
    return out;
}

TEST(InputRecord, TriggerButtonsPassesEachPressOnce) {
    cInputRecord r;
    // Buttons 1 and 3 together pass together, once.
    EXPECT_EQ(Triggered(r, {5, 5, 4, 0, 4}, 0), (std::vector<uint16_t>{5, 0, 0, 0, 4}));
    // Holding 1, then pressing 3: nothing until both are up.
    cInputRecord h;
    EXPECT_EQ(Triggered(h, {1, 5, 5, 4, 0, 4, 4}, 0), (std::vector<uint16_t>{1, 0, 0, 0, 0, 4, 0}));
    // Buttons outside the mask are left alone and do not hold the filter.
    cInputRecord m;
    EXPECT_EQ(Triggered(m, {4, 5, 4, 6}, 3), (std::vector<uint16_t>{4, 5, 4, 6}));
}

TEST(InputRecord, HistoryRingsCountFramesHeld) {
    cInputRecord r;
    r.ResetState();
    const uint16_t script[] = {1, 1, 1, 2, 2, 0};
    for (uint16_t w : script) {
        r.m_wDir = w;
        r.m_wButton = uint16_t(w * 16);
        r.PushHistory();
    }
    const uint16_t expect[] = {0, 2, 2, 1, 1, 1, 0};  // age 0, 1, ...: back to before the first push
    for (int age = 0; age < 7; ++age) {
        EXPECT_EQ(r.GetHistory(0, age), expect[age]) << age;
        EXPECT_EQ(r.GetHistory(1, age), expect[age] * 16) << age;
    }
    EXPECT_EQ(r.m_Ring[0][r.m_nRingHead[0]].nFrames, 1);
    EXPECT_EQ(r.m_Ring[0][(r.m_nRingHead[0] + 30) % 32].nFrames, 3);
}

TEST(InputRecord, HistoryBeyondTheRingWrapsToTheNewestState) {
    cInputRecord r;
    r.ResetState();
    for (int f = 0; f < 40; ++f) {  // every frame a new state: the ring covers 32 frames
        r.m_wDir = uint16_t(f % 2 + 1 + (f >= 20 ? 4 : 0));
        r.PushHistory();
    }
    EXPECT_EQ(r.GetHistory(0, 0), 6);
    EXPECT_EQ(r.GetHistory(0, 31), 1 + 0);  // frame 8
    EXPECT_EQ(r.GetHistory(0, 32), 6);
    EXPECT_EQ(r.GetHistory(0, 1000000), 6);
    EXPECT_EQ(r.GetHistory(5, 0), 0);  // no such ring
}

TEST(InputRecord, HistoryFrameCountsStopAtTheLargestInt) {
    cInputRecord r;
    r.m_Ring[1][0] = INPUTHIST{0, INT32_MAX};
    r.PushHistory();
    EXPECT_EQ(r.m_Ring[1][0].nFrames, INT32_MAX);
    EXPECT_EQ(r.GetHistory(1, INT32_MAX), 0);
}

TEST(InputRecord, CommandBuffersKeep32RunsNewestFirst) {
    cInputRecord r;  // reset only: the buffers are empty until the first update
    for (int f = 0; f < 50; ++f) {
        r.m_wDir = (f % 2) ? DIR_LEFT | DIR_UP : 0;
        r.m_wButton = (f < 3) ? 0 : 2;
        r.UpdateCmdBuffers();
    }
    ASSERT_EQ(r.m_vecDirBuf.Size(), DIR_BUF_COUNT);
    ASSERT_EQ(r.m_vecButtonBuf.Size(), BUTTON_BUF_COUNT);
    for (const CMDBUF& b : r.m_vecDirBuf) EXPECT_EQ(b.Size(), CMDBUF_SIZE);
    for (const CMDBUF& b : r.m_vecButtonBuf) EXPECT_EQ(b.Size(), CMDBUF_SIZE);
    const CMDBUF& upLeft = r.m_vecDirBuf[5];  // word 5
    EXPECT_EQ(upLeft[0].bOn, 1);
    EXPECT_EQ(upLeft[0].nFrames, 1);
    EXPECT_EQ(upLeft[1].bOn, 0);
    EXPECT_EQ(r.m_vecDirBuf[9][0].bOn, 1);   // any direction
    EXPECT_EQ(r.m_vecDirBuf[1][0].bOn, 0);   // exactly left: no
    EXPECT_EQ(r.m_vecDirBuf[1][0].nFrames, 50);
    EXPECT_EQ(r.m_vecButtonBuf[2][0].bOn, 1);  // button 2
    EXPECT_EQ(r.m_vecButtonBuf[2][0].nFrames, 47);
    EXPECT_EQ(r.m_vecButtonBuf[0][1].bOn, 1);  // no button, the three first frames
    EXPECT_EQ(r.m_vecButtonBuf[0][1].nFrames, 3);
    EXPECT_EQ(r.m_vecButtonBuf[0][2].nFrames, 0);  // padding of the first trim

    r.m_vecDirBuf[0].resize(40);  // a buffer grown by someone: trimmed back to 32
    r.TrimCmdBuffers();
    EXPECT_EQ(r.m_vecDirBuf[0].Size(), CMDBUF_SIZE);
}

TEST(InputRecord, ResetStateClearsHistoryAndWords) {
    cInputRecord r;
    r.m_wDir = 9;
    r.m_wButton = 3;
    r.m_nDirCode = 7;
    r.PushHistory();
    r.ResetState();
    EXPECT_EQ(r.m_wDir, 0);
    EXPECT_EQ(r.m_wButton, 0);
    EXPECT_EQ(r.m_nDirCode, 5);
    EXPECT_EQ(r.m_nRingHead[0], 0);
    EXPECT_EQ(r.m_Ring[0][1].nFrames, 0);
    EXPECT_EQ(r.m_vecDirBuf[3].Size(), CMDBUF_SIZE);
}

TEST(InputRecord, SaveAndRestoreStateAndCopiesAreDeep) {
    cInputRecord r;
    r.ResetState();
    r.SetDefaultJoyButtons();
    for (int f = 0; f < 5; ++f) {
        r.m_wDir = uint16_t(f & 3);
        r.m_wButton = uint16_t(f & 1);
        r.PushHistory();
        r.UpdateCmdBuffers();
        r.RepeatDir();
        r.TriggerButtons(0);
    }
    r.m_nDirCode = 6;
    cInputRecord saved;
    saved.m_bJoyPresent = 1;
    r.SaveState(saved);
    EXPECT_EQ(saved.m_bJoyPresent, 1);  // not part of the state
    EXPECT_EQ(saved.m_wJoyButton[0], 0);

    cInputRecord before = r;  // a plain copy holds every member
    r.ResetState();
    r.Reset();
    r.m_vecDirBuf.clear();
    r.RestoreState(saved);
    auto same = [](const cInputRecord& a, const cInputRecord& b) {
        EXPECT_EQ(a.m_wDir, b.m_wDir);
        EXPECT_EQ(a.m_wButton, b.m_wButton);
        EXPECT_EQ(a.m_nDirCode, b.m_nDirCode);
        EXPECT_EQ(a.m_wDirHist, b.m_wDirHist);
        EXPECT_EQ(a.m_nRingHead[0], b.m_nRingHead[0]);
        EXPECT_EQ(a.m_nRingHead[1], b.m_nRingHead[1]);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < INPUT_RING_SIZE; ++j) {
                EXPECT_EQ(a.m_Ring[i][j].sState, b.m_Ring[i][j].sState);
                EXPECT_EQ(a.m_Ring[i][j].nFrames, b.m_Ring[i][j].nFrames);
            }
        ASSERT_EQ(a.m_vecDirBuf.Size(), b.m_vecDirBuf.Size());
        for (int i = 0; i < a.m_vecDirBuf.Size(); ++i) {
            ASSERT_EQ(a.m_vecDirBuf[i].Size(), b.m_vecDirBuf[i].Size());
            for (int j = 0; j < a.m_vecDirBuf[i].Size(); ++j) {
                EXPECT_EQ(a.m_vecDirBuf[i][j].bOn, b.m_vecDirBuf[i][j].bOn);
                EXPECT_EQ(a.m_vecDirBuf[i][j].nFrames, b.m_vecDirBuf[i][j].nFrames);
            }
        }
        EXPECT_EQ(a.m_vecButtonBuf[1][0].nFrames, b.m_vecButtonBuf[1][0].nFrames);
        EXPECT_EQ(a.m_nRepeatH, b.m_nRepeatH);
        EXPECT_EQ(a.m_nRepeatV, b.m_nRepeatV);
        EXPECT_EQ(a.m_bButtonHeld, b.m_bButtonHeld);
    };
    same(r, before);
    EXPECT_EQ(before.m_wJoyButton[8], 4096);
    saved.m_vecDirBuf[0][0].nFrames = 999;  // the restored buffers are r's own
    EXPECT_NE(r.m_vecDirBuf[0][0].nFrames, 999);
    before.m_vecButtonBuf[0][0].nFrames = 777;
    EXPECT_NE(r.m_vecButtonBuf[0][0].nFrames, 777);
}

TEST(InputRecord, GetDirCodeFromTheWord) {
    const struct {
        uint16_t w;
        int32_t code;
    } cases[] = {{0, 5}, {1, 4}, {2, 6}, {3, 4}, {4, 2}, {8, 8}, {12, 2}, {5, 1}, {6, 3}, {9, 7}, {10, 9}, {15, 1}};
    for (auto c : cases) {
        cInputRecord r;
        r.m_wDir = c.w;
        EXPECT_EQ(GetDirCode(r), c.code) << c.w;
        EXPECT_EQ(r.m_nDirCode, c.code);
    }
}

}  // namespace

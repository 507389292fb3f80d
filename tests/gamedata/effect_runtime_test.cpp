#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gamedata/database.h"
#include "gamedata/effect_params.h"
#include "gamedata/effect_runtime.h"
#include "support/testutil.h"

namespace {

struct cDef {
    int32_t nKind;
    std::vector<int32_t> p;
};

// Fills the database's effect lists with entry 0 (none) and the given definitions (ids from 1)
// and prepares both tables as start-up does.
class EffectRuntimeTest : public testutil::LogFixture {
protected:
    void TearDown() override {
        g_Database.SetDefaults();
        g_Database.m_vCharaEffectRev.clear();
        g_Database.m_vScrEffectRev.clear();
        g_vCharaEffect.clear();
        g_vCharaEffect2.clear();
        g_vScrEffect.clear();
        g_vScrEffect2.clear();
        LogFixture::TearDown();
    }
    template <class D>
    static void Fill(cVec<D>& list, const std::vector<cDef>& defs) {
        list.assign(defs.size() + 1, D());
        list[0].m_nKind = 0;
        for (size_t i = 0; i < defs.size(); ++i) {
            list[i + 1].m_nKind = defs[i].nKind;
            std::copy(defs[i].p.begin(), defs[i].p.end(), list[i + 1].m_nParam);
        }
    }
    static void Prepare(const std::vector<cDef>& chara, const std::vector<cDef>& scr) {
        Fill(g_Database.m_vCharaEffect, chara);
        Fill(g_Database.m_vScrEffect, scr);
        g_Database.FillReverseLists();
        BuildCharaEffectTables(g_vCharaEffect, g_vCharaEffect2);
        BuildScrEffectTables(g_vScrEffect, g_vScrEffect2);
    }
    // A member as each of nFrames frames draws it, before the frame's Run.
    template <class E, class T>
    static std::vector<T> Seen(E& e, T E::*member, int32_t nFrames) {
        std::vector<T> v;
        for (int32_t n = 0; n < nFrames; ++n) {
            v.push_back(e.*member);
            e.Run(0);
        }
        return v;
    }
    // Frames until Run reports the end (limit + 1 when it does not end by then).
    template <class E>
    static int32_t FramesToEnd(E& e, int32_t nLimit = 1000) {
        for (int32_t n = 1; n <= nLimit; ++n)
            if (e.Run(0)) return n;
        return nLimit + 1;
    }
};

TEST_F(EffectRuntimeTest, CharaEffectPlaysForwardBackwardBackAndForthRepeatAndByTime) {
    // 1: burst 0 -> 60 in 5 tenths, 2 pixels a frame. 2: start equals end, runs 5 tenths by time.
    Prepare({{1, {5, 0, 60, 0, 0}}, {7, {5, 10, 10, 0, 0}}}, {});
    struct Case {
        const char* what;
        int16_t nId;
        int32_t nMode, bRepeat;
        int32_t nFrames;  // until the end; 1001 never
        double dValueAtEnd;
        int32_t bBackwardAtEnd;
    };
    const Case cases[] = {
        {"forward passes 60 on the 31st frame", 1, 0, 0, 31, 62, 0},
        {"backward from 60 passes 0 on the 31st frame", 1, 1, 0, 31, -2, 1},
        {"back and forth: forward, then backward, then the end", 1, 2, 0, 62, -2, 1},
        {"repeat never ends", 1, 0, 1, 1001, 0, 0},
        {"by time: the elapsed time passes 5 tenths", 2, 0, 0, 31, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cCharaEffect e;
        e.Start(c.nId, c.nMode, c.bRepeat);
        EXPECT_EQ(FramesToEnd(e), c.nFrames);
        if (c.nFrames <= 1000) {
            EXPECT_DOUBLE_EQ(e.m_dValue, c.dValueAtEnd);
        }
        EXPECT_EQ(e.m_bBackward, c.bBackwardAtEnd);
        EXPECT_EQ(e.m_nId, c.nFrames <= 1000 ? 0 : c.nId);
    }

    // Back and forth with repeat turns round for good: 31 frames each way.
    cCharaEffect e;
    e.Start(1, 2, 1);
    std::vector<int32_t> backward;
    for (int32_t n = 1; n <= 124; ++n) {
        ASSERT_EQ(e.Run(0), 0);
        if (n % 31 == 0) backward.push_back(e.m_bBackward);
    }
    EXPECT_EQ(backward, (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(e.m_dValue, 0);  // the forward start again
    EXPECT_EQ(e.m_lpDef, &g_Database.m_vCharaEffect[1]);
}

TEST_F(EffectRuntimeTest, CharaCountersWaveBlinkAndFreeze) {
    // 1: wave from 0 to 999 over 9999 tenths, so it runs long. 2: blink every frame. 3: kind 0 entry.
    Prepare({{4, {9999, 0, 999, 2, 2}}, {6, {10, 1, 0, 0, 0}}, {0, {}}}, {});
    cCharaEffect wave;
    wave.Start(1, 0, 0);
    std::vector<int32_t> phase = Seen(wave, &cCharaEffect::m_nCounter, 361);
    EXPECT_EQ(phase[359], 359);
    EXPECT_EQ(phase[360], 0);
    wave.Run(1);
    EXPECT_EQ(wave.m_nCounter, 1);  // frozen: no counter moves

    // The toggle a frame is drawn with: hidden for the interval plus one frame, then turn about.
    cCharaEffect blink;
    blink.Start(2, 0, 0);
    EXPECT_EQ(Seen(blink, &cCharaEffect::m_nToggle, 6), (std::vector<int32_t>{0, 0, 1, 0, 1, 0}));
    // Frozen with the counter at its interval: the toggle turns once, the counter stays at 0.
    const double dValue = blink.m_dValue;
    blink.Run(1);
    blink.Run(1);
    EXPECT_EQ(blink.m_nToggle, 0);
    EXPECT_EQ(blink.m_nCounter, 0);
    EXPECT_EQ(blink.m_dValue, dValue);

    cCharaEffect none;  // no effect at all, and an entry of kind 0: never end
    EXPECT_EQ(FramesToEnd(none), 1001);
    none.Start(3, 0, 0);
    EXPECT_EQ(FramesToEnd(none), 1001);
    EXPECT_EQ(none.m_nId, 3);
}

TEST_F(EffectRuntimeTest, UnknownKindsEndAtOnceEvenInAStillFrame) {
    Prepare({{17, {5, 0, 32, 0, 0}}, {-1, {5, 0, 32, 0, 0}}}, {{14, {10, 0, 640, 0, 0}}, {-1, {10, 0, 640, 0, 0}}});
    for (int16_t id : {1, 2}) {
        cCharaEffect c;
        c.Start(id, 0, 1);
        EXPECT_EQ(c.Run(1), 1);
        EXPECT_EQ(c.m_nId, 0);
        cScreenEffect s;
        s.Start(id, 0, 1);
        EXPECT_EQ(s.Run(1), 1);
        EXPECT_EQ(s.m_nId, 0);
    }
}

TEST_F(EffectRuntimeTest, StartRestartAndCopyFrom) {
    Prepare({{1, {5, 0, 60, 0, 0}}}, {{4, {10, 0, 640, 15, 0}}});
    cCharaEffect c;
    c.Start(1, 1, 0);
    EXPECT_EQ(c.m_lpDef, &g_Database.m_vCharaEffectRev[1]);
    EXPECT_EQ(c.m_nStart, 60);
    c.m_nFrameCount = 9;
    c.m_dValue = 7;
    c.Restart();  // not back and forth: the same direction again
    EXPECT_EQ(c.m_bBackward, 1);
    EXPECT_EQ(c.m_dValue, 60);
    EXPECT_EQ(c.m_nFrameCount, 0);
    c.m_nMode = 2;
    c.Restart();
    EXPECT_EQ(c.m_bBackward, 0);
    EXPECT_EQ(c.m_lpDef, &g_Database.m_vCharaEffect[1]);

    // A copy takes the playing state, never which effect plays or how.
    cCharaEffect src;
    src.m_nId = 5, src.m_nMode = 2, src.m_bRepeat = 1, src.m_bBackward = 1, src.m_nFrameCount = 3;
    src.m_lpDef = &g_Database.m_vCharaEffect[1];
    src.m_nStart = 1, src.m_nEnd = 2, src.m_dValue = 3, src.m_dStep = 4, src.m_dElapsed = 5, src.m_nTime = 6;
    src.m_nCounter = 7, src.m_nToggle = 1;
    cCharaEffect dst;
    dst.m_nId = 9, dst.m_nMode = 1;
    dst.CopyFrom(src);
    EXPECT_EQ(dst.m_nId, 9);
    EXPECT_EQ(dst.m_nMode, 1);
    EXPECT_EQ(dst.m_bRepeat + dst.m_bBackward + dst.m_nFrameCount, 0);
    EXPECT_EQ(dst.m_lpDef, src.m_lpDef);
    EXPECT_EQ(std::vector<double>({double(dst.m_nStart), double(dst.m_nEnd), dst.m_dValue, dst.m_dStep,
                                   dst.m_dElapsed, double(dst.m_nTime), double(dst.m_nCounter),
                                   double(dst.m_nToggle)}),
              std::vector<double>({1, 2, 3, 4, 5, 6, 7, 1}));

    cScreenEffect ssrc;
    ssrc.m_nId = 5, ssrc.m_nMode = 2, ssrc.m_bRepeat = 1, ssrc.m_bBackward = 1, ssrc.m_nFrameCount = 3;
    ssrc.m_lpDef = &g_Database.m_vScrEffect[1];
    ssrc.m_dValue = 1, ssrc.m_dValue2 = 2, ssrc.m_dStep = 3, ssrc.m_nWork1 = 4, ssrc.m_nWork2 = 5;
    ssrc.m_bTimed = 1, ssrc.m_dElapsed = 6, ssrc.m_nTime = 7;
    cScreenEffect sdst;
    sdst.m_nId = 9;
    sdst.CopyFrom(ssrc);
    EXPECT_EQ(sdst.m_nId, 9);
    EXPECT_EQ(sdst.m_nMode + sdst.m_bRepeat + sdst.m_bBackward + sdst.m_nFrameCount, 0);
    EXPECT_EQ(sdst.m_lpDef, ssrc.m_lpDef);
    EXPECT_EQ(std::vector<double>({sdst.m_dValue, sdst.m_dValue2, sdst.m_dStep, double(sdst.m_nWork1),
                                   double(sdst.m_nWork2), double(sdst.m_bTimed), sdst.m_dElapsed,
                                   double(sdst.m_nTime)}),
              std::vector<double>({1, 2, 3, 4, 5, 1, 6, 7}));

    cScreenEffect s;
    s.Start(1, 1, 1);
    EXPECT_EQ(s.m_dValue, 640);
    s.m_nMode = 2, s.m_nFrameCount = 4;
    s.Restart();
    EXPECT_EQ(s.m_bBackward, 0);
    EXPECT_EQ(s.m_dValue, 0);
    EXPECT_EQ(s.m_nFrameCount, 0);
    s.Clear();
    EXPECT_EQ(s.m_nId, 0);
    EXPECT_EQ(s.m_lpDef, nullptr);
    EXPECT_EQ(s.m_bRepeat + s.m_bBackward + s.m_bTimed, 0);
}

TEST_F(EffectRuntimeTest, ScreenEffectEndsByTruncatedValueAndByTime) {
    Prepare({}, {
                    {4, {1, 0, 5, 15, 0}},       // 1: split 0 -> 5 in a tenth, 5/6 a frame
                    {1, {10, 0, 0, 640, 0}},     // 2: move with the editor's defaults
                    {9, {7, 20, 20, 0, 0}},      // 3: start equals end: 7 tenths by time
                    {0, {}},                     // 4: none
                });
    struct Case {
        const char* what;
        int16_t nId;
        int32_t nMode, bRepeat;
        int32_t nFrames;
    };
    const Case cases[] = {
        // Backward from 5 to 0: the value -0.83 truncates to 0 and goes on; -1.67 ends.
        {"backward ends when the truncated value falls below the end", 1, 1, 0, 8},
        {"forward", 1, 0, 0, 8},
        {"back and forth", 1, 2, 0, 16},
        {"repeat", 1, 0, 1, 1001},
        {"move: the truncated time passes 10 tenths", 2, 0, 0, 67},
        {"by time", 3, 0, 0, 42},
        {"none", 4, 0, 0, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cScreenEffect e;
        e.Start(c.nId, c.nMode, c.bRepeat);
        EXPECT_EQ(FramesToEnd(e), c.nFrames);
    }
}

TEST_F(EffectRuntimeTest, ScreenKindsMoveTheirWorkValues) {
    Prepare({}, {
                    {1, {10, 0, 0, 640, 0}},     // 1: move right across the screen
                    {2, {10, 4, 4, 0, 0}},       // 2: shake 4 pixels, 4 swings in a second
                    {7, {9999, 0, 480, 4, 10}},  // 3: wave, long enough not to restart
                    {8, {10, 1, 0, 0, 0}},       // 4: blink every frame
                });
    // Move: drawn at the position of the time before the previous frame's step.
    cScreenEffect move;
    move.Start(1, 0, 0);
    EXPECT_EQ(Seen(move, &cScreenEffect::m_nWork1, 5), (std::vector<int32_t>{0, 0, 10, 21, 32}));
    EXPECT_EQ(move.m_nWork2, 0);
    cScreenEffect back;
    back.Start(1, 1, 0);  // from the end point back to the start
    EXPECT_EQ(back.m_nWork1, 640);
    back.Run(0);
    back.Run(0);
    EXPECT_EQ(back.m_nWork1, 629);

    // Shake: 64/60 pixels a frame, clamped at +4 on the fourth step, then back.
    cScreenEffect shake;
    shake.Start(2, 0, 0);
    std::vector<double> off = Seen(shake, &cScreenEffect::m_dValue2, 7);
    const double d = 64.0 / 60;
    EXPECT_DOUBLE_EQ(off[1], d);
    EXPECT_DOUBLE_EQ(off[3], 3 * d);
    EXPECT_EQ(off[4], 4);
    EXPECT_DOUBLE_EQ(off[5], 4 - d);
    EXPECT_EQ(shake.m_nWork1, 1);

    cScreenEffect wave;
    wave.Start(3, 0, 1);
    std::vector<int32_t> phase = Seen(wave, &cScreenEffect::m_nWork1, 361);
    EXPECT_EQ(phase[359], 359);
    EXPECT_EQ(phase[360], 0);

    // Blink: m_nWork2 0 hides the stage; hidden two frames, then one frame each.
    cScreenEffect blink;
    blink.Start(4, 0, 0);
    EXPECT_EQ(Seen(blink, &cScreenEffect::m_nWork2, 6), (std::vector<int32_t>{0, 0, 1, 0, 1, 0}));
}

TEST_F(EffectRuntimeTest, AStillFrameMovesNothingButABlinksTurn) {
    std::vector<cDef> defs;
    for (int32_t k = 1; k <= 13; ++k) defs.push_back({k, {10, 1, 3, 4, 2}});
    Prepare({}, defs);
    for (int16_t k = 1; k <= 13; ++k) {
        SCOPED_TRACE(k);
        cScreenEffect e;
        e.Start(k, 0, 0);
        for (int32_t n = 0; n < 3; ++n) e.Run(0);
        cScreenEffect before = e;
        EXPECT_EQ(e.Run(1), 0);
        if (k == 8) {  // the counter has reached the interval of 1: it turns, and only that
            EXPECT_EQ(e.m_nWork1, 0);
            EXPECT_EQ(e.m_nWork2, 1 - before.m_nWork2);
            e.m_nWork1 = before.m_nWork1, e.m_nWork2 = before.m_nWork2;
        }
        EXPECT_EQ(std::vector<double>({e.m_dValue, e.m_dValue2, e.m_dElapsed, double(e.m_nWork1),
                                       double(e.m_nWork2), double(e.m_nId)}),
                  std::vector<double>({before.m_dValue, before.m_dValue2, before.m_dElapsed,
                                       double(before.m_nWork1), double(before.m_nWork2), double(before.m_nId)}));
    }
}

TEST_F(EffectRuntimeTest, ARunningTimeOfZeroDividesAsOneTenth) {
    Prepare({}, {{2, {0, 3, 1, 0, 0}}, {3, {0, 4, 0, 0, 0}}, {1, {0, 0, 0, 60, 0}}});
    // Shake: 3 x 1 x 4 pixels in one tenth, 2 a frame.
    cScreenEffect shake;
    shake.Start(1, 0, 0);
    shake.Run(0);
    EXPECT_EQ(shake.m_dValue2, 2);
    // No swings: the offset stays 0 (not 0 / 0).
    cScreenEffect still;
    still.Start(2, 0, 0);
    still.Run(0);
    EXPECT_EQ(still.m_dValue2, 0);
    // Move: 60 pixels in one tenth; the end stays at the running time 0, which passes after 7 frames.
    cScreenEffect move;
    move.Start(3, 0, 0);
    move.Run(0);
    move.Run(0);
    EXPECT_EQ(move.m_nWork1, 10);
    EXPECT_EQ(FramesToEnd(move), 5);
}

TEST_F(EffectRuntimeTest, ParameterTablesGiveUpgradeDefaultsAndMinimums) {
    for (int32_t k = 1; k < CHARA_EFFECT_KINDS; ++k) {
        EXPECT_EQ(CharaEffectParamDesc(k, 0).m_strLabel, "実行時間(1/10s)");
        EXPECT_EQ(CharaEffectParamDesc(k, 0).m_sMin, 1);
    }
    for (int32_t k = 1; k < SCR_EFFECT_KINDS; ++k) EXPECT_EQ(ScrEffectParamDesc(k, 0).m_sDefault, 10);
    EXPECT_EQ(CharaEffectParamDesc(1, 0).m_sDefault, 5);
    EXPECT_EQ(CharaEffectParamDesc(14, 1).m_sDefault, 9999);
    EXPECT_EQ(CharaEffectParamDesc(12, 3).m_sMin, -16);
    EXPECT_EQ(ScrEffectParamDesc(1, 2).m_sMin, -480);
    EXPECT_EQ(ScrEffectParamDesc(11, 2).m_sMax, 6400);
    EXPECT_EQ(ScrEffectParamDesc(7, 3).m_strLabel, "波の数");
    EXPECT_TRUE(ScrEffectParamDesc(8, 2).m_strLabel.empty());
    EXPECT_TRUE(CharaEffectParamDesc(0, 0).m_strLabel.empty());
    EXPECT_TRUE(ScrEffectParamDesc(14, 0).m_strLabel.empty());  // outside the table
    EXPECT_EQ(std::string(g_szCharaEffectName[15]), "ぼかし");
    EXPECT_EQ(std::string(g_szCharaEffectName[16]), "");
    EXPECT_EQ(std::string(g_szScrEffectName[12]), "モザイク");
    EXPECT_EQ(AtLeastMin(ScrEffectParamDesc(4, 3), 0), 2);
    EXPECT_EQ(AtLeastMin(ScrEffectParamDesc(4, 3), 15), 15);
}

}  // namespace

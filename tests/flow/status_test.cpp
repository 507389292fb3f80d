// Status operations, the status condition and the arithmetic in the members' widths, on real
// characters of a flow scene.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/format.h"
#include "flow/code.h"
#include "flow/code_host_world.h"
#include "flow/flow_fixture.h"
#include "flow/status.h"
#include "support/flow_fakes.h"
#include "world/hero.h"
#include "world/item.h"

namespace {

// A command of the kind with the given parameters set (the rest 0).
cFlowCmd Op(uint8_t kind, std::initializer_list<std::pair<int, int32_t>> params, int nCount = 25) {
    std::vector<int32_t> v(size_t(nCount), 0);
    for (auto [i, x] : params) v[size_t(i)] = x;
    return flowtest::Cmd(kind, 0, false, v);
}

class StatusTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        g_Stage.m_nMapWidth = 40;
        g_Stage.m_nMapHeight = 30;
        world.SetupMap();
        InstallWorldCodeHost(1);
        SetFlowPresenter(&presenter);
        g_SaveData.m_vCommonVal.assign(1001, 0);
        Init(chara, 1, 12);
        Init(other, 1, 16);
        // The hero's camera follows it: the tests keep the scroll where the map set-up put it.
        const double sx = world.m_ScrollX.m_dPos, sy = world.m_ScrollY.m_dPos;
        Init(Hero(), 0, 20);
        world.m_ScrollX.m_dPos = sx;
        world.m_ScrollY.m_dPos = sy;
        chara.m_vecTarget[0] = &Hero();
        chara.m_vecTarget[1] = &other;
        world.m_lpCurChara = &chara;
        world.m_lpCurResult = result;
        SeedRand(7);
    }
    void TearDown() override {
        SetFlowPresenter(nullptr);
        InstallWorldCodeHost(0);
        FlowFixture::TearDown();
    }
    static void Init(cChara& c, int32_t nFaction, int32_t nCol) {
        c.m_nFaction = nFaction;
        c.m_Def.m_nMaxHp = 100;
        c.m_nHp = 100;
        c.m_vecVar.assign(CHARA_VARS, 0);
        c.m_vecTarget.assign(TARGET_SLOTS, nullptr);
        c.m_nBoxW = c.m_Sprite.m_nW = 32;
        c.m_nBoxH = c.m_Sprite.m_nH = 32;
        c.PlaceAtCell(nCol, 20, 0);
        c.UpdateScreenRect();
    }
    void Run(const cFlowCmd& cmd) { CmdStatusOp(chara, cmd, result); }
    std::vector<int32_t> Result() const { return {result[0], result[1]}; }
    int32_t ScreenX(cChara& c) {
        int32_t v = 0;
        EXPECT_TRUE(GetCodeX(v, &c, 2, &chara));
        return v;
    }
    int32_t StageX(cChara& c) {
        int32_t v = 0;
        EXPECT_TRUE(GetCodeX(v, &c, 1, &chara));
        return v;
    }

    cChara other;
    int32_t result[2] = {-7, -7};
    testutil::cRecordingPresenter presenter;
};

TEST(StatusArithmetic, PercentRoundsHalfAwayFromZeroAndWrapsItsProduct) {
    struct Case { int32_t base, pct, round, want; };
    for (const Case& c : std::vector<Case>{{3, 50, 1, 2},
                                           {-3, 50, 1, -2},
                                           {3, 50, 0, 1},
                                           {7, 50, 1, 4},
                                           {-7, 50, 1, -4},
                                           {200, 50, 1, 100},
                                           {INT32_MAX, 2, 1, 0},          // the product wraps to -2
                                           {INT32_MIN, -1, 1, -21474836}}) {
        EXPECT_EQ(Percent(c.base, c.pct, c.round), c.want) << c.base << " " << c.pct;
    }
    EXPECT_EQ(PercentByte(100, 200, 1), -56);   // 200 does not fit a signed byte
    EXPECT_EQ(PercentShort(30000, 200, 1), -5536);
}

TEST(StatusArithmetic, OperationsInEachWidth) {
    struct Case { int32_t width, cur, a, op, lo, hi, want; };
    for (const Case& c : std::vector<Case>{
             {0, 100, 2, 3, 0, 40, 40},          // 200 wraps negative: signs agree, so the maximum
             {0, -20, 2, 3, -20, 20, -20},       // -40, clamped
             {0, -20, -2, 3, -128, 127, 40},
             {0, 20, -10, 3, -20, 127, -20},     // -200 wraps to 56: signs differ, so the minimum
             {0, 120, 10, 1, -128, 127, -126},   // adds wrap in the byte
             {0, 5, 300, 0, 0, 99, 44},          // the value is taken in the byte
             {0, 7, 0, 4, 0, 99, 7},             // division by 0 changes nothing
             {0, -7, 2, 5, -20, 20, -1},
             {0, 7, 50, 6, 0, 20, 4},
             {2, 30000, 10000, 1, -32768, 32767, -25536},
             {2, 300, 2, 3, 0, 200, 200},
             {2, -9, 2, 4, -200, 200, -4},
             {4, INT32_MIN, -1, 4, INT32_MIN, INT32_MAX, INT32_MIN},
             {4, INT32_MIN, -1, 5, INT32_MIN, INT32_MAX, 0},
             {4, INT32_MAX, 2, 3, -999999, 999999, 999999},
             {4, INT32_MAX, 1, 1, INT32_MIN, INT32_MAX, INT32_MIN},
             {4, 5, 3, 9, 0, 99, 5},             // unknown operations change nothing
             {4, 500, 0, 0, 1, 99, 1}}) {
        int32_t got = 0;
        if (c.width == 0) {
            int8_t v = int8_t(c.cur);
            CalcAssign8(&v, c.a, c.op, c.lo, c.hi);
            got = v;
        } else if (c.width == 2) {
            int16_t v = int16_t(c.cur);
            CalcAssign16(&v, c.a, c.op, c.lo, c.hi);
            got = v;
        } else {
            int32_t v = c.cur;
            CalcAssign(&v, c.a, c.op, c.lo, c.hi);
            got = v;
        }
        EXPECT_EQ(got, c.want) << "width " << c.width << ": " << c.cur << " op " << c.op << " " << c.a;
    }
    EXPECT_EQ(CompareByte(99, 200, 2), 0);  // 200 is limited to 127 first
    EXPECT_EQ(CompareByte(-1, -1, 0), 1);
    EXPECT_EQ(CompareShort(-300, -40000, 4), 1);
}

TEST_F(StatusTest, HpBySettlementModes) {
    // Max HP 200 and HP 100: 50 % of the maximum is 100, of the current value 50.
    struct Case { int32_t mode, want, b; };
    for (const Case& c : std::vector<Case>{{0, 150, 50}, {1, 200, 100}, {2, 150, 50}}) {
        chara.m_Def.m_nMaxHp = 200;
        chara.m_nHp = 100;
        chara.m_HpGauge = GAUGEDATA();
        Run(Op(CMD_STATUS_OP, {{4, ST_HP}, {6, 1}, {8, 50}, {17, c.mode}, {18, 1}, {24, 1}}));
        EXPECT_EQ(chara.m_nHp, c.want) << "mode " << c.mode;
        EXPECT_EQ(Result(), (std::vector<int32_t>{1, c.b}));
        EXPECT_EQ(chara.m_HpGauge.m_nFrames, 120);
    }
    // HP stays within its maximum, even for an invincible target, and a loss to 0 of another
    // character asks the stage to check its characters.
    other.m_Def.m_cInvincible = 1;
    Run(Op(CMD_STATUS_OP, {{3, 2}, {4, ST_HP}, {6, 2}, {8, 500}}));
    EXPECT_EQ(other.m_nHp, 0);
    EXPECT_EQ(world.m_bCheckCharas, 1);
    // Without parameter 24 the result pair stays.
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, 50}));
}

TEST_F(StatusTest, MembersInTheirWidthsWithFollowUps) {
    Hero().m_Def.m_cSightSize = 100;
    CmdStatusOp(chara, Op(CMD_STATUS_OP, {{3, 1}, {4, ST_SIGHT}, {6, 3}, {8, 2}, {24, 1}}), result);
    EXPECT_EQ(Hero().m_Def.m_cSightSize, 40);
    EXPECT_EQ(Hero().m_nSightSize, 640);
    EXPECT_EQ(presenter.log, (std::vector<std::string>{"BuildSightSurfaces"}));
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, -60}));

    chara.m_Def.m_cImpact = uint8_t(-20);
    Run(Op(CMD_STATUS_OP, {{4, ST_IMPACT}, {6, 3}, {8, 2}}));
    EXPECT_EQ(int8_t(chara.m_Def.m_cImpact), -20);

    chara.m_Def.m_sDecel = 10;
    Run(Op(CMD_STATUS_OP, {{4, ST_DECEL}, {6, 1}, {8, 30}}));
    EXPECT_EQ(chara.m_Def.m_sDecel, 40);
    EXPECT_DOUBLE_EQ(chara.m_dDecel, CentiToSpeed(40));

    chara.m_vecVar[3] = 8;
    Run(Op(CMD_STATUS_OP, {{2, 3}, {4, ST_VAR}, {6, 4}, {8, 0}, {24, 1}}));
    EXPECT_EQ(chara.m_vecVar[3], 8);  // divided by 0: unchanged, still reported
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, 0}));

    chara.m_Def.m_nDefence = 30;
    Run(Op(CMD_STATUS_OP, {{4, ST_DEFENCE}, {6, 1}, {8, 50}, {16, 1}}));  // + 50 % of 30
    EXPECT_EQ(chara.m_Def.m_nDefence, 45);

    chara.m_nHp = 90;
    Run(Op(CMD_STATUS_OP, {{4, ST_MAXHP}, {6, 0}, {8, 60}}));
    EXPECT_EQ(chara.m_nHp, 60);  // lowered to the new maximum
    EXPECT_EQ(presenter.log.size(), 1u);
}

TEST_F(StatusTest, FailuresChangeNothingAndReportTwo) {
    g_SaveData.m_nLife = LIFE_UNLIMITED;
    Hero().m_Def.m_cInvincible = 2;
    const std::vector<cFlowCmd> cmds = {
        Op(CMD_STATUS_OP, {{3, 3}, {4, ST_HP}, {8, 5}, {24, 1}}),                 // empty target 3
        Op(CMD_STATUS_OP, {{3, 1}, {4, ST_HP}, {8, 5}, {19, 1}, {24, 1}}),        // invincible target
        Op(CMD_STATUS_OP, {{4, ST_SIGHT}, {8, 5}, {24, 1}}),                      // sight off the player's side
        Op(CMD_STATUS_OP, {{3, 5}, {4, SS_LIFE}, {6, 1}, {8, 1}, {24, 1}}),       // unlimited lives
        Op(CMD_STATUS_OP, {{0, 1}, {2, 1001}, {8, 5}, {24, 1}}),                  // no common variable 1001
        Op(CMD_STATUS_OP, {{0, 1}, {1, 1}, {2, -1}, {8, 5}, {24, 1}}),
        Op(CMD_STATUS_OP, {{4, ST_HP}, {7, 2}, {13, 4}, {14, ST_HP}, {24, 1}}),  // source from an empty slot
        Op(CMD_STATUS_OP, {{4, ST_HP}, {7, 3}, {11, 0}, {12, 5000}, {24, 1}}),
        Op(CMD_STATUS_OP, {{3, 9}, {4, ST_HP}, {24, 1}}),                        // no such object
    };
    for (size_t i = 0; i < cmds.size(); ++i) {
        result[0] = result[1] = -7;
        Run(cmds[i]);
        EXPECT_EQ(Result(), (std::vector<int32_t>{2, 0})) << "command " << i;
    }
    EXPECT_EQ(chara.m_nHp, 100);
    EXPECT_EQ(Hero().m_nHp, 100);
    EXPECT_EQ(g_SaveData.m_nLife, LIFE_UNLIMITED);
    // Flow variables without a run.
    CmdStatusOp(chara, Op(CMD_STATUS_OP, {{0, 2}, {5, 1}, {8, 5}, {24, 1}}), nullptr);
}

TEST_F(StatusTest, SourcesVariablesFlowVariablesAndTheSystem) {
    g_SaveData.m_vCommonVal[5] = 40;
    world.m_vecStageVal[2] = 7;
    Run(Op(CMD_STATUS_OP, {{0, 1}, {2, 5}, {6, 1}, {7, 3}, {11, 1}, {12, 2}, {24, 1}}));  // C5 += S2
    EXPECT_EQ(g_SaveData.m_vCommonVal[5], 47);
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, 7}));

    result[0] = 10;
    result[1] = 3;
    Run(Op(CMD_STATUS_OP, {{0, 2}, {5, 2}, {6, 3}, {7, 4}, {15, 1}}));  // B *= A
    EXPECT_EQ(Result(), (std::vector<int32_t>{10, 30}));

    other.m_Def.m_nAttack = 12;
    Run(Op(CMD_STATUS_OP, {{0, 1}, {2, 6}, {7, 2}, {13, 2}, {14, ST_POWER}}));  // C6 = target 2's power
    EXPECT_EQ(g_SaveData.m_vCommonVal[6], 12);

    SeedRand(3);
    const int32_t r1 = RandRange(10, 20);
    SeedRand(3);
    Run(Op(CMD_STATUS_OP, {{0, 1}, {2, 7}, {7, 1}, {9, 20}, {10, 10}}));  // bounds in either order
    EXPECT_EQ(g_SaveData.m_vCommonVal[7], r1);

    g_SaveData.m_nStageScore = 100;
    Run(Op(CMD_STATUS_OP, {{3, 5}, {4, SS_SCORE}, {6, 6}, {8, 150}, {24, 1}}));
    EXPECT_EQ(g_SaveData.m_nStageScore, 150);
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, 50}));

    g_Stage.m_bAutoScrollX = 1;
    Run(Op(CMD_STATUS_OP, {{3, 5}, {4, SS_SCROLL_X}, {8, 900}}));
    EXPECT_EQ(g_Stage.m_nAutoScrollX, 480);
    EXPECT_DOUBLE_EQ(world.m_ScrollX.m_dAutoSpeed, 48.0);

    world.m_nTimer = 50;
    world.m_bTimerOff = 1;  // reads 0 while the timer is off
    Run(Op(CMD_STATUS_OP, {{3, 5}, {4, SS_TIME}, {6, 1}, {8, 5}}));
    EXPECT_EQ(world.m_nTimer, 5);
}

TEST_F(StatusTest, CoordinatesTakeTheScreenValueAndMoveByTheMode) {
    // Stage X 320 puts the sprite centre there.
    Run(Op(CMD_STATUS_OP, {{4, ST_X}, {8, 320}, {20, 1}, {24, 1}}));
    EXPECT_EQ(StageX(chara), 320);
    EXPECT_EQ(result[0], 1);
    // Adding 10 in the same mode starts from the screen X.
    const int32_t scr = ScreenX(chara);
    Run(Op(CMD_STATUS_OP, {{4, ST_X}, {6, 1}, {8, 10}, {20, 1}, {24, 1}}));
    EXPECT_EQ(StageX(chara), scr + 10);
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, 10}));
    // Relative moves; a move off the map is refused and reported, the character stays.
    const int32_t x = StageX(chara);
    Run(Op(CMD_STATUS_OP, {{4, ST_X}, {6, 0}, {8, -40}, {20, 0}, {24, 1}}));
    EXPECT_EQ(StageX(chara), x - 40);
    Run(Op(CMD_STATUS_OP, {{4, ST_X}, {8, -5000}, {20, 1}, {24, 1}}));
    EXPECT_EQ(StageX(chara), x - 40);
    EXPECT_EQ(result[0], 2);
    // Y by the bottom anchor places the point 16 dots above the bottom edge, and reads it back
    // so; the centre of a 64-dot sprite is 16 dots higher.
    chara.m_nBoxH = chara.m_Sprite.m_nH = 64;
    Run(Op(CMD_STATUS_OP, {{4, ST_Y}, {8, 400}, {20, 1}, {22, 1}}));
    int32_t y = 0;
    ASSERT_TRUE(GetCodeY(y, &chara, 1, 1, &chara));
    EXPECT_EQ(y, 400);
    ASSERT_TRUE(GetCodeY(y, &chara, 1, 0, &chara));
    EXPECT_EQ(y, 384);
}

TEST_F(StatusTest, CoordinateSourcesReadByTheirOwnModes) {
    chara.m_nBoxH = chara.m_Sprite.m_nH = 64;
    int32_t x = 0, y = 0, yCentre = 0;
    ASSERT_TRUE(GetCodeX(x, &chara, 1, &chara));
    ASSERT_TRUE(GetCodeY(y, &chara, 1, 1, &chara));
    ASSERT_TRUE(GetCodeY(yCentre, &chara, 0, 0, &chara));
    ASSERT_NE(y, yCentre);  // the modes and anchors tell apart
    // The stage X and the bottom-anchored stage Y of the character; the target's modes stay 0.
    Run(Op(CMD_STATUS_OP, {{0, 1}, {2, 1}, {7, 2}, {14, ST_X}, {21, 1}}));
    Run(Op(CMD_STATUS_OP, {{0, 1}, {2, 2}, {7, 2}, {14, ST_Y}, {21, 1}, {23, 1}}));
    EXPECT_EQ(g_SaveData.m_vCommonVal[1], x);
    EXPECT_EQ(g_SaveData.m_vCommonVal[2], y);
    // A condition's right side reads by the right modes, not the left ones.
    cCond c;
    c.m_cKind = COND_STATUS;
    c.m_cLeftKind = 1;  // common variable 2 == own Y
    c.m_sLeftVar = 2;
    c.m_cRightKind = 2;
    c.m_cRightStatus = ST_Y;
    c.m_cRightCoord = 1;
    c.m_cRightAnchor = 1;
    EXPECT_EQ(EvalCond(c, &chara, nullptr), 1);
    EXPECT_EQ(c.m_nValue, y);
    c.m_cRightCoord = c.m_cRightAnchor = 0;
    c.m_cLeftCoord = c.m_cLeftAnchor = 1;
    EXPECT_EQ(EvalCond(c, &chara, nullptr), 0);
    EXPECT_EQ(c.m_nValue, yCentre);
}

TEST_F(StatusTest, SecondOperationSwitchesStates) {
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{0, 2}, {1, 1}, {2, 1}, {5, 1}}, 6), result);
    EXPECT_EQ(other.m_Def.m_bTransparent, 1);
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, -7}));
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{1, 4}, {2, 2}}, 6), result);
    EXPECT_EQ(chara.m_Def.m_cInvincible, 2);
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{1, 6}, {2, 257}}, 6), result);
    EXPECT_EQ(chara.m_Def.m_bScrollSync, 1);
    EXPECT_EQ(chara.m_bScrollSync, 1);

    // Flying is for the player's side: the computer side fails and stays on foot.
    g_SystemData.m_bWarpClearsVarB = 1;
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{1, 3}, {2, 1}, {5, 1}}, 6), result);
    EXPECT_EQ(Result(), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(chara.m_nFly, 0);
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{0, 1}, {1, 3}, {2, 1}, {5, 1}}, 6), result);
    EXPECT_EQ(Hero().m_nFly, 1);
    EXPECT_EQ(result[0], 1);
    // An empty slot.
    result[0] = 0;
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{0, 4}, {1, 1}, {2, 1}, {5, 1}}, 6), result);
    EXPECT_EQ(result[0], 2);

    // Vanish: the hero's HP goes, another character asks for the check; a computer-side
    // character gets its vanish flag.
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{0, 1}, {1, 0}}, 6), result);
    EXPECT_EQ(Hero().m_nHp, 0);
    EXPECT_EQ(world.m_bCheckCharas, 1);
    world.m_bCheckCharas = 0;
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{1, 0}}, 6), result);
    EXPECT_EQ(chara.m_bVanished, 1);
    EXPECT_EQ(world.m_bCheckCharas, 0);

    // Enlarging: the box-restore countdown, the scale.
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{1, 5}, {2, 2}}, 6), result);
    EXPECT_EQ(chara.m_Def.m_cScale, 2);
    EXPECT_EQ(chara.m_nFlyChangeWait, 2);

    // The scroll axes.
    g_Stage.m_nAutoScrollY = 20;
    CmdStatusOp2(chara, Op(CMD_STATUS_OP2, {{0, 5}, {1, 1}, {2, 1}}, 6), result);
    EXPECT_EQ(g_Stage.m_bAutoScrollY, 1);
    EXPECT_DOUBLE_EQ(world.m_ScrollY.m_dAutoSpeed, 2.0);
}

class StatusCondTest : public StatusTest {
protected:
    cCond Cond(uint8_t leftKind, uint8_t object, uint8_t status, uint8_t cmp, int32_t value, bool percent = false) {
        cCond c;
        c.m_cKind = COND_STATUS;
        c.m_cLeftKind = leftKind;
        c.m_cLeftObject = object;
        c.m_cLeftStatus = status;
        c.m_cCompare = cmp;
        c.m_nValue = value;
        c.m_cOption = percent ? 1 : 0;
        return c;
    }
    int32_t Eval(const cCond& c, int32_t* pFlow = nullptr) { return EvalCond(c, &chara, pFlow); }
};

TEST_F(StatusCondTest, PercentOfTheMaximumForHpAndOfZeroElsewhere) {
    chara.m_Def.m_nMaxHp = 200;
    const cCond half = Cond(0, 0, ST_HP, 2, 50, true);  // HP >= 50 % of max HP
    chara.m_nHp = 100;
    EXPECT_EQ(Eval(half), 1);
    chara.m_nHp = 99;
    EXPECT_EQ(Eval(half), 0);
    chara.m_nHp = 100;
    EXPECT_EQ(Eval(Cond(0, 0, ST_HP, 2, 50, false)), 1);
    // Defence with the flag compares with 0.
    chara.m_Def.m_nDefence = 0;
    EXPECT_EQ(Eval(Cond(0, 0, ST_DEFENCE, 2, 50, true)), 1);
    chara.m_Def.m_nDefence = 50;
    EXPECT_EQ(Eval(Cond(0, 0, ST_DEFENCE, 0, 50, true)), 0);
    EXPECT_EQ(Eval(Cond(0, 0, ST_DEFENCE, 0, 50, false)), 1);
}

TEST_F(StatusCondTest, RandomRightSideDrawsOnEveryTestAndIsStored) {
    cCond c = Cond(1, 0, 0, 2, 0);  // C0 >= random
    c.m_cRightKind = 1;
    c.m_nRandMin = 1;
    c.m_nRandMax = 1000;
    SeedRand(11);
    std::vector<int32_t> want;
    for (int i = 0; i < 5; ++i) want.push_back(RandRange(1, 1000));
    SeedRand(11);
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i) {
        g_SaveData.m_vCommonVal[0] = want[size_t(i)];
        EXPECT_EQ(Eval(c), 1);
        got.push_back(c.m_nValue);
    }
    EXPECT_EQ(got, want);
}

TEST_F(StatusCondTest, SidesThatCannotBeReadAreFalse) {
    cCond toTarget = Cond(0, 3, ST_HP, 2, 0);  // target 3 is empty
    EXPECT_EQ(Eval(toTarget), 0);
    toTarget.m_cCompare = 1;
    EXPECT_EQ(Eval(toTarget), 0);
    EXPECT_EQ(Eval(Cond(0, 0, ST_SIGHT, 2, 0)), 0);  // sight off the player's side
    EXPECT_EQ(Eval(Cond(0, 1, ST_SIGHT, 2, 0)), 1);
    EXPECT_EQ(Eval(Cond(2, 0, 0, 2, 0)), 0);  // flow variables without a run
    cCond fa = Cond(2, 0, 0, 0, 4);
    fa.m_cLeftFlowVar = 2;
    int32_t fv[2] = {0, 4};
    EXPECT_EQ(Eval(fa, fv), 1);
    cCond var = Cond(1, 0, 0, 2, 0);
    var.m_cLeftVarKind = 2;  // no such scope
    EXPECT_EQ(Eval(var), 0);
    var.m_cLeftVarKind = 1;
    var.m_sLeftVar = 1000;  // beyond the stage variables
    EXPECT_EQ(Eval(var), 0);
    cCond right = Cond(1, 0, 0, 2, 0);
    right.m_cRightKind = 4;  // a flow variable without a run
    right.m_cRightFlowVar = 1;
    EXPECT_EQ(Eval(right), 0);
}

TEST_F(StatusCondTest, NarrowStatusesAndTheSystem) {
    chara.m_Def.m_cSearchGroup = 99;
    EXPECT_EQ(Eval(Cond(0, 0, ST_ID, 2, 200)), 0);  // 200 limited to 127
    EXPECT_EQ(Eval(Cond(0, 0, ST_ID, 0, 99)), 1);
    chara.m_Def.m_cImpact = uint8_t(-5);
    EXPECT_EQ(Eval(Cond(0, 0, ST_IMPACT, 5, 0)), 1);  // signed
    // Lives: unlimited reads 100, or never holds for games with the old reading.
    g_SaveData.m_nLife = LIFE_UNLIMITED;
    EXPECT_EQ(Eval(Cond(0, 5, SS_LIFE, 0, 100)), 1);
    g_SystemData.m_bLegacy819 = 1;
    EXPECT_EQ(Eval(Cond(0, 5, SS_LIFE, 3, 1000)), 0);
    world.m_nTimer = 30;
    world.m_bTimerOff = 1;
    EXPECT_EQ(Eval(Cond(0, 5, SS_TIME, 0, 0)), 1);
    // A right status of the target; reading deceleration recomputes it.
    cCond c = Cond(0, 0, ST_POWER, 0, 0);
    c.m_cRightKind = 2;
    c.m_cRightObject = 2;
    c.m_cRightStatus = ST_DECEL;
    other.m_Def.m_sDecel = 25;
    chara.m_Def.m_nAttack = 25;
    EXPECT_EQ(Eval(c), 1);
    EXPECT_EQ(c.m_nValue, 25);
    EXPECT_DOUBLE_EQ(other.m_dDecel, CentiToSpeed(25));
}

TEST_F(StatusCondTest, FlowsReadAndSetTheStagesCountdown) {
    // After set-up the flows see the stage's limit.
    g_Stage.m_bTimeLimit = 1;
    g_Stage.m_nTimeLimit = 200;
    world.SetupWorld();
    EXPECT_EQ(Eval(Cond(0, 5, SS_TIME, 0, 200)), 1);
    EXPECT_EQ(ExecCode("C1 = sys.time", &chara), 1);
    EXPECT_EQ(g_SaveData.m_vCommonVal[1], 200);
    // A status operation sets the time the world counts down, every 60th frame.
    Run(Op(CMD_STATUS_OP, {{3, 5}, {4, SS_TIME}, {6, 0}, {8, 2}}));
    EXPECT_EQ(world.m_nTimer, 2);
    for (int f = 0; f < 60; ++f) EXPECT_EQ(world.TickTimer(-1), 0);
    EXPECT_EQ(world.m_nTimer, 1);
    // Time added by the code language delays the time-up.
    EXPECT_EQ(ExecCode("sys.time = sys.time + 2", &chara), 1);
    int32_t nUp = 0;
    for (int f = 1; f <= 200 && !nUp; ++f)
        if (world.TickTimer(-1)) nUp = f;
    EXPECT_EQ(nUp, 180);
}

TEST_F(StatusTest, CommandBodiesAndItemKindsShareTheBodies) {
    cFlowCmd op = Op(CMD_STATUS_OP, {{4, ST_SP}, {6, 0}, {8, 3}, {24, 1}});
    chara.m_Def.m_nMaxSp = 10;
    cCmdRun run;
    run.m_pCmd = &op;
    CHARA_CMD_PROCS[CMD_STATUS_OP].pBody(chara, run);
    EXPECT_EQ(chara.m_nSp, 3);
    EXPECT_EQ(Result(), (std::vector<int32_t>{1, 3}));

    // Item kind 7 through the world's call, with the item's result pair current.
    int32_t itemResult[2] = {0, 0};
    world.m_lpCurResult = itemResult;
    Hero().m_Def.m_nMaxSp = 10;
    EXPECT_EQ(engine.CmdBody(CMD_STATUS_OP, Hero(), op), 0);
    EXPECT_EQ(Hero().m_nSp, 3);
    EXPECT_EQ(itemResult[0], 1);
    cFlowCmd op2 = Op(CMD_STATUS_OP2, {{1, 2}, {2, 0}, {5, 1}}, 6);
    EXPECT_EQ(engine.CmdBody(CMD_STATUS_OP2, Hero(), op2), 0);
    EXPECT_EQ(Hero().m_Def.m_bFixedDir, 0);
    cFlowCmd code = flowtest::Cmd(CMD_EXEC_CODE);
    code.m_strText = "my.v2 = 6 * 7";
    EXPECT_EQ(engine.CmdBody(CMD_EXEC_CODE, Hero(), code), 0);
    EXPECT_EQ(Hero().m_vecVar[2], 42);
    cCmdRun codeRun;
    codeRun.m_pCmd = &code;
    CHARA_CMD_PROCS[CMD_EXEC_CODE].pBody(chara, codeRun);
    EXPECT_EQ(chara.m_vecVar[2], 42);
}

TEST_F(StatusTest, CoinItemAddsToTheScore) {
    // The sample's coin: item kind 7 adding 100 to the system's score.
    cFlowCmd coin = Op(CMD_STATUS_OP - ITEM_CMD_KIND_OFFSET, {{3, 5}, {4, SS_SCORE}, {6, 1}, {8, 100}, {24, 1}});
    coin.m_cList = 1;
    cItem item;
    item.m_Def.m_vecCmd.Mut().push_back(coin);
    cHero player;
    player.m_nHp = 1;
    g_SaveData.m_nStageScore = 250;
    EXPECT_EQ(player.RunItemCommands(item), 0);
    EXPECT_EQ(g_SaveData.m_nStageScore, 350);
    EXPECT_EQ(item.m_nVarA, 1);
    EXPECT_EQ(item.m_nVarB, 100);
}

}  // namespace

namespace {

// The code language on the stage's characters: each field is the status's member.
class CodeWorldTest : public StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
    }
    int32_t Exec(const std::string& text) {
        EXPECT_EQ(ExecCode(text, &chara), 1) << text;
        return g_bCodeError;
    }
};

TEST_F(CodeWorldTest, FieldsAreTheMembersInTheirWidths) {
    struct Case {
        const char* text;
        int32_t want;
        int32_t (*get)(const cChara&);
    };
    const std::vector<Case> cases = {
        {"my.v8 = -5", -5, [](const cChara& c) { return c.m_vecVar[8]; }},
        {"my.cid = 300", 99, [](const cChara& c) { return int32_t(c.m_Def.m_cSearchGroup); }},
        {"my.z = 9", 7, [](const cChara& c) { return int32_t(c.m_Def.m_cZ); }},
        {"my.mark = 200", 119, [](const cChara& c) { return int32_t(c.m_Def.m_sNumber); }},
        {"my.power = -7", -7, [](const cChara& c) { return c.m_Def.m_nAttack; }},
        {"my.imp = -30", -20, [](const cChara& c) { return int32_t(int8_t(c.m_Def.m_cImpact)); }},
        {"my.def = 12", 12, [](const cChara& c) { return c.m_Def.m_nDefence; }},
        {"my.impd = 25", 20, [](const cChara& c) { return int32_t(c.m_Def.m_cImpactResist); }},
        {"my.stop = 300", 200, [](const cChara& c) { return int32_t(c.m_Def.m_sDecel); }},
        {"my.getsc = 1234", 1234, [](const cChara& c) { return c.m_Def.m_nScore; }},
        {"my.msp = 30", 30, [](const cChara& c) { return c.m_Def.m_nMaxSp; }},
        {"my.sp = 50", 30, [](const cChara& c) { return c.m_nSp; }},
        {"my.mhp = 80", 80, [](const cChara& c) { return c.m_Def.m_nMaxHp; }},
        {"my.v1 = my.imp + my.z * 10", 50, [](const cChara& c) { return c.m_vecVar[1]; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Exec(c.text), 0) << c.text;
        EXPECT_EQ(c.get(chara), c.want) << c.text;
    }
    EXPECT_EQ(chara.m_nHp, 80);  // lowered to the new maximum
    EXPECT_TRUE(presenter.log.empty());
}

TEST_F(CodeWorldTest, ObjectsVariablesAndFollowUps) {
    EXPECT_EQ(Exec("tg2.v1 = 4"), 0);
    EXPECT_EQ(other.m_vecVar[1], 4);
    EXPECT_EQ(Exec("pl.sight = 3"), 0);  // the hero's sight: pixels and the mask
    EXPECT_EQ(Hero().m_nSightSize, 48);
    EXPECT_EQ(presenter.log, (std::vector<std::string>{"BuildSightSurfaces"}));
    EXPECT_EQ(Exec("C5 = S2 + 1"), 0);
    EXPECT_EQ(g_SaveData.m_vCommonVal[5], 1);
    EXPECT_EQ(Exec("fB = 9"), 0);
    EXPECT_EQ(result[1], 9);
    EXPECT_EQ(Exec("my.hp = my.hp - 10"), 0);  // HP changed, the maximum not: the gauge runs
    EXPECT_EQ(chara.m_nHp, 90);
    EXPECT_EQ(chara.m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(Exec("tg.hp = 0"), 0);
    EXPECT_EQ(Hero().m_nHp, 0);
    EXPECT_EQ(world.m_bCheckCharas, 1);
    EXPECT_EQ(Exec("my.x_abs = 400"), 0);
    EXPECT_EQ(StageX(chara), 400);
    EXPECT_EQ(Exec("my.x_rel = -20"), 0);
    EXPECT_EQ(StageX(chara), 380);
    EXPECT_EQ(Exec("sys.score = 77"), 0);
    EXPECT_EQ(g_SaveData.m_nStageScore, 77);
    world.m_lpCurResult = nullptr;
    EXPECT_EQ(ExecCode("fA = 1", &chara), 0);
    EXPECT_EQ(g_bCodeError, CODE_ERR_NO_FLOW);
}

}  // namespace

namespace {

TEST_F(CodeWorldTest, CoordinateWritesPlaceByFrameAndAnchor) {
    world.m_ScrollX.m_dPos = world.m_ScrollY.m_dPos = MARGIN_PX;  // the view at the map's corner
    chara.m_nBoxH = chara.m_Sprite.m_nH = 64;
    auto y = [&](int32_t mode, int32_t anchor) {
        int32_t v = 0;
        EXPECT_TRUE(GetCodeY(v, &chara, mode, anchor, &chara));
        return v;
    };
    EXPECT_EQ(Exec("my.x_scr = 100"), 0);
    EXPECT_EQ(ScreenX(chara), 100);
    // A walking character is placed by its feet, a flying one by its centre; older games
    // placed every character by its centre.
    EXPECT_EQ(Exec("my.y_scr = 200"), 0);
    EXPECT_EQ(y(2, 2), 200);
    EXPECT_EQ(y(2, 0), 184);
    chara.m_nFly = 1;
    EXPECT_EQ(Exec("my.y_scr = 200"), 0);
    EXPECT_EQ(y(2, 0), 200);
    chara.m_nFly = 0;
    g_SystemData.m_bLegacy896 = 1;
    EXPECT_EQ(Exec("my.y_abs = 300"), 0);
    EXPECT_EQ(y(1, 0), 300);
    // The oldest games count the stage frame from cell column 0 and 16 dots back.
    g_SystemData.m_bLegacy895 = 1;
    EXPECT_EQ(Exec("my.x_abs = 100"), 0);
    EXPECT_EQ(StageX(chara), 100);
    EXPECT_EQ(chara.m_rcBox.left, double(MARGIN_PX) + 84.5);
}

}  // namespace

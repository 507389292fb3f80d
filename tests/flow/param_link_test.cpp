// Assignment operations and parameter links.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "flow/param_link.h"
#include "flow/status.h"
#include "flow_fixture.h"
#include "gamedata/database.h"
#include "world/hero.h"

namespace {

TEST(CalcAssign, OperationsWrapAndClamp) {
    struct Case {
        // p is the starting value, a the operand, lo..hi the clamp, want the value left in p and
        // ret what CalcAssign returns.
        int32_t p, a, op, lo, hi, want, ret;
    };
    const std::vector<Case> cases = {
        {7, 50, 6, -100, 100, 4, 4},
        {-7, 50, 6, -100, 100, -4, -4},
        {65536, 32768, 3, -100, 100, 100, 100},      // wraps negative: the maximum
        {-65536, 32769, 3, -100, 100, -100, -100},   // opposite signs wrap positive: the minimum
        {-3, 4, 3, -100, 100, -12, -12},
        {0, -5, 3, -100, 100, 0, 0},                 // 0 counts as positive: product 0 stands
        {5, 0, 4, 0, 10, 5, 5},
        {50, 0, 5, 0, 10, 10, 50},                   // kept, then clamped
        {INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MIN, INT_MIN},
        {INT_MIN, -1, 5, INT_MIN, INT_MAX, 0, 0},
        {-7, 2, 4, -100, 100, -3, -3},
        {-7, 2, 5, -100, 100, -1, -1},
        {INT_MAX, 1, 1, INT_MIN, INT_MAX, INT_MIN, INT_MIN},
        {INT_MIN, 1, 2, INT_MIN, INT_MAX, INT_MAX, INT_MAX},
        {9, 3, 7, 0, 5, 5, 9},                        // unknown operation: only the clamp
    };
    for (const Case& c : cases) {
        int32_t v = c.p;
        // Printing p, op and a names the failing row, since the table has no case labels.
        EXPECT_EQ(CalcAssign(&v, c.a, c.op, c.lo, c.hi), c.ret) << c.p << " op " << c.op << " " << c.a;
        EXPECT_EQ(v, c.want) << c.p << " op " << c.op << " " << c.a;
    }
}

// Tests resize and refill g_Database tables, so the fixture keeps a copy and restores it in
// TearDown, before the base fixture tears down.
class ParamLinkTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        m_SavedDb = g_Database;
        // Forty sound entries make 0..39 valid, so a link value of 40 falls past the table.
        g_Database.m_vSound.assign(40, cSoundDef());
        // Common variables 0..1000 exist, so the link sources 1, 2 and 5 used below are
        // addressable.
        g_SaveData.m_vCommonVal.assign(1001, 0);
        InitParamInfo();
    }
    void TearDown() override {
        g_Database = m_SavedDb;
        FlowFixture::TearDown();
    }
    // Entries are kind, parameter index, op, source and variable number; source 0 reads common
    // variable n, 1 a stage variable, 2 a character variable and 3 the current result.
    static cVec<int32_t> Link(int32_t k, int32_t i, int32_t op, int32_t src, int32_t n) { return {k, i, op, src, n}; }
    cDatabase m_SavedDb;
};

TEST_F(ParamLinkTest, TablesHoldEveryKind) {
    ASSERT_EQ(g_ParamInfo.Size(), 40);
    EXPECT_EQ(g_ParamInfo[11].Size(), 32);
    EXPECT_TRUE(g_ParamInfo[3].empty());
    EXPECT_TRUE(g_ParamInfo[38].empty());
    EXPECT_EQ(g_ParamInfo[26][0].m_nMax, 999);
    EXPECT_EQ(PARAM_SET_PROCS[16], nullptr);
}

TEST_F(ParamLinkTest, CommonVariableIntoASound) {
    cFlowCmd se = flowtest::Cmd(CMD_PLAY_SE, 0, false, {7});
    struct Case {
        int32_t c5, want;
    };
    // 0 clamps to 1; past the table keeps the command's own sound.
    for (const Case& c : std::vector<Case>{{12, 12}, {0, 1}, {40, 7}, {-3, 1}}) {
        se.m_vecParam = {7};
        g_SaveData.m_vCommonVal[5] = c.c5;
        ApplyValLink(se, Link(35, 0, 0, 0, 5), chara);
        EXPECT_EQ(se.m_vecParam[0], c.want) << c.c5;
    }
    // Variable number 0, a flow variable above B, another kind, an index the kind lacks: nothing.
    g_SaveData.m_vCommonVal[0] = 3;
    // Each link fails one check: variable 0, source 3 past the two result slots, kind 36, index 1
    // or source 9.
    for (const cVec<int32_t>& l : {Link(35, 0, 0, 0, 0), Link(35, 0, 0, 3, 3), Link(36, 0, 0, 0, 5),
                                   Link(35, 1, 0, 0, 5), Link(35, 0, 0, 9, 5)}) {
        se.m_vecParam = {7};
        ApplyValLink(se, l, chara);
        EXPECT_EQ(se.m_vecParam[0], 7);
    }
}

TEST_F(ParamLinkTest, RunLinksApplyInOrderWhenTheNextCommandBegins) {
    cFlowScene& s = world;
    s.m_vecStageVal[1] = 10;
    s.m_vecStageVal[2] = 2;
    cFlowCmd se = flowtest::Cmd(CMD_PLAY_SE, 0, false, {5});
    cFlowRun run;
    // Applied in order: 5 plus stage variable 1 (10) gives 15, then op 3 multiplies by stage
    // variable 2 (2) to give 30.
    run.m_listArrange = {Link(35, 0, 1, 1, 1), Link(35, 0, 3, 1, 2)};
    cCmdRun cr;
    cr.m_pCmd = &se;
    world.m_lpCurChara = &chara;
    world.m_lpCurFlowRun = &run;
    BeginCmd(cr);
    EXPECT_EQ(se.m_vecParam[0], 30);
    // BeginCmd consumes the run's links, so they apply to one command only.
    EXPECT_TRUE(run.m_listArrange.empty());
    // Character variables and flow variables as sources.
    chara.m_vecVar.assign(9, 0);
    chara.m_vecVar[4] = 17;
    ApplyValLink(se, Link(35, 0, 0, 2, 4), chara);
    EXPECT_EQ(se.m_vecParam[0], 17);
    int32_t result[2] = {3, 9};
    world.m_lpCurResult = result;
    // Source 3 with n 2 reads the second result slot, 9; n is 1-based here.
    ApplyValLink(se, Link(35, 0, 0, 3, 2), chara);
    EXPECT_EQ(se.m_vecParam[0], 9);
}

TEST_F(ParamLinkTest, ShotRangesFollowPatternAndCourseAndMemberWidths) {
    cFlowCmd shot = flowtest::Cmd(CMD_SHOT);
    shot.m_pShot.CreateDefault();
    cEdShot& r = *shot.m_pShot;
    auto link = [&](int32_t idx, int32_t value) {
        g_SaveData.m_vCommonVal[1] = value;
        ApplyValLink(shot, Link(11, idx, 0, 0, 1), chara);
    };
    // Pattern 3 limits its second parameter to 1..50, so 99 becomes 50 and 0 becomes 1.
    r.m_cPattern = 3;
    link(3, 99);
    EXPECT_EQ(r.m_sPatternParam[1], 50);
    link(3, 0);
    EXPECT_EQ(r.m_sPatternParam[1], 1);
    r.m_cPattern = 0;
    link(3, 99);
    EXPECT_EQ(r.m_sPatternParam[1], 0);  // the pattern does not take it
    r.m_cPattern = 9;
    link(3, 7);
    EXPECT_EQ(r.m_sPatternParam[1], 0);  // a pattern outside the table changes nothing
    r.m_cCourse = 8;
    // Course 8 takes at most 359 in its third parameter, so 400 stores 359.
    link(18, 400);
    EXPECT_EQ(r.m_sCourseParam[2], 359);
    link(29, -20);
    EXPECT_EQ(r.m_cImpact, -20);
    link(28, -999999);
    EXPECT_EQ(r.m_nPower, -999999);
    link(5, 127);
    EXPECT_EQ(r.m_cCount, 127);
    link(14, 33);
    EXPECT_EQ(shot.m_sSound, 33);
}

TEST_F(ParamLinkTest, ReferencesMustNameAnEntry) {
    cFlowCmd g = flowtest::Cmd(CMD_CHANGE_GRAPHIC, 0, false, {0, 5, 0});
    struct Case {
        int32_t p0, value, want;
    };
    g_Database.m_vBmpCharaExc.assign(3, cBmpCharaExc());
    // With p0 0 the range is 1..119: 120 keeps 5 and 0 rises to 1; with p0 4 the three-entry table
    // accepts 2 but not 3.
    for (const Case& c : std::vector<Case>{{0, 119, 119}, {0, 120, 5}, {0, 0, 1}, {4, 2, 2}, {4, 3, 5}}) {
        g.m_vecParam = {c.p0, 5, 0};
        g_SaveData.m_vCommonVal[1] = c.value;
        ApplyValLink(g, Link(26, 0, 0, 0, 1), chara);
        EXPECT_EQ(g.m_vecParam[1], c.want) << c.p0 << " " << c.value;
    }
    // The left variable of a status operation on a character variable: 1..8.
    cFlowCmd st = flowtest::Cmd(CMD_STATUS_OP, 0, false, std::vector<int32_t>(16, 0));
    st.m_vecParam[2] = 4;
    chara.m_vecVar.assign(9, 0);
    // Unlike the graphic reference, this index clamps at both ends: 9 becomes 8 and 0 becomes 1.
    for (auto [v, want] : std::vector<std::pair<int32_t, int32_t>>{{8, 8}, {9, 8}, {0, 1}}) {
        g_SaveData.m_vCommonVal[1] = v;
        ApplyValLink(st, Link(22, 0, 0, 0, 1), chara);
        EXPECT_EQ(st.m_vecParam[2], want) << v;
    }
}

TEST_F(ParamLinkTest, ItemCommandsUseTheHerosList) {
    cHero hero;
    hero.m_listValLink = {Link(35, 0, 0, 0, 2)};
    g_SaveData.m_vCommonVal[2] = 21;
    // An item's command uses its kind minus ITEM_CMD_KIND_OFFSET and list 1, and ApplyValLinks
    // then reads and empties the hero's link list.
    cFlowCmd se = flowtest::Cmd(CMD_PLAY_SE - ITEM_CMD_KIND_OFFSET, 0, false, {4});
    se.m_cList = 1;
    engine.ApplyValLinks(se, hero);
    EXPECT_EQ(se.m_vecParam[0], 21);
    EXPECT_TRUE(hero.m_listValLink.empty());
}

}  // namespace

// Warps, target searches, item gets, animations and arrange commands.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/cmd_bodies.h"
#include "flow_fixture.h"
#include "stagedata/palette.h"
#include "world/actors.h"

namespace {

// Fixture for commands that move, search or act through a flow command: a 60×40 map, the
// character's 32-pixel box at (1000, 600), four empty target slots, and one warp command with a
// default move record, wired to the world's current character and result array.
class WarpTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        g_Stage.m_nMapWidth = 60, g_Stage.m_nMapHeight = 40;
        world.SetupMap();
        Box(chara, 1000, 600);
        // Four slots so tests can index targets 0..3; each starts empty, which the refusal cases
        // rely on.
        chara.m_vecTarget.assign(4, nullptr);
        warp.m_cKind = CMD_WARP;
        warp.m_pMove.CreateDefault();
        warp.m_vecParam = {1};
        run.m_pCmd = &warp;
        world.m_lpCurChara = &chara;
        // Commands started through BeginCmd and ExecCmd report into this array, so result[0] is
        // where an accepted or refused warp shows up.
        world.m_lpCurResult = result;
    }
    // Places a 32×32 box with its top-left corner at (x, y); the right and bottom edges are
    // inclusive, hence +31.
    static void Box(cChara& c, double x, double y) {
        c.m_rcBox = {x, y, x + 31, y + 31};
        c.m_nBoxW = c.m_nBoxH = 32;
        c.m_Sprite.m_nW = c.m_Sprite.m_nH = 32;
        c.OnMovedX();  // cells and edges as a move leaves them
        c.OnMovedY();
    }
    // Shorthand for the warp's move record; valid only after SetUp has created it.
    cEdMove& M() { return *warp.m_pMove; }
    cFlowCmd warp;
    cCmdRun run;
    // The tests read the reported result from the first entry and, in the target search, a second
    // value from the next.
    int32_t result[2] = {0, 0};
};

// Each case resets the box and the fall speed, then warps with destination mode 0. The expected
// offsets fit 16 pixels per distance unit, with a diagonal scaled so its length stays 16 per unit:
// distance 2 on a diagonal moves 32/√2 on each axis. The first case adds the increment once per
// copy number: (3 + 1 × 2) × 16 = 80.
TEST_F(WarpTest, ByDirectionAndDistance) {
    struct Case {
        int32_t dir, dist, inc, copy, fly;
        double dx, dy;
    };
    // The per-axis share of a 32-pixel diagonal move.
    const double k = 32 / std::sqrt(2.0);
    const std::vector<Case> cases = {
        {3, 3, 1, 2, 0, 80, 0},
        {8, 2, 0, 0, 1, -k, -k},
        {11, 2, 0, 0, 0, k, k},  // a walker's diagonal stays diagonal
        {7, 1, 0, 0, 1, 0, 16},
    };
    for (const Case& c : cases) {
        Box(chara, 1000, 600);
        M().m_cDestMode = 0, M().m_cDirChoice = uint8_t(c.dir);
        M().m_sDistance = int16_t(c.dist), M().m_sDistanceInc = int16_t(c.inc);
        chara.m_sCopyNo = int16_t(c.copy);
        chara.m_nFly = c.fly;
        // A nonzero fall speed is set before each warp so the check below can tell whether the
        // warp cleared it.
        chara.m_dSpeedY = 3;
        EXPECT_EQ(CmdWarp(chara, warp, 0), 1);
        EXPECT_NEAR(chara.m_rcBox.left - 1000, c.dx, 1e-9) << c.dir;
        EXPECT_NEAR(chara.m_rcBox.top - 600, c.dy, 1e-9) << c.dir;
        // Vertical speed survives only for a flying character; a walker ends the warp with speed
        // 0.
        EXPECT_EQ(chara.m_dSpeedY, c.fly ? 3 : 0);
    }
}

TEST_F(WarpTest, FromATargetAndRefusals) {
    cChara target;
    Box(target, 2000, 700);
    target.m_nDir = 1;
    chara.m_nDir = 0;
    chara.m_vecTarget[0] = &target;
    M().m_cDestMode = 1, M().m_cDirChoice = 0, M().m_sDistance = 2;  // "forward" of the target
    EXPECT_EQ(CmdWarp(chara, warp, 0), 1);
    // 2032 is the target's left edge plus two units of 16; the top stays at the target's 700.
    EXPECT_EQ(chara.m_rcBox.left, 2032);
    EXPECT_EQ(chara.m_rcBox.top, 700);
    // An empty slot, then a wall: the box stays, the result is reported.
    M().m_cDestMode = 2;
    EXPECT_EQ(CmdWarp(chara, warp, 0), 0);
    // Marks the cell at 2064/32 = 64, 700/32 = 21 as solid, which is the cell a further 32-pixel
    // move from 2032 would enter.
    world.CellAt(2064 / 32, 700 / 32)->m_Block.m_cHitMode = 1;
    M().m_cDestMode = 0, M().m_cDirChoice = 3;
    // Going through BeginCmd and ExecCmd instead of calling CmdWarp directly sends the outcome
    // into the run's result array, so the refusal is visible as result[0] = 2.
    BeginCmd(run);
    ExecCmd(run);
    EXPECT_EQ(chara.m_rcBox.left, 2032);
    EXPECT_EQ(result[0], 2);
    // A refused screen warp still pins the character where it is drawn.
    M().m_cDestMode = 5, M().m_cCoord = 2, M().m_cUnit = 1, M().m_sTargetX = -5000;
    // The screen rectangle must match the current box before its corner is captured, because the
    // pinned coordinates are compared with it.
    chara.UpdateScreenRect();
    const int32_t left = chara.m_Sprite.left, top = chara.m_Sprite.top;
    EXPECT_EQ(CmdWarp(chara, warp, 0), 0);
    EXPECT_EQ(chara.m_bFixScreenX, 1);
    EXPECT_EQ(chara.m_bFixScreenY, 1);
    EXPECT_EQ(chara.m_nFixScreenX, left);
    EXPECT_EQ(chara.m_nFixScreenY, top);
}

// Destination mode 5 with cell coordinates: target cell (4, 3), plus 2 extra dots on x. In each
// expected value the +16 and −16 terms cancel, leaving the cell and dot offset and a half pixel.
TEST_F(WarpTest, ToStageCells) {
    M().m_cDestMode = 5, M().m_cCoord = 1, M().m_cUnit = 0, M().m_cAnchor = 0;
    M().m_sTargetX = 4, M().m_sTargetY = 3, M().m_sTargetXDot = 2;
    EXPECT_EQ(CmdWarp(chara, warp, 0), 1);
    EXPECT_DOUBLE_EQ(chara.m_rcBox.left, 320 + 4 * 32 + 2 + 16 - 16 + 0.5);
    EXPECT_DOUBLE_EQ(chara.m_rcBox.top, 320 + 3 * 32 + 16 - 16 + 0.5);
}

// Runs a target-search command through ExecCommand. Seventeen zeroed parameters and eight empty
// character groups give each test a blank slate.
class SetTargetTest : public WarpTest {
protected:
    void SetUp() override {
        WarpTest::SetUp();
        st.m_cKind = CMD_SET_TARGET;
        st.m_vecParam.assign(17, 0);
        run.m_pCmd = &st;
        // Eight groups, so that index 3, used below, exists.
        world.m_vecCharaGroup.assign(8, cList<cChara*>());
    }
    void Exec() {
        // ExecCommand reads its command through world.m_lpCurCmd, so that pointer is set before
        // every call.
        world.m_lpCurCmd = &run;
        ExecCommand(chara);
    }
    cFlowCmd st;
};

// nearOff is 40 pixels from the character and off screen; farOn is 400 pixels away and on screen.
// Both are active members of group 3.
TEST_F(SetTargetTest, NearestPrefersOnScreenAndReports) {
    cChara nearOff, farOn;
    for (cChara* c : {&nearOff, &farOn}) c->m_bActive = 1;
    nearOff.m_Sprite.left = chara.m_Sprite.left + 40;
    farOn.m_Sprite.left = chara.m_Sprite.left + 400;
    farOn.m_bOnScreen = 1;
    world.m_vecCharaGroup[3] = {&nearOff, &farOn};
    st.m_vecParam[1] = 2, st.m_vecParam[3] = 1, st.m_vecParam[4] = 0, st.m_vecParam[16] = 1;
    Exec();
    // The on-screen candidate wins over the nearer off-screen one.
    EXPECT_EQ(chara.m_vecTarget[0], &farOn);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], 1);
    Exec();  // the same again: one back-link
    // Repeating the search for the same target must not add a second entry to its incoming links.
    EXPECT_EQ(farOn.m_vecLinkIn.Size(), 1);
    EXPECT_EQ(result[1], 2);
    // No match: parameter 15 = 1 keeps it, 0 empties it and drops the back-link.
    farOn.m_bActive = nearOff.m_bActive = 0;
    st.m_vecParam[15] = 1;
    Exec();
    EXPECT_EQ(chara.m_vecTarget[0], &farOn);
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], 2);
    st.m_vecParam[15] = 0;
    Exec();
    EXPECT_EQ(chara.m_vecTarget[0], nullptr);
    EXPECT_TRUE(farOn.m_vecLinkIn.empty());
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(result[1], 1);
    // A slot outside 0..3 changes nothing.
    st.m_vecParam[0] = 4, st.m_vecParam[1] = 1;
    // Cleared first so that an untouched result can be told apart from one the command wrote.
    result[0] = 0;
    Exec();
    EXPECT_EQ(result[0], 0);
}

// Adds a single hero with 5 HP and saves the common item palette so that TearDown can restore it.
class ItemCmdTest : public WarpTest {
protected:
    void SetUp() override {
        WarpTest::SetUp();
        m_SavedPalette = g_CommonPalette.m_vecItem;
        g_vecHero.assign(1, cHero());
        g_vecHero[0].m_nHp = 5;
    }
    void TearDown() override {
        g_CommonPalette.m_vecItem = m_SavedPalette;
        g_vecHero.clear();
        WarpTest::TearDown();
    }
    // Builds an item-list command, marked by m_cList = 1. Callers pass kinds already reduced by
    // ITEM_CMD_KIND_OFFSET.
    static cFlowCmd ItemCmd(uint8_t kind, std::vector<int32_t> params = {}) {
        cFlowCmd c = flowtest::Cmd(kind, 0, false, params);
        c.m_cList = 1;
        return c;
    }
    // Runs a get-item command for the given item and returns the stage result it left. run is
    // pointed back at the warp afterwards so later steps in a test find the fixture's command.
    int32_t Get(int32_t nItem) {
        cFlowCmd get = flowtest::Cmd(CMD_GET_ITEM, 0, false, {0, nItem});
        run.m_pCmd = &get;
        world.m_lpCurCmd = &run;
        ExecCommand(chara);
        run.m_pCmd = &warp;
        return world.m_nStageResult;
    }
    cVec<cItemDef> m_SavedPalette;
};

TEST_F(ItemCmdTest, ItemGetResultsAndNesting) {
    // Four items: 0 and 1 each hold one command, 2 holds none, and 3 holds a command that gets
    // item 3 again.
    g_CommonPalette.m_vecItem.assign(4, cItemDef());
    g_CommonPalette.m_vecItem[0].m_vecCmd = {ItemCmd(2)};  // stage clear
    g_CommonPalette.m_vecItem[1].m_vecCmd = {ItemCmd(0)};
    g_CommonPalette.m_vecItem[3].m_vecCmd = {ItemCmd(CMD_GET_ITEM - ITEM_CMD_KIND_OFFSET, {0, 3})};  // itself
    EXPECT_EQ(Get(0), 1);
    // The item's commands ran in a context of their own; the world's result pointer is back on the
    // fixture's array.
    EXPECT_EQ(world.m_lpCurResult, result);  // the context is back
    EXPECT_EQ(Get(2), 0);                    // no commands: an earlier result is overwritten
    g_vecHero[0].m_nHp = 0;
    // With the hero at 0 HP, item 1's command yields 2.
    EXPECT_EQ(Get(1), 2);
    g_vecHero[0].m_nHp = 5;
    Get(3);  // stops nesting instead of recursing without end
    // Even after the nesting is cut off, the context unwinds to the fixture's result array.
    EXPECT_EQ(world.m_lpCurResult, result);
}

// An item warp moves the hero and writes its outcome into the item's variable A. The value is 1
// when the hero moves 32 pixels to 1032, and 2 when the next cell is solid and the hero stays put.
TEST_F(ItemCmdTest, ItemWarpReportsIntoTheItemsPair) {
    cHero& hero = g_vecHero[0];
    Box(hero, 1000, 600);
    cItem item;
    cFlowCmd w = ItemCmd(CMD_WARP - ITEM_CMD_KIND_OFFSET, {1});
    w.m_pMove.CreateDefault();
    w.m_pMove->m_cDirChoice = 3, w.m_pMove->m_sDistance = 2;
    item.m_Def.m_vecCmd = {w};
    // RunItemCommands returns 0 here, while the warp's own outcome goes to m_nVarA.
    EXPECT_EQ(hero.RunItemCommands(item), 0);
    EXPECT_EQ(hero.m_rcBox.left, 1032);
    EXPECT_EQ(item.m_nVarA, 1);
    world.CellAt(1064 / 32, 600 / 32)->m_Block.m_cHitMode = 1;  // a wall there: refused
    hero.RunItemCommands(item);
    EXPECT_EQ(hero.m_rcBox.left, 1032);
    EXPECT_EQ(item.m_nVarA, 2);
}

TEST_F(ItemCmdTest, AnimationsGraphicsAndArrange) {
    const cVec<cAnimSteps> saved = g_vAnimeFrame;
    // Three identical entries of two steps each; the saved table is put back at the end of this
    // block.
    g_vAnimeFrame.assign(3, cAnimSteps{{0, 4, 0}, {-2, 0, 0}});
    cFlowCmd anim = flowtest::Cmd(CMD_RUN_ANIME, 0, false, {2, 0});
    run.m_pCmd = &anim;
    world.m_lpCurCmd = &run;
    world.m_lpCurFlowRun = nullptr;
    ExecCommand(chara);
    ExecCommand(chara);
    // Two runs of the same command stack two effects instead of replacing one.
    ASSERT_EQ(chara.m_listAnimEffect.size(), 2u);
    // With no current flow run, the effect's run serial is -1.
    EXPECT_EQ(chara.m_listAnimEffect.front().m_nRunSerial, -1);
    anim.m_vecParam = {2, 1};
    ExecCommand(chara);
    // Parameter 1 = 1 leaves the effect list empty.
    EXPECT_TRUE(chara.m_listAnimEffect.empty());
    g_vAnimeFrame = saved;

    // The parameters are read back below as graphic kind 4, number −3 and draw offset 12.
    cFlowCmd g = flowtest::Cmd(CMD_CHANGE_GRAPHIC, 0, false, {4, -3, 12});
    run.m_pCmd = &g;
    const DRECT box = chara.m_rcBox;
    ExecCommand(chara);
    EXPECT_EQ(chara.m_Def.m_cGraphicKind, 4);
    EXPECT_EQ(chara.m_Def.m_sGraphicNo, -3);
    EXPECT_EQ(chara.m_nGraphicNo, -3);
    EXPECT_EQ(chara.m_Def.m_sDrawOffset, 12);
    // Changing the graphic leaves the collision box untouched.
    EXPECT_EQ(chara.m_rcBox, box);

    // An arrange item command queues into the hero's list, with or without a current run.
    cFlowCmd arr = ItemCmd(CMD_ARRANGE - ITEM_CMD_KIND_OFFSET, {35, 0, 0, 0, 5});
    // Called through the engine with the hero as subject and no current run.
    engine.CmdBody(CMD_ARRANGE, g_vecHero[0], arr);
    EXPECT_EQ(g_vecHero[0].m_listValLink.size(), 1u);
    cFlowRun fr;
    // With a current run set, a plain arrange command queues into that run instead.
    world.m_lpCurFlowRun = &fr;
    cFlowCmd arr2 = flowtest::Cmd(CMD_ARRANGE, 0, false, {35, 0, 0, 0, 5});
    run.m_pCmd = &arr2;
    ExecCommand(chara);
    EXPECT_EQ(fr.m_listArrange.size(), 1u);
    // Cleared again because fr is a local that goes away when the test ends.
    world.m_lpCurFlowRun = nullptr;
}

}  // namespace

namespace {

// Builds flows from command lists, attaches them to a character and drives single steps of a
// chosen run.
class FlowOpTest : public flowtest::FlowFixture {
protected:
    static cFlow FlowOf(std::vector<cFlowCmd> cmds, uint8_t letter = 0) {
        cFlow f;
        f.m_cIdLetter = letter;
        f.m_vecCmd.assign(cmds.begin(), cmds.end());
        return f;
    }
    // A flow-operation command with parameters op, which, letter and subject in that order,
    // followed by a fixed 1. withNext is passed through to flowtest::Cmd.
    static cFlowCmd Op(int32_t op, int32_t which, int32_t letter = 0, int32_t subject = 0, bool withNext = false) {
        return flowtest::Cmd(CMD_FLOW_OP, 0, withNext, {op, which, letter, subject, 1});
    }
    // StartRun works on the world's current character, so that is set first.
    void Start(cChara& c, int32_t i) {
        world.m_lpCurChara = &c;
        StartRun(c.m_vecFlowRun[size_t(i)]);
    }
    int32_t Step(cChara& c, int32_t i) { return engine.Step(c, c.m_vecFlowRun[size_t(i)]); }
};

TEST_F(FlowOpTest, StartRestartsThisFlowAtItsFirstCommand) {
    // A wait of 0, then the operation chained to the next command, then a wait of 1.
    cVec<cFlow> flows = {FlowOf({flowtest::Cmd(CMD_WAIT, 0), Op(0, 0, 0, 0, true), flowtest::Cmd(CMD_WAIT, 1)})};
    SetFlows(chara, flows, 0, -1);
    Start(chara, 0);
    Step(chara, 0);
    Step(chara, 0);
    const cFlowRun& run = chara.m_vecFlowRun[0];
    EXPECT_EQ(run.m_bRunning, 1);
    EXPECT_EQ(run.m_nStep, 0);
    EXPECT_EQ(run.m_vecCmdRun[2].m_nRemain, 0);  // the command after it never began
    // Variable A holds 1 after the restart.
    EXPECT_EQ(run.m_nVarA, 1);
}

TEST_F(FlowOpTest, AllOthersAndByLetterOnATarget) {
    // Operation 1 sits in flow 0; flows 1 and 2 only wait.
    cVec<cFlow> flows = {FlowOf({Op(1, 1)}), FlowOf({flowtest::Cmd(CMD_WAIT, 9)}),
                         FlowOf({flowtest::Cmd(CMD_WAIT, 9)})};
    flows[2].m_cGroupLetter = 3;
    SetFlows(chara, flows, 0, -1);
    // The other flows start first so that flow 0 finds them already running.
    for (int32_t i : {1, 2, 0}) Start(chara, i);
    Step(chara, 0);
    // The flow issuing the operation keeps running while both others stop, whatever group letter
    // flow 2 carries.
    EXPECT_EQ(chara.m_vecFlowRun[0].m_bRunning, 1);
    EXPECT_EQ(chara.m_vecFlowRun[1].m_bRunning, 0);
    EXPECT_EQ(chara.m_vecFlowRun[2].m_bRunning, 0);

    cChara target;
    target.m_nHp = 1;
    // Target flows with id letters 1, 2, 1 and 1. The one with letter 2 always triggers and
    // carries group letter 5.
    cVec<cFlow> tf = {FlowOf({flowtest::Cmd(CMD_WAIT, 9)}, 1), FlowOf({flowtest::Cmd(CMD_WAIT, 9)}, 2),
                      FlowOf({flowtest::Cmd(CMD_WAIT, 9)}, 1), FlowOf({flowtest::Cmd(CMD_WAIT, 9)}, 1)};
    tf[1].m_cTrigger = TRIG_ALWAYS, tf[1].m_cGroupLetter = 5;
    SetFlows(target, tf, 0, -1);
    chara.m_vecTarget = {&target, nullptr, nullptr, nullptr};
    // Three issuers: operation 4 on letter 1 through subject 1, a start of letter 2 through
    // subject 1, and a start of letter 2 through subject 2, whose slot is empty.
    cVec<cFlow> mine = {FlowOf({Op(4, 2, 1, 1)}), FlowOf({Op(0, 2, 2, 1)}), FlowOf({Op(0, 2, 2, 2)})};
    SetFlows(chara, mine, 0, -1);
    Start(chara, 1);
    Step(chara, 1);  // start target's flow B: the target's group flags, not ours
    EXPECT_EQ(target.m_vecFlowRun[1].m_bRunning, 1);
    ASSERT_EQ(target.m_vecGroupFlag.Size(), GROUP_LETTERS);
    EXPECT_EQ(target.m_vecGroupFlag[5], 1);
    // The issuer's flags may never have been sized, so either an array shorter than 6 or a zero
    // entry passes.
    EXPECT_TRUE(chara.m_vecGroupFlag.Size() < 6 || chara.m_vecGroupFlag[5] == 0);
    Start(chara, 0);
    Step(chara, 0);
    // Operation 4 on letter 1 leaves only the target's one flow that has another letter.
    ASSERT_EQ(target.m_vecFlowRun.Size(), 1);
    EXPECT_EQ(target.m_vecFlowRun[0].m_pFlow->m_cIdLetter, 2);
    Start(chara, 2);
    Step(chara, 2);  // target 2 is empty
    // The empty subject is reported as 2 in variable A.
    EXPECT_EQ(chara.m_vecFlowRun[2].m_nVarA, 2);
}

// A flow operation is guarded by an enabled condition list that compares a stage variable with 5.
// The fixture's value does not meet it, so the operation is skipped and reports 2.
TEST_F(FlowOpTest, FailedConditionsReportTwo) {
    cFlowCmd op = Op(1, 0);
    op.m_pCondList.CreateDefault();
    op.m_pCondList->m_bEnabled = 1;
    cCond c;
    c.m_cKind = COND_STAGE_VAR, c.m_cLeftKind = 1, c.m_cLeftVarKind = 1, c.m_sLeftVar = 1, c.m_nValue = 5;
    op.m_pCondList->m_vecCond = {c};
    cVec<cFlow> flows = {FlowOf({op, flowtest::Cmd(CMD_WAIT, 9)})};
    SetFlows(chara, flows, 0, -1);
    Start(chara, 0);
    Step(chara, 0);
    EXPECT_EQ(chara.m_vecFlowRun[0].m_nVarA, 2);
    EXPECT_EQ(chara.m_vecFlowRun[0].m_bRunning, 1);  // the end was not done
}

}  // namespace

// The movement, direction, jump, shot and sword commands.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/chara_cmd.h"
#include "flow/cmd_bodies.h"
#include "flow_fixture.h"
#include "support/world_fakes.h"
#include "world/actors.h"

namespace {

// Drives single command bodies on the shared chara. Each test sets cmd (and its movement part
// through M()) and run, then steps them with Steps or with BeginCmd and ExecCmd directly.
class CmdBodyTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The recording media collects the sounds of the shot, direction and sword commands in
        // media.sounds. TearDown installs nullptr again so no later test writes into this
        // fixture's destroyed member.
        SetMedia(&media);
        // Every M() access dereferences this movement part, so it must exist before a test sets
        // it. Tests of commands without one call Reset.
        cmd.m_pMove.CreateDefault();
        run.m_pCmd = &cmd;
        world.m_lpCurChara = &chara;
        Place(chara, 100, 100);
    }
    void TearDown() override {
        SetMedia(nullptr);
        FlowFixture::TearDown();
    }
    cEdMove& M() { return *cmd.m_pMove; }
    // Sets the sprite and the box to a 32 by 32 square at (x, y). Right and bottom are inclusive,
    // so they are x + 31 and y + 31.
    static void Place(cChara& c, int32_t x, int32_t y) {
        c.m_Sprite.left = x, c.m_Sprite.top = y, c.m_Sprite.m_nW = 32, c.m_Sprite.m_nH = 32;
        c.m_Sprite.right = x + 31, c.m_Sprite.bottom = y + 31;
        c.m_rcBox = {double(x), double(y), double(x + 31), double(y + 31)};
    }
    // Runs the command for up to nMax steps as the flow runtime does; its steps and the
    // movement of each step.
    int32_t Steps(int32_t nMax, std::vector<std::pair<double, double>>* pMoves = nullptr) {
        // BeginCmd runs once per call, so every Steps call restarts the command. The move request
        // is cleared before each ExecCmd, so each recorded pair is that step's move alone. The
        // result is the 1-based step on which ExecCmd reports done, or nMax if it never does.
        BeginCmd(run);
        for (int32_t i = 1; i <= nMax; ++i) {
            chara.m_MoveReq = cMoveRequest();
            const int32_t done = ExecCmd(run);
            if (pMoves) pMoves->push_back({chara.m_MoveReq.dMoveX, chara.m_MoveReq.dMoveY});
            if (done) return i;
        }
        return nMax;
    }
    void Kind(uint8_t k, int32_t nSteps, double dSpeed = 1.0) {
        cmd.m_cKind = k;
        run.m_nDuration = nSteps;
        run.m_dSpeed = dSpeed;
        // The direction choice is copied into run here, so a test must set M().m_cDirChoice before
        // calling Kind, as the avoidance test does.
        run.m_cMode = int8_t(M().m_cDirChoice);
    }
    testutil::RecordingMedia media;
    cFlowCmd cmd;
    cCmdRun run;
};

// The target is (30, -40) away, 50 dots, at speed 2, which takes 25 steps. Each step moves along
// the unit vector (0.6, -0.8) times 2, giving (1.2, -1.6) on the last step too, because 50 divides
// evenly by 2.
TEST_F(CmdBodyTest, StraightToATargetEndsOnArrival) {
    chara.m_nFly = 1;
    M().m_cDestMode = 1, M().m_cCoord = 1, M().m_cUnit = 1;
    M().m_sTargetX = 30, M().m_sTargetY = -40;  // 50 dots away
    M().m_bMirrorX = 0;
    chara.m_bFixScreenX = chara.m_bFixScreenY = 1;
    Kind(CMD_MOVE_STRAIGHT, 1000, 2.0);
    std::vector<std::pair<double, double>> moves;
    EXPECT_EQ(Steps(1000, &moves), 25);
    EXPECT_DOUBLE_EQ(moves[24].first, 1.2);
    EXPECT_DOUBLE_EQ(moves[24].second, -1.6);
    EXPECT_EQ(chara.m_bFixScreenX + chara.m_bFixScreenY, 0);  // a move unpins
}

// The facing is read on every step, not only at the start: direction 0 gives -1 in X, and after
// the turn before step 2 the same command gives +1.
TEST_F(CmdBodyTest, StraightReversesAfterATurnAndKeepsItsAxisLocks) {
    chara.m_Def.m_bFixedDir = 1;
    chara.m_nDir = 0;
    M().m_cDirChoice = 0, M().m_sAngle = 0, M().m_bFlag62 = 1;
    Kind(CMD_MOVE_STRAIGHT, 10);
    std::vector<double> vx;
    BeginCmd(run);
    for (int32_t i = 0; i < 4; ++i) {
        if (i == 2) chara.m_nDir = 1;  // a direction command turns it
        chara.m_MoveReq = cMoveRequest();
        ExecCmd(run);
        vx.push_back(chara.m_MoveReq.dMoveX);
    }
    EXPECT_EQ(vx, (std::vector<double>{-1, -1, 1, 1}));
    // Locked X: nothing along X, whatever the direction.
    M().m_bFixX = 1;
    chara.m_MoveReq = cMoveRequest();
    // Steps restarts the command, so the X lock is checked from a fresh start as well.
    Steps(1);
    EXPECT_EQ(chara.m_MoveReq.dMoveX, 0);
}

TEST_F(CmdBodyTest, GroundTurnAtLedgesByBothSpeedSigns) {
    // Row 20 lies just under the box, whose bottom is 20 * 32 - 1 = 639. Its left edge, 500, is
    // over column 15 (480 to 511), and its right edge, 522, is over column 16 (512 to 543).
    g_Stage.m_nMapWidth = 20, g_Stage.m_nMapHeight = 15;
    world.SetupMap();
    const int32_t row = 20;
    auto solid = [&](int32_t col, bool on) {
        world.CellAt(col, row)->m_Block.m_cHitMode = on ? 1 : 0;
    };
    struct Case {
        bool left, right;  // ground under the box's left and right edge
        double s;
        int32_t legacy;
        int32_t want;      // facing afterwards
    };
    // The second and fifth cases differ only in the legacy flag, which flips the resulting facing.
    // Ground under both edges leaves the facing at 1.
    const std::vector<Case> cases = {
        {true, false, 1.0, 0, 0}, {true, false, -1.0, 0, 1}, {false, true, 1.0, 0, 1},
        {false, true, -1.0, 0, 0}, {true, false, -1.0, 1, 0}, {true, true, 1.0, 0, 1},
    };
    for (const Case& c : cases) {
        solid(15, c.left), solid(16, c.right);
        g_SystemData.m_bLegacy805 = c.legacy;
        chara.m_rcBox = {15 * 32 + 20, row * 32 - 32, 16 * 32 + 10, row * 32 - 1};
        chara.m_nDir = 1;
        chara.m_Def.m_bFixedDir = 1;  // turns even so
        Kind(CMD_MOVE_GROUND_TURN, 1, c.s);
        Steps(1);
        EXPECT_EQ(chara.m_nDir, c.want) << c.left << c.right << c.s << c.legacy;
    }
    // Above the map and beside it the test reads the map's edge cells.
    chara.m_rcBox = {-500, -900, -468, -869};
    Steps(1);
    chara.m_rcBox = {1e9, 1e9, 1e9 + 31, 1e9 + 31};
    Steps(1);
    // A flyer does nothing at all.
    chara.m_nFly = 1;
    chara.m_bAnimRequest = 0;
    chara.m_MoveReq = cMoveRequest();
    Steps(1);
    EXPECT_EQ(chara.m_MoveReq.dMoveX, 0);
    EXPECT_EQ(chara.m_bAnimRequest, 0);
}

// The wall with ID 7 now has its left edge at 196, while the turn was recorded at 200. After the
// turn the X move is the leftward speed of 1 plus a further 8, and the turn request is consumed.
TEST_F(CmdBodyTest, GroundTurnFollowsTheSolidCharacterAndIgnoresKnockBack) {
    g_listChara.clear();
    g_listChara.emplace_back();
    cNpc& wall = g_listChara.back();
    wall.m_nId = 7;
    wall.m_rcBox.left = 196;
    chara.m_nDir = 1;
    chara.m_bTurnReq = 1, chara.m_nTurnAtId = 7, chara.m_dTurnAtX = 200;  // it moved 4 left
    Kind(CMD_MOVE_GROUND_TURN, 1, 1.0);
    Steps(1);
    EXPECT_EQ(chara.m_nDir, 0);
    EXPECT_DOUBLE_EQ(chara.m_MoveReq.dMoveX, -1 - 8);
    EXPECT_EQ(chara.m_bTurnReq, 0);
    // With a knock-back in X the same command only moves on at its speed.
    chara.m_dImpactX = 2;  // knocked back: just onward
    chara.m_MoveReq = cMoveRequest();
    Steps(1);
    EXPECT_DOUBLE_EQ(chara.m_MoveReq.dMoveX, -1);
    // The list is emptied so the wall does not reach later tests.
    g_listChara.clear();
}

TEST_F(CmdBodyTest, CircleReturnsToItsStart) {
    chara.m_nFly = 1;
    M().m_sParam = 2, M().m_sAngle = 0, M().m_sDistance = 360, M().m_cHowMove = 0, M().m_bMirrorX = 0;
    Kind(CMD_MOVE_CIRCLE, 60);
    // The init procedure is called directly to read the speed it derives, 6.0 here, before Steps
    // runs the command.
    MOVE_INIT_PROCS[CMD_MOVE_CIRCLE](run, chara);
    EXPECT_DOUBLE_EQ(run.m_dSpeed, 6.0);
    std::vector<std::pair<double, double>> moves;
    EXPECT_EQ(Steps(100, &moves), 60);
    double x = 0, y = 0, far = 0;
    // The moves are summed into a path: the path must close to within 1e-9, and its farthest point
    // from the start must lie about 64 dots away.
    for (auto [dx, dy] : moves) x += dx, y += dy, far = std::max(far, std::hypot(x, y));
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    EXPECT_NEAR(far, 64, 1.5);  // the diameter of a 32-dot radius
}

TEST_F(CmdBodyTest, ChargeKeepsItsFirstDirection) {
    chara.m_Def.m_bFixedDir = 0;
    cChara target;
    // The target starts to the right, at x 300. After every step it is moved to x 0, behind the
    // character, yet each recorded move stays +2 and the facing stays 1.
    Place(target, 300, 100);
    chara.m_vecTarget.assign(4, nullptr);
    chara.m_vecTarget[0] = &target;
    Kind(CMD_MOVE_CHARGE, 5, 2.0);
    std::vector<std::pair<double, double>> moves;
    BeginCmd(run);
    for (int32_t i = 0; i < 3; ++i) {
        chara.m_MoveReq = cMoveRequest();
        ExecCmd(run);
        moves.push_back({chara.m_MoveReq.dMoveX, chara.m_MoveReq.dMoveY});
        Place(target, 0, 100);  // it runs past
    }
    for (auto [dx, dy] : moves) EXPECT_DOUBLE_EQ(dx, 2.0);
    EXPECT_EQ(chara.m_nDir, 1);
    chara.m_vecTarget[0] = nullptr;  // no target: no movement
    chara.m_MoveReq = cMoveRequest();
    Steps(1);
    EXPECT_EQ(chara.m_MoveReq.dMoveX, 0);
}

TEST_F(CmdBodyTest, HomingReaimsEveryInterval) {
    chara.m_nFly = 1;
    cChara target;
    chara.m_vecTarget.assign(4, nullptr);
    chara.m_vecTarget[0] = &target;
    M().m_sParam = 30;
    Kind(CMD_MOVE_HOMING, 100);
    // A parameter of 30 gives a re-aim delay of 30 steps.
    MOVE_INIT_PROCS[CMD_MOVE_HOMING](run, chara);
    EXPECT_EQ(run.Delay(), 30);
    std::vector<int32_t> changes;
    // 99 is a start value that no step's m_dVX equals, so step 0 is always recorded as a change.
    double last = 99;
    BeginCmd(run);
    Place(target, 400, 300);
    for (int32_t i = 0; i < 90; ++i) {
        // The character drops one dot per step, so the direction to the target changes every step.
        // m_dVX still changes only at steps 0, 30 and 60.
        Place(chara, 100, 100 + i);  // the direction to the target keeps changing
        ExecCmd(run);
        if (run.m_dVX != last) changes.push_back(i), last = run.m_dVX;
    }
    EXPECT_EQ(changes, (std::vector<int32_t>{0, 30, 60}));
}

TEST_F(CmdBodyTest, AvoidanceBringsACharacterBackFromTheRight) {
    M().m_cDirChoice = 2;
    Kind(CMD_MOVE_AVOID_OFFSCREEN, 1, 1.5);
    // At a left of 620 the command moves it back at its speed of 1.5; at 600 it does not move.
    chara.m_Sprite.left = 620;
    Steps(1);
    EXPECT_DOUBLE_EQ(chara.m_MoveReq.dMoveX, -1.5);
    chara.m_Sprite.left = 600;
    chara.m_MoveReq = cMoveRequest();
    Steps(1);
    EXPECT_EQ(chara.m_MoveReq.dMoveX, 0);
}

TEST_F(CmdBodyTest, DisableCancelsKnockBack) {
    chara.m_dImpactX = 3, chara.m_dSpeedY = -2, chara.m_dInertiaY = 4, chara.m_MoveReq.dMoveX = 1;
    chara.m_bFixScreenX = 1;
    Kind(CMD_MOVE_DISABLE, 1);
    // The command runs with no movement part at all. It still clears the knock-back, the vertical
    // speed, the inertia, the move request and the screen pin, and it sets m_bNoGravity.
    cmd.m_pMove.Reset();
    Steps(1);
    EXPECT_EQ(chara.m_dImpactX, 0);
    EXPECT_EQ(chara.m_dSpeedY, 0);
    EXPECT_EQ(chara.m_dInertiaY, 0);
    EXPECT_EQ(chara.m_MoveReq.dMoveX, 0);
    EXPECT_EQ(chara.m_bNoGravity, 1);  // no gravity for the rest of the step
    EXPECT_EQ(chara.m_bFixScreenX, 0);
}

TEST_F(CmdBodyTest, BeatsOfShotDirectionAndSword) {
    cmd.m_sSound = 3;
    cmd.m_bSoundOnScreen = 0;
    cmd.m_pMove.Reset();
    // Runs the kind for nTime * 6 * b steps and returns the steps on which a sound was added. For
    // the shot with b = 2 and nTime = 3 that is 36 steps, with sounds every 12 steps at 0, 12 and
    // 24.
    auto soundSteps = [&](uint8_t kind, int32_t b, int32_t nTime) {
        Ratio(b);
        cmd.m_cKind = kind;
        run.m_nDuration = nTime * 6 * b;
        media.sounds.clear();
        std::vector<int32_t> at;
        BeginCmd(run);
        for (int32_t i = 0; i < nTime * 6 * b; ++i) {
            const size_t n = media.sounds.size();
            ExecCmd(run);
            if (media.sounds.size() > n) at.push_back(i);
        }
        return at;
    };
    EXPECT_EQ(soundSteps(CMD_SHOT, 2, 3), (std::vector<int32_t>{0, 12, 24}));
    chara.m_Def.m_bFixedDir = 1;
    // With a fixed facing the direction command sounds on each of its 10 periods of 6 steps. The
    // sword sounds only on its first step.
    EXPECT_EQ(soundSteps(CMD_DIRECTION, 1, 10).size(), 10u);
    EXPECT_EQ(soundSteps(CMD_SWORD, 1, 3), (std::vector<int32_t>{0}));
    chara.m_Def.m_bFixedDir = 0;  // faces the way it moves: the command does nothing
    EXPECT_TRUE(soundSteps(CMD_DIRECTION, 1, 1).empty());
    // Sounds on screen only.
    cmd.m_bSoundOnScreen = 1;
    chara.m_bOnScreen = 0;
    EXPECT_TRUE(soundSteps(CMD_SHOT, 1, 1).empty());
}

// Slot 0 holds a character straight above and slot 1 one to the right. Each case resets run's
// count and makes run the world's current command, so ExecCommand dispatches the direction command
// through it.
TEST_F(CmdBodyTest, DirectionChoices) {
    chara.m_Def.m_bFixedDir = 1;
    cChara above;
    Place(above, 100, 0);  // straight above: not to the right
    cChara right;
    Place(right, 400, 100);
    chara.m_vecTarget = {&above, &right, nullptr, nullptr};
    cmd.m_cKind = CMD_DIRECTION;
    struct Case {
        int32_t p, from, lastWall, want;
    };
    // Parameters 10 and 11 read the last wall side, which is 1 in those cases.
    const std::vector<Case> cases = {
        {0, 1, 0, 0}, {1, 0, 0, 1}, {2, 1, 0, 0}, {3, 0, 0, 1}, {4, 0, 0, 1}, {5, 1, 0, 0},
        {6, 1, 0, 1},  // empty slot: stays
        {10, 0, 1, 1}, {11, 0, 1, 0}, {12, 1, 0, 1},
    };
    for (const Case& c : cases) {
        cmd.m_vecParam = {c.p};
        chara.m_nDir = c.from;
        chara.m_nLastWallSide = c.lastWall;
        run.m_nCount = 0;
        world.m_lpCurCmd = &run;
        ExecCommand(chara);
        EXPECT_EQ(chara.m_nDir, c.want) << c.p;
    }
}

TEST_F(CmdBodyTest, JumpLastsItsRiseWhateverItsTime) {
    // The gravity step is set before SetFlows, which fills in the jump's values when the flows are
    // set.
    g_Stage.m_dGravityStep = 0.5;
    cVec<cFlow> flows(1);
    cFlowCmd jump;
    jump.m_cKind = CMD_JUMP;
    jump.m_sTime = 0;
    jump.m_vecParam = {0, 0, 4};
    flows[0].m_vecCmd.push_back(jump);
    SetFlows(chara, flows, 0, -1);
    // With m_sTime 0, SetFlows writes JumpDurationForHbl(4) into the command's time. The run's
    // duration becomes that time times 6, and its speed is the negative, upward
    // JumpSpeedForHbl(4).
    const cCmdRun& r = chara.m_vecFlowRun[0].m_vecCmdRun[0];
    const int32_t t = chara.JumpDurationForHbl(4);
    EXPECT_GT(t, 0);
    EXPECT_EQ(r.m_pCmd->m_sTime, t);
    EXPECT_EQ(r.m_nDuration, t * 6);
    EXPECT_DOUBLE_EQ(r.m_dSpeed, chara.JumpSpeedForHbl(4));
    EXPECT_LT(r.m_dSpeed, 0);
}

}  // namespace

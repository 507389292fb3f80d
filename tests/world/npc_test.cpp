/*
 * Checks character and item setup, activity, jumping, flows and drawing. SetUp installs a StepFlow
 * as flow services, sets the stage sizes the boxes are built from and builds an empty 40 x 30 map
 * with both scroll positions at 320. Every character is first set up with InitFromDef, then placed
 * with PlaceAtBlock or MoveTo before the method under test runs; MoveTo calls OnMovedX and
 * OnMovedY so boxes derived from the collision box follow it. Sounds and blits come back through
 * the fixture's recording media.
 */
#include <gtest/gtest.h>

#include <functional>

#include "world/actors.h"
#include "world/world_fixture.h"

namespace {

using testutil::RecordingMedia;

// Counts each flow step and returns onStep's result, or 0 when none is set.
class StepFlow : public testutil::RecordingFlow {
public:
    std::function<int32_t(cChara&, cFlowRun&)> onStep;
    int32_t steps = 0;
    int32_t Step(cChara& chara, cFlowRun& run) override {
        ++steps;
        return onStep ? onStep(chara, run) : 0;
    }
};

class NpcTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Character flows now step through steps, so tests can count them and act inside a step.
        SetFlowServices(&steps);
        cStage& st = g_Stage;
        // These sizes feed InitFromDef: a walker's box is 16 x 24 at scale 1 and 32 x 48 at scale
        // 2.
        st.m_nCharaW = 16, st.m_nCharaH = 24, st.m_nCharaFlyW = 16, st.m_nCharaFlyH = 16;
        st.m_bCharaBottom = 1, st.m_bCharaFlyBottom = 0;
        st.m_nCharaRangeW = 12, st.m_nCharaRangeH = 24, st.m_nCharaRangeFlyW = 12, st.m_nCharaRangeFlyH = 16;
        st.m_bCharaRangeBottom = 1, st.m_bCharaRangeFlyBottom = 0;
        st.m_nCharaShotRangeW = 30, st.m_nCharaShotRangeH = 30;
        st.m_nShotPlayerW = 20, st.m_nShotPlayerH = 10;
        st.m_nItemW = 28, st.m_nItemH = 28;
        Build(std::vector<std::string>(30, std::string(40, '.')));
        // With the view at (320, 320), tests treat x 600 / y 500 as in view and x 1200 or y 1000
        // as out of it.
        world.m_ScrollX.m_dPos = 320;
        world.m_ScrollY.m_dPos = 320;
    }
    // Sets only the flying flag and active range; everything else keeps its default.
    static cCharaDef Def(int32_t fly = 0, int32_t range = 0) {
        cCharaDef d;
        d.m_cFly = uint8_t(fly);
        d.m_cActiveRange = uint8_t(range);
        return d;
    }
    // Sets the top-left corner, then lets the character bring derived boxes up to date.
    static void MoveTo(cNpc& c, double x, double y) {
        c.m_rcBox.left = x;
        c.m_rcBox.top = y;
        c.OnMovedX();
        c.OnMovedY();
    }
    StepFlow steps;
};

TEST_F(NpcTest, InitFromDefBoxesByHitKind) {
    struct Case {
        int fly, hitKind, block, scale;
        int boxOx, boxOy, boxW, boxH;
        // Offsets are relative to the collision box. E.g. kind 0 at scale 1: a 12-wide contact box
        // in a 16-wide box sits (16 - 12) / 2 = 2 right, a 30-wide shot box (16 - 30) / 2 = -7.
        // Scale 2 doubles every figure; a block character uses its 32 x 32 cell for all boxes.
        cHitBox contact, shot;  // offsets and sizes only
    } cases[] = {
        {0, 0, 0, 1, 8, 8, 16, 24, {{}, 2, 0, 12, 24}, {{}, -7, -7, 30, 30}},
        {0, 1, 0, 1, 8, 8, 16, 24, {{}, -7, -7, 30, 30}, {{}, -7, -7, 30, 30}},
        {0, 2, 0, 1, 8, 8, 16, 24, {{}, -2, 3, 20, 10}, {{}, -7, -7, 30, 30}},
        {0, 3, 0, 1, 8, 8, 16, 24, {{}, -8, -8, 32, 32}, {{}, -7, -7, 30, 30}},
        {1, 0, 0, 1, 8, 8, 16, 16, {{}, 2, 0, 12, 16}, {{}, -7, -7, 30, 30}},
        {0, 0, 0, 2, 16, 16, 32, 48, {{}, 4, 0, 24, 48}, {{}, -14, -14, 60, 60}},
        {0, 0, 1, 1, 0, 0, 32, 32, {{}, 0, 0, 32, 32}, {{}, 0, 0, 32, 32}},
        {0, 0, 1, 2, 0, 0, 64, 64, {{}, 0, 0, 64, 64}, {{}, 0, 0, 64, 64}},
    };
    for (const Case& k : cases) {
        cCharaDef d = Def(k.fly);
        d.m_cHitKind = uint8_t(k.hitKind);
        d.m_bBlockChara = uint8_t(k.block);
        d.m_cScale = uint8_t(k.scale);
        cNpc c;
        c.InitFromDef(5, d, nullptr, 0, 0, 0);
        c.PlaceAtBlock(3, 4);
        const std::string at = "fly " + std::to_string(k.fly) + " kind " + std::to_string(k.hitKind) + " block " +
                                std::to_string(k.block) + " scale " + std::to_string(k.scale);
        EXPECT_EQ(c.m_Sprite.m_nOfsX, k.boxOx) << at;
        EXPECT_EQ(c.m_Sprite.m_nOfsY, k.boxOy) << at;
        EXPECT_EQ(c.m_nBoxW, k.boxW) << at;
        EXPECT_EQ(c.m_nBoxH, k.boxH) << at;
        auto sizes = [](const cHitBox& b) { return std::vector<int>{b.m_nOfsX, b.m_nOfsY, b.m_nW, b.m_nH}; };
        EXPECT_EQ(sizes(c.m_ContactBox), sizes(k.contact)) << at;
        EXPECT_EQ(sizes(c.m_ShotBox), sizes(k.shot)) << at;
        // The boxes follow the integer part of the collision box.
        EXPECT_EQ(c.m_ContactBox.m_rc.left, double(int(c.m_rcBox.left) + k.contact.m_nOfsX)) << at;
        EXPECT_EQ(c.m_ShotBox.m_rc.bottom, double(int(c.m_rcBox.top) + k.shot.m_nOfsY + k.shot.m_nH - 1)) << at;
    }
    // Placed on cell (3, 4) at scale 1: the sprite's cell, half a pixel right.
    cNpc c;
    c.InitFromDef(5, Def(), nullptr, 0, 0, 0);
    c.PlaceAtBlock(3, 4);
    // Cell column 3 is world column 13: 13 * 32 + 8 = 424, plus the half pixel gives 424.5; top is
    // 14 * 32 + 8 = 456.
    EXPECT_EQ(c.m_rcBox.left, 13 * 32 + 8 + 0.5);
    EXPECT_EQ(c.m_rcBox.top, 14 * 32 + 8);
}

TEST_F(NpcTest, InitFromDefSettings) {
    cCharaDef d = Def(1, 3);
    d.m_cScale = 0;
    d.m_cLayer = 9;  // past the eight group lists
    d.m_vecFlow = cVec<cFlow>(2, cFlow());
    cItem item;
    item.m_nGraphicNo = 4;
    item.m_Def.m_sGraphicNo = 4;
    cNpc c;
    // Argument 7 becomes both group and id, 100 the home x and 2 the copy number, as the checks
    // below show.
    c.InitFromDef(7, d, &item, 100, 200, 2);
    EXPECT_EQ(c.m_Def.m_cScale, 1);
    EXPECT_EQ(c.m_nGroup, 7);
    EXPECT_EQ(c.m_nId, 7);
    EXPECT_EQ(c.m_sCopyNo, 2);
    EXPECT_EQ(c.m_dHomeX, 100);
    // Active range 3 sets both skip flags.
    EXPECT_EQ(c.m_bSkipRangeX, 1);
    EXPECT_EQ(c.m_bSkipRangeY, 1);
    EXPECT_EQ(c.m_AnimSeq.m_nAnim, 0);  // flying
    EXPECT_EQ(c.m_vecFlowRun.Size(), 2);
    EXPECT_EQ(c.m_OwnItem.m_nGraphicNo, 4);
    // Setting up again without an item clears the own item left by the previous call.
    c.InitFromDef(7, Def(), nullptr, 0, 0, 0);
    EXPECT_EQ(c.m_OwnItem.m_nGraphicNo, 0);
    EXPECT_EQ(c.m_OwnItem.m_Def.m_sGraphicNo, 0);
    EXPECT_EQ(c.m_AnimSeq.m_nAnim, 1);  // walking
}

TEST_F(NpcTest, ActivityTable) {
    enum { IN, OUT_X, OUT_Y };
    enum { STANDING, JUMPED, FELL_AFTER_APPEARING, STOOD_AFTER_APPEARING };
    struct Case {
        // Active range 1 keeps a character active above or below the view, range 2 beside it,
        // range 3 both. A walker that jumped or fell after appearing still appears out of range; a
        // flyer never does.
        int range, where, fly, state;
        int inRange, appeared;
    } cases[] = {
        {0, IN, 0, STANDING, 1, 1},
        {0, OUT_X, 0, STANDING, 0, 0},
        {0, OUT_Y, 0, STANDING, 0, 0},
        {1, OUT_X, 0, STANDING, 0, 0},
        {1, OUT_Y, 0, STANDING, 1, 1},
        {2, OUT_X, 0, STANDING, 1, 1},
        {2, OUT_Y, 0, STANDING, 0, 0},
        {3, OUT_X, 1, STANDING, 1, 1},
        {3, OUT_Y, 0, STANDING, 1, 1},
        {0, IN, 1, STANDING, 1, 1},
        {0, OUT_X, 1, JUMPED, 0, 0},
        {0, OUT_X, 0, JUMPED, 0, 1},
        {0, OUT_X, 0, FELL_AFTER_APPEARING, 0, 1},
        {0, OUT_X, 0, STOOD_AFTER_APPEARING, 0, 0},
        {0, OUT_X, 1, FELL_AFTER_APPEARING, 0, 0},
    };
    for (const Case& k : cases) {
        cNpc c;
        c.InitFromDef(1, Def(k.fly, k.range), nullptr, 0, 0, 0);
        MoveTo(c, k.where == OUT_X ? 1200 : 600, k.where == OUT_Y ? 1000 : 500);
        c.m_bAirborne = k.state == FELL_AFTER_APPEARING ? 1 : 0;
        c.m_bJumpStarted = k.state == JUMPED ? 1 : 0;
        c.m_bAppeared = k.state >= FELL_AFTER_APPEARING ? 1 : 0;
        const std::string at = "range " + std::to_string(k.range) + " where " + std::to_string(k.where) + " fly " +
                               std::to_string(k.fly) + " state " + std::to_string(k.state);
        // UpdateActive reports whether the character is in range; SetAppeared whether it now
        // counts as appeared.
        EXPECT_EQ(c.UpdateActive(world.m_vecGroupFlag), k.inRange) << at;
        EXPECT_EQ(c.SetAppeared(world.m_vecGroupFlag), k.appeared) << at;
        if (k.appeared) {
            EXPECT_EQ(c.m_bAppeared, 1) << at;
        }
    }
}

TEST_F(NpcTest, ActivityGroupAndStayActive) {
    world.m_vecGroupFlag.assign(8, 0);
    cCharaDef d = Def();
    d.m_bGroupOn = 1;
    d.m_sGroupNo = 3;
    cNpc seen, away;
    seen.InitFromDef(1, d, nullptr, 0, 0, 0);
    d.m_bStayActive = 1;
    away.InitFromDef(2, d, nullptr, 0, 0, 0);
    MoveTo(seen, 600, 500);
    MoveTo(away, 1200, 500);
    away.m_bAirborne = 0;
    // Out of view with no group flag raised yet, the stay-active character is neither active nor
    // appeared.
    EXPECT_EQ(away.UpdateActive(world.m_vecGroupFlag), 0);
    EXPECT_EQ(away.SetAppeared(world.m_vecGroupFlag), 0);
    EXPECT_EQ(seen.UpdateActive(world.m_vecGroupFlag), 1);
    EXPECT_EQ(world.m_vecGroupFlag[3], 1);
    // seen, inside the view, raised flag 3 above; that lets away appear and sets both its skip
    // flags.
    EXPECT_EQ(away.SetAppeared(world.m_vecGroupFlag), 1);  // its group has been seen
    EXPECT_EQ(away.m_bSkipRangeX + away.m_bSkipRangeY, 2);
    world.m_vecGroupFlag[3] = 0;
    EXPECT_EQ(away.UpdateActive(world.m_vecGroupFlag), 1);  // stays active wherever it goes
    // A group number past the flags raises nothing.
    cCharaDef bad = Def();
    bad.m_bGroupOn = 1;
    // Group 40 lies past the 8 flags; the checks expect normal in-view results.
    bad.m_sGroupNo = 40;
    cNpc c;
    c.InitFromDef(3, bad, nullptr, 0, 0, 0);
    MoveTo(c, 600, 500);
    EXPECT_EQ(c.UpdateActive(world.m_vecGroupFlag), 1);
    EXPECT_EQ(c.SetAppeared(world.m_vecGroupFlag), 1);
}

TEST_F(NpcTest, ComputerSideJumpSwitches) {
    enum { FRESH, AIRBORNE, AIR_COUNT, JUMPED, STARTED, WAITED_LONG, SILENT_OFF_SCREEN };
    struct Case {
        int simple, airCount, state;
        // jumps expects speed -6 and riding cleared, sound one play of sound 3, started the value
        // of run.m_bInit afterwards. Simple mode jumps from JUMPED; the other mode needs the air
        // count setting for it.
        int jumps, sound, started;
    } cases[] = {
        {1, 0, FRESH, 1, 1, 1},
        {1, 0, AIRBORNE, 0, 0, 0},
        {1, 0, AIR_COUNT, 0, 0, 0},
        {1, 0, JUMPED, 1, 1, 1},
        {1, 0, STARTED, 0, 0, 1},  // the key lock holds it
        {0, 0, FRESH, 1, 1, 1},
        {0, 0, AIRBORNE, 0, 0, 0},
        {0, 1, AIR_COUNT, 0, 0, 0},
        {0, 0, AIR_COUNT, 1, 1, 1},
        {0, 0, JUMPED, 0, 0, 0},
        {0, 1, JUMPED, 1, 1, 1},
        {0, 0, STARTED, 0, 0, 1},
        {0, 0, WAITED_LONG, 0, 0, 1},
        {0, 0, SILENT_OFF_SCREEN, 1, 0, 1},
    };
    g_Stage.SetSpeedLevel(2);
    for (const Case& k : cases) {
        g_SystemData.m_bSimpleNpcJump = k.simple;
        g_SystemData.m_bNpcJumpUsesAirCount = k.airCount;
        media.sounds.clear();
        cNpc c;
        c.InitFromDef(1, Def(), nullptr, 0, 0, 0);
        c.m_bAirborne = k.state == AIRBORNE || k.state == WAITED_LONG;
        c.m_nAirCount = k.state == AIR_COUNT ? 2 : 0;
        c.m_bJumpStarted = k.state == JUMPED;
        c.m_bRiding = 1;  // on the ground
        c.m_bOnScreen = k.state != SILENT_OFF_SCREEN;
        c.m_bJumpKeyLock = k.state == STARTED || k.state == WAITED_LONG;
        cFlowCmd cmd;
        cmd.m_sSound = 3;
        cmd.m_bSoundOnScreen = 1;
        cCmdRun run;
        run.m_pCmd = &cmd;
        run.m_dSpeed = -6;
        // STARTED marks the run as already initialised, so the key lock decides the outcome.
        run.m_bInit = k.state == STARTED;
        run.m_nCount = k.state == WAITED_LONG ? 8 : 0;
        run.m_nRemain = 5;
        c.StartJump(run);
        const std::string at =
            "simple " + std::to_string(k.simple) + " air " + std::to_string(k.airCount) + " state " + std::to_string(k.state);
        EXPECT_EQ(c.m_dSpeedY, k.jumps ? -6.0 : 0.0) << at;
        EXPECT_EQ(c.m_bRiding, k.jumps ? 0 : 1) << at;
        if (k.jumps) {
            EXPECT_EQ(c.m_bJumpStarted + c.m_bJumpCut, 2) << at;
        }
        // The command's sound 3 is recorded as 20; off screen nothing plays, since the sound is
        // on-screen only.
        EXPECT_EQ(media.sounds, k.sound ? std::vector<int>{3 + 17} : std::vector<int>{}) << at;
        EXPECT_EQ(run.m_bInit, k.started) << at;
        // In the full mode a started or long-waited jump ends: the key lock is cleared and no
        // steps remain.
        if (!k.simple && (k.state == STARTED || k.state == WAITED_LONG)) {
            EXPECT_EQ(c.m_bJumpKeyLock, 0) << at;  // landed, or given up
            EXPECT_EQ(run.m_nRemain, 0) << at;
        }
    }
    // Waiting one step short of four frames keeps waiting.
    g_SystemData.m_bSimpleNpcJump = 0;
    cNpc c;
    c.InitFromDef(1, Def(), nullptr, 0, 0, 0);
    cCmdRun run;
    run.m_nCount = 7;
    c.StartJump(run);
    EXPECT_EQ(run.m_bInit, 0);
}

TEST_F(NpcTest, RunFlowsEndsAtOnceWhenVanished) {
    g_Database.m_vAnimeSet.clear();  // no locked frames: the idle animation may start
    cCharaDef d = Def(1);
    d.m_vecFlow = cVec<cFlow>(3, cFlow());
    for (cFlow& f : d.m_vecFlow.Mut()) f.m_vecCmd = cVec<cFlowCmd>(1, cFlowCmd());
    cNpc c;
    c.InitFromDef(1, d, nullptr, 0, 0, 0);
    // All three flows are running, so the first RunFlows steps each once.
    for (cFlowRun& r : c.m_vecFlowRun) r.m_bRunning = 1;
    c.m_dSpeedY = 3;
    c.m_nFlyChangeWait = 2;
    EXPECT_EQ(c.RunFlows(0), 0);
    EXPECT_EQ(steps.steps, 3);
    // The fly change wait also counts down from 2 to 1 and animation 2 starts.
    EXPECT_EQ(c.m_dSpeedY, 0);  // a flyer starts the frame still
    EXPECT_EQ(c.m_nFlyChangeWait, 1);
    EXPECT_EQ(c.m_AnimSeq.m_nAnim, 2);
    steps.onStep = [](cChara& ch, cFlowRun&) {
        ch.m_bVanished = 1;
        return 0;
    };
    steps.steps = 0;
    // The first flow marks the character vanished: RunFlows returns 1 after one step and clears
    // the world's current character.
    EXPECT_EQ(c.RunFlows(0), 1);
    EXPECT_EQ(steps.steps, 1);
    EXPECT_EQ(world.m_lpCurChara, nullptr);
}

TEST_F(NpcTest, OwnItemSignBlinksOnlyForATemporaryItem) {
    cNpc c;
    c.InitFromDef(1, Def(), nullptr, 0, 0, 0);
    c.m_bOnScreen = 1;
    c.m_Sprite.left = 100, c.m_Sprite.top = 50, c.m_Sprite.m_nW = 32;
    c.m_OwnItem.m_Sprite.m_nW = 32, c.m_OwnItem.m_Sprite.m_nH = 32;
    c.m_OwnItem.m_Def.m_cGraphicKind = 2;
    // 96 draws of a lasting item blit nothing.
    for (int i = 0; i < 96; ++i) c.DrawOwnItemSign(nullptr);
    EXPECT_TRUE(media.blits.empty());
    c.m_OwnItem.m_bTemporary = 1;
    // 192 draws of a temporary item give 64 blits, so the sign shows on only part of the draws.
    for (int i = 0; i < 192; ++i) c.DrawOwnItemSign(nullptr);
    ASSERT_EQ(media.blits.size(), 64u);
    // The sign is centred on the sprite, 100 + 32 / 2 = 116, less 8, and drawn 16 above its top.
    EXPECT_EQ(media.blits[0].x, 116 - 8);
    EXPECT_EQ(media.blits[0].y, 50 - 16);
    EXPECT_EQ(RecordingMedia::TokenOf(media.blits[0].src), 20);  // the icon sheet
}

TEST_F(NpcTest, ItemDrawStretchRule) {
    // Entry 2 is the one graphic 2 uses: a big-cell sheet with cell size 2, giving 64-pixel source
    // cells.
    g_Database.m_vBmpCharaExc.assign(3, cBmpCharaExc());
    g_Database.m_vBmpCharaExc[2].m_bBigCell = 1;
    g_Database.m_vBmpCharaExc[2].m_nCellSize = 2;
    struct Case {
        int kind, scale, temporary;
        bool stretched;
        int w, srcW;
    } cases[] = {
        {2, 1, 0, false, 32, 32},
        {2, 2, 0, true, 64, 32},
        {2, 2, 1, false, 32, 32},  // a temporary item is never scaled
        {4, 2, 0, false, 64, 64},
        {4, 1, 0, true, 32, 64},
        {4, 3, 0, true, 96, 64},
    };
    for (const Case& k : cases) {
        cItemDef d;
        d.m_cGraphicKind = uint8_t(k.kind);
        d.m_sGraphicNo = 2;
        d.m_cScale = uint8_t(k.scale);
        cItem it;
        it.InitFromDef(1, d, k.temporary);
        it.m_Sprite.left = 40, it.m_Sprite.top = 60;
        media.blits.clear();
        it.Draw(nullptr, 1);
        const std::string at = "kind " + std::to_string(k.kind) + " scale " + std::to_string(k.scale);
        ASSERT_EQ(media.blits.size(), 1u) << at;
        EXPECT_EQ(media.blits[0].stretched, k.stretched) << at;
        EXPECT_EQ(media.blits[0].w, k.w) << at;
        EXPECT_EQ(media.blits[0].sw, k.srcW) << at;
        EXPECT_EQ(media.blits[0].x, 40) << at;
    }
    // The overlay icon: a chip-sheet cell over the sprite, stretched above scale 1; hidden draws nothing.
    cItemDef d;
    d.m_bShowNumber = 1;
    d.m_sNumber = 17;
    for (int scale : {1, 2}) {
        d.m_cScale = uint8_t(scale);
        cItem it;
        it.InitFromDef(1, d, 0);
        media.blits.clear();
        it.Draw(nullptr, 0);
        ASSERT_EQ(media.blits.size(), 2u);
        const RecordingMedia::Blit& b = media.blits[1];
        EXPECT_EQ(RecordingMedia::TokenOf(b.src), 2);
        EXPECT_EQ(b.sx, 32);
        EXPECT_EQ(b.sy, 64);
        EXPECT_EQ(b.stretched, scale > 1);
        EXPECT_EQ(b.w, 32 * scale);
    }
    d.m_bHidden = 1;
    cItem hidden;
    hidden.InitFromDef(1, d, 0);
    media.blits.clear();
    hidden.Draw(nullptr, 0);
    EXPECT_TRUE(media.blits.empty());
}

TEST_F(NpcTest, ItemPlaceAtBlockKeepsTheBottomLine) {
    cItemDef d;
    d.m_cScale = 2;
    cItem it;
    it.InitFromDef(1, d, 0);
    it.PlaceAtBlock(3, 4, 1);
    // Box 28 x 28 at scale 1 sits 2 pixels into its cell; at scale 2 it grows left and up.
    EXPECT_EQ(it.m_rcBox.left, 13 * 32 + 2 + 0.5 - 14);
    EXPECT_EQ(it.m_rcBox.top, 14 * 32 + 2 - 30);
    EXPECT_EQ(it.m_rcBox.bottom, it.m_rcBox.top + 56 - 1);
}

}  // namespace

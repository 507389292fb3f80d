/*
 * Tests cChara's two-way links (targets, parent, back-links and shot links) across detaching,
 * copying, assignment and destruction. Also tested: serials as identity, flow runs pointing into
 * the copy's own flows, and Reset from a definition. The rest covers animation-set building,
 * attack-box sizing, vertical adjustment on scale and centre snapping. The CharaTest fixture
 * builds animation sets from picture lists for these checks.
 */
#include <gtest/gtest.h>

#include <memory>

#include "world/chara.h"
#include "world/shot.h"
#include "world/world_fixture.h"

namespace {

class CharaTest : public WorldFixture {
protected:
    // Animation set n: animations of the given pictures, each frame one duration unit.
    static cAnimeSet Set(std::vector<std::vector<int>> anims) {
        // Each picture becomes a frame of one duration unit. SetAnimSet is shown to build such a
        // frame with duration 6 and lock 1, and to append a loop frame.
        cAnimeSet s;
        s.m_vAnim.clear();
        for (auto& pics : anims) {
            cNamedEntry e;
            e.m_vFrame.clear();
            for (int p : pics) {
                cEntryItem f;
                f.m_nPicture = p;
                f.m_nDuration = 1;
                e.m_vFrame.push_back(f);
            }
            s.m_vAnim.push_back(e);
        }
        return s;
    }
};

// Links both ways: b has a as targets 2 and 3 and as parent; a has fired a shot aimed at b.
struct Linked {
    cShot shot;  // outlives the characters, whose destruction lets go of it
    cChara a, b;
    // Reset gives four target slots, so indices 1 and 2 exist. Back-link kinds 1 and 2 name b's
    // target slots and LINK_PARENT its parent. On the shot links, LINK_PARENT marks the owner side
    // and 0 the target side.
    Linked() {
        a.Reset(nullptr, 0, 0, 0);
        b.Reset(nullptr, 0, 0, 0);
        b.m_vecTarget[1] = b.m_vecTarget[2] = &a;
        b.m_pParent = &a;
        a.m_vecLinkIn = {{&b, 1}, {&b, 2}, {&b, LINK_PARENT}};
        shot.m_pOwner = &a;
        shot.m_pTarget = &b;
        a.m_vecShotLink.push_back({&shot, LINK_PARENT});
        b.m_vecShotLink.push_back({&shot, 0});
    }
};

// Detaching a clears every pointer to a (b's targets, b's parent, the shot's owner) but leaves the
// shot's target. Detaching b clears a's back-links and the shot's target but keeps its owner.
TEST_F(CharaTest, DetachLinksClearsEveryRelation) {
    Linked l;
    l.a.DetachLinks();
    EXPECT_EQ(l.b.m_vecTarget[1], nullptr);
    EXPECT_EQ(l.b.m_vecTarget[2], nullptr);
    EXPECT_EQ(l.b.m_pParent, nullptr);
    EXPECT_EQ(l.shot.m_pOwner, nullptr);
    EXPECT_EQ(l.shot.m_pTarget, &l.b);
    EXPECT_TRUE(l.a.m_vecLinkIn.empty());
    EXPECT_TRUE(l.a.m_vecShotLink.empty());
    // From the other side: b's targets let go of their back-links.
    Linked m;
    m.b.DetachLinks();
    EXPECT_TRUE(m.a.m_vecLinkIn.empty());
    EXPECT_EQ(m.shot.m_pTarget, nullptr);
    EXPECT_EQ(m.shot.m_pOwner, &m.a);
}

// Destroying s takes it off both characters' shot-link lists. The unlisted copy is destroyed first
// and must touch nothing.
TEST_F(CharaTest, DestroyedShotLeavesTheShotLinks) {
    cChara owner, target;
    {
        cShot s;
        s.m_pOwner = &owner;
        s.m_pTarget = &target;
        owner.m_vecShotLink = {{&s, LINK_PARENT}};
        target.m_vecShotLink = {{&s, 0}};
        cShot copy(s);  // not linked: its end changes nothing
    }
    EXPECT_TRUE(owner.m_vecShotLink.empty());
    EXPECT_TRUE(target.m_vecShotLink.empty());
}

// A copy starts with no back-links, and assignment drops the parent, while CopyChara keeps four
// target slots. Destroying these must leave the originals' links and the shot's pointers whole.
TEST_F(CharaTest, DestroyedCopyLeavesTheOriginalsLinksWhole) {
    Linked l;
    {
        auto copy = std::make_unique<cChara>(l.a);
        EXPECT_TRUE(copy->m_vecLinkIn.empty());
        cChara assigned;
        assigned.Reset(nullptr, 0, 0, 0);
        assigned = l.b;
        EXPECT_EQ(assigned.m_pParent, nullptr);
        assigned.CopyChara(l.b);
        EXPECT_EQ(assigned.m_vecTarget.Size(), 4);
    }
    EXPECT_EQ(l.b.m_vecTarget[1], &l.a);
    EXPECT_EQ(l.b.m_pParent, &l.a);
    EXPECT_EQ(l.a.m_vecLinkIn.Size(), 3);
    EXPECT_EQ(l.shot.m_pOwner, &l.a);
    EXPECT_EQ(l.shot.m_pTarget, &l.b);
}

// What a hit list names a character by: a copy is another character, an assignment keeps the
// one assigned to.
TEST_F(CharaTest, ASerialNamesOneCharacterForItsLife) {
    // Serials are nonzero and distinct, and a copy gets a fresh one. Assignment and CopyChara keep
    // b's own serial.
    cChara a, b;
    const cChara copy(a);
    EXPECT_NE(a.m_nSerial, 0u);
    EXPECT_NE(a.m_nSerial, b.m_nSerial);
    EXPECT_NE(copy.m_nSerial, a.m_nSerial);
    const uint64_t nSerial = b.m_nSerial;
    b = a;
    b.CopyChara(copy);
    EXPECT_EQ(b.m_nSerial, nSerial);
}

// The base-class SetFlows is called to build real runs, bypassing the recording fake. The copy's
// runs must point at its own m_Def flows and commands, not at a's, and the running flag must carry
// over.
TEST_F(CharaTest, CopyRelinksFlowRunsToItsOwnFlows) {
    cChara a;
    a.Reset(nullptr, 0, 0, 0);
    a.m_Def.m_vecFlow.resize(2);
    a.m_Def.m_vecFlow[1].m_vecCmd.resize(1);
    flow.cFlowServices::SetFlows(a, a.m_Def.m_vecFlow, 0, -1);
    a.m_vecFlowRun[1].m_bRunning = 1;
    cChara b(a);
    ASSERT_EQ(b.m_vecFlowRun.Size(), 2);
    EXPECT_EQ(b.m_vecFlowRun[1].m_pFlow, &b.m_Def.m_vecFlow[1]);
    EXPECT_EQ(b.m_vecFlowRun[1].m_vecCmdRun[0].m_pCmd, &b.m_Def.m_vecFlow[1].m_vecCmd[0]);
    EXPECT_EQ(b.m_vecFlowRun[1].m_bRunning, 1);
}

// A null definition leaves HP and SP at 0. From the definition, sight size 3 becomes 48. Reset
// also clears invincibility, immunities, animation effects and the report-to-parent flag. The
// start effect is emitted once with its effect, setting and value.
TEST_F(CharaTest, ResetFromDefinition) {
    Build({"...."}, 2);
    cCharaDef def;
    def.m_nMaxHp = 30;
    def.m_nMaxSp = 7;
    def.m_cSightSize = 3;
    def.m_sDecel = 50;
    def.m_bScrollSync = 1;
    def.m_sStartEffect = 4;
    def.m_cStartEffectA = 2;
    def.m_cStartEffectB = 9;
    cChara c;
    c.m_nInvincible = 5;
    c.m_listImmune.push_back({1, 2});
    c.m_listAnimEffect.push_back(cAnimEffect());
    c.m_bReportToParent = 1;
    c.Reset(nullptr, 1, 2, 0);
    EXPECT_EQ(c.m_nHp, 0);
    EXPECT_EQ(c.m_nSp, 0);
    c.Reset(&def, 100.5, 200.5, 3);
    EXPECT_EQ(c.m_sCopyNo, 3);
    EXPECT_EQ(c.m_vecTarget.Size(), 4);
    EXPECT_EQ(c.m_vecGroupFlag.Size(), 27);
    EXPECT_EQ(c.m_vecVar.Size(), 9);
    EXPECT_EQ(c.m_nHp, 30);
    EXPECT_EQ(c.m_nSp, 7);
    EXPECT_EQ(c.m_nLastWallSide, -1);
    EXPECT_EQ(c.m_bAirborne, 1);
    EXPECT_EQ(c.m_bScrollSync, 1);
    EXPECT_EQ(c.m_nSightSize, 48);
    EXPECT_DOUBLE_EQ(c.m_dDecel, 0.125);  // 50 hundredths / s squared
    EXPECT_DOUBLE_EQ(c.m_dHomeY, 200.5);
    EXPECT_EQ(c.m_nInvincible, 0);
    EXPECT_TRUE(c.m_listImmune.empty());
    EXPECT_TRUE(c.m_listAnimEffect.empty());
    EXPECT_EQ(c.m_bReportToParent, 0);
    ASSERT_EQ(play.charaEffects.size(), 1u);
    EXPECT_EQ(play.charaEffects[0].effect, 4);
    EXPECT_EQ(play.charaEffects[0].setting, 2);
    EXPECT_EQ(play.charaEffects[0].value, 9);
}

// Set 1 has two animations. After one step on animation 1 the tick is 1. An unforced SetAnimSet of
// the same set keeps that tick; a forced one sets it back to 0 and stays on animation 1.
TEST_F(CharaTest, SetAnimSetBuildsLoopsAndKeepsTheRunningOneUnlessForced) {
    g_Database.m_vAnimeSet = {Set({{1}}), Set({{3, 4}, {5}})};
    cChara c;
    c.m_Def.m_sAnimSet = 0;
    c.SetAnimSet(1, 0);
    ASSERT_EQ(c.m_AnimSeq.m_vecAnim.Size(), 2);
    const cAnimSteps want = {{3, 6, 1}, {4, 6, 1}, {ANIM_LOOP, 0, 1}};
    EXPECT_EQ(c.m_AnimSeq.m_vecAnim[0], want);
    c.m_AnimSeq.m_nAnim = 1;
    c.m_AnimSeq.Step();
    c.SetAnimSet(1, 0);
    EXPECT_EQ(c.m_AnimSeq.m_nTick, 1);
    c.SetAnimSet(1, 1);
    EXPECT_EQ(c.m_AnimSeq.m_nTick, 0);
    EXPECT_EQ(c.m_AnimSeq.m_nAnim, 1);
    // A set beyond the table is reported and set 0 is used.
    c.SetAnimSet(7, 0);
    EXPECT_EQ(c.m_AnimSeq.m_vecAnim.Size(), 1);
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_FALSE(ReportLines().empty());
}

// Mode 0 and mode 1 give different Y offsets for the same 20 by 10 sizes: 9 and 20. Mode 1 also
// stores the base offset and height (m_nOfsY0, m_nH0).
TEST_F(CharaTest, AttackBoxCentredOrBottomAligned) {
    cChara c;
    c.m_Sprite.m_nOfsX = 4;
    c.m_Sprite.m_nOfsY = 2;
    c.SetAttackBoxSizes(0, 20, 10);
    EXPECT_EQ(c.m_ContactBox.m_nOfsX, 2);
    EXPECT_EQ(c.m_ContactBox.m_nOfsY, 9);
    c.SetAttackBoxSizes(1, 20, 10);
    EXPECT_EQ(c.m_ContactBox.m_nOfsY, 20);
    EXPECT_EQ(c.m_ContactBox.m_nOfsY0, 20);
    EXPECT_EQ(c.m_ContactBox.m_nH0, 10);
}

// The cases show that when the anchor is not fixed, the flag picks the line: 0 gives the foot (70)
// and 1 the sprite (66). When it is fixed, keepsFoot picks the line instead. A second call with
// equal values moves nothing.
TEST_F(CharaTest, AdjustYOnScaleUnderItsSwitches) {
    struct Case {
        int fixed, keepsFoot, flag;
        double top;
    } cases[] = {
        // d = 1: foot line top -= box height 30; sprite line top -= 40 - 6.
        {0, 0, 0, 70}, {0, 0, 1, 66}, {1, 1, 1, 70}, {1, 0, 0, 66},
    };
    for (const Case& k : cases) {
        g_SystemData.m_bScaleAnchorFixed = k.fixed;
        g_SystemData.m_bScaleKeepsFoot = k.keepsFoot;
        cChara c;
        c.m_nBoxH0 = 30;
        c.m_Sprite.m_nH0 = 40;
        c.m_Sprite.m_nOfsY0 = 6;
        c.m_rcBox.top = 100;
        c.AdjustYOnScale(2, 1, k.flag);
        EXPECT_DOUBLE_EQ(c.m_rcBox.top, k.top) << k.fixed << k.keepsFoot << k.flag;
        c.AdjustYOnScale(2, 2, k.flag);
        EXPECT_DOUBLE_EQ(c.m_rcBox.top, k.top);
    }
}

// The sprite centre is 100 + 33 / 2 = 116 and 50 + 40 / 2 = 70. The box moves by target minus
// centre (34 and 10), and both run velocities are zeroed.
TEST_F(CharaTest, SnapCenterMovesTheSpriteCentreAndStopsTheRun) {
    cChara c;
    c.m_rcBox.left = 500;
    c.m_rcBox.top = 400;
    c.m_Sprite.left = 100;
    c.m_Sprite.top = 50;
    c.m_Sprite.m_nW = 33;
    c.m_Sprite.m_nH = 40;
    cCmdRun run;
    run.m_dVX = 3;
    run.m_dVY = -2;
    c.SnapCenter(150, 80, &run);
    EXPECT_DOUBLE_EQ(c.m_rcBox.left, 500 + 150 - 116);
    EXPECT_DOUBLE_EQ(c.m_rcBox.top, 400 + 80 - 70);
    EXPECT_EQ(run.m_dVX, 0);
    EXPECT_EQ(run.m_dVY, 0);
}

}  // namespace

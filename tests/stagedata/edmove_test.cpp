#include <gtest/gtest.h>

#include "core/record_json.h"
#include "core/services.h"
#include "layout.h"
#include "stagedata/edmove.h"
#include "support/testutil.h"

using layout::cBytes;
using layout::cLayout;

namespace {

const cLayout kMove = {
    {"m_cDestMode", 'b'},       {"m_cDirChoice", 'b'},        {"m_sAngle", 'h'},
    {"m_sAngleInc", 'h'},       {"m_bAngleMirror", 'b', 1, 158},
    {"m_bUseX", 'b'},           {"m_bUseY", 'b'},             {"m_sTargetX", 'h'},
    {"m_sTargetY", 'h'},        {"m_sTargetXDot", 'h'},       {"m_sTargetYDot", 'h'},
    {"m_cCoord", 'b'},          {"m_cUnit", 'b', 1, 891},     {"m_cAnchor", 'b', 1, 892},
    {"m_bStopAtTarget", 'b'},   {"m_bFixX", 'b'},             {"m_bFixY", 'b'},
    {"m_bMirrorX", 'b'},        {"m_bMirrorY", 'b'},          {"m_bFlag62", 'b'},
    {"m_bSnapAtTarget", 'b'},   {"m_bKeepFacing", 'b', 1, 162},
    {"m_cHowMove", 'b'},        {"m_sSpeed", 'h'},            {"m_sSpeedInc", 'h'},
    {"m_sDistance", 'h'},       {"m_sDistanceInc", 'h'},      {"m_cDistUnit", 'b', 1, 159},
    {"m_sParam", 'h'},          {"m_sParamInc", 'h'},         {"m_bInertia", 'b'},
    {"m_sMaxSpeed", 'h'},       {"m_dTurnFactor", 'd'},       {"m_cAnimKind", 'b', 1, 162},
    {"m_cTargetSlot", 'b', 1, 767},
};

class EdMoveTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    void TearDown() override {
        g_AppState.m_nTitleChoice = 0;
        g_nFileVersion = DATA_VERSION;
        ShellFixture::TearDown();
    }
};

TEST_F(EdMoveTest, CurrentBodyByteForByte) {
    layout::ExpectCurrentBody<cEdMove>(kMove, 35, 55);
}

TEST_F(EdMoveTest, Defaults) {
    cEdMove m;
    m.m_sSpeed = 99;
    m.m_dTurnFactor = 0;
    m.m_cTargetSlot = 3;
    m.SetDefaults();
    nlohmann::ordered_json j = DumpRecord(m);
    for (auto& [name, value] : j.items()) {
        nlohmann::ordered_json want = 0;
        if (name == "m_sSpeed") want = 10;
        if (name == "m_dTurnFactor") want = 1.0;
        for (const char* one : {"m_bAngleMirror", "m_bUseX", "m_bUseY", "m_bStopAtTarget", "m_bMirrorX", "m_bFlag62"})
            if (name == one) want = 1;
        EXPECT_EQ(value, want) << name;
    }
    EXPECT_EQ(j.size(), 35u);
}

// Every field lands where its version put it; members an old version did not store keep the
// new record's values, except the angle mirror that files before 158 did not have.
TEST_F(EdMoveTest, LayoutAtEveryGate) {
    auto adjust = [](int32_t v, const std::string& name, nlohmann::ordered_json& want) {
        if (name == "m_bAngleMirror" && v < 158) want = 0;
    };
    for (int32_t v : {0, 157, 158, 159, 161, 162, 766, 767, 890, 891, 892, 996})
        layout::ExpectLayoutAt<cEdMove>(kMove, v, {}, adjust);
}

TEST_F(EdMoveTest, UpgradeChain) {
    // The automatic value of the animation kind is 34; patch it to the values under test.
    struct Case { int32_t v; uint8_t stored, want; };
    for (Case c : {Case{800, 1, 2}, Case{800, 0, 0}, Case{800, 2, 2}, Case{829, 1, 2}, Case{830, 1, 1},
                   Case{996, 1, 1}, Case{997, 1, 1}}) {
        SCOPED_TRACE(c.v);
        cBytes b = layout::BaseBody(kMove, c.v);
        b.b[layout::OffsetOf(kMove, c.v, "m_cAnimKind")] = c.stored;
        cEdMove m;
        ASSERT_EQ(layout::LoadBody(m, c.v, b), 1);
        EXPECT_EQ(m.m_cAnimKind, c.want);
    }
    // Before 162 neither the facing switch nor the animation kind was stored: both 0 even when
    // the element held other values.
    cEdMove m;
    m.m_bKeepFacing = 1;
    m.m_cAnimKind = 2;
    m.m_cDistUnit = 1;
    ASSERT_EQ(layout::LoadBody(m, 150, layout::BaseBody(kMove, 150)), 1);
    EXPECT_EQ(m.m_bKeepFacing, 0);
    EXPECT_EQ(m.m_cAnimKind, 0);
    EXPECT_EQ(m.m_cDistUnit, 0);
    EXPECT_EQ(m.m_bAngleMirror, 0);
}

TEST_F(EdMoveTest, DirChoiceToCode) {
    struct Case { int32_t input, bNew, bRight, want; };
    const Case cases[] = {
        {0, 1, 1, 3}, {0, 0, 0, 2}, {0, 1, 0, 2}, {0, 0, 1, 3},
        {1, 1, 0, 2}, {2, 0, 0, 3}, {3, 1, 1, 6}, {4, 1, 0, 7}, {5, 0, 0, 8},
        {6, 1, 0, 9}, {7, 1, 0, 10}, {8, 0, 1, 11},
        {9, 1, 0, 0}, {9, 1, 1, 0}, {9, 0, 1, 3}, {9, 0, 0, 2},
        // Inputs outside the table count as "no direction".
        {10, 1, 1, 0}, {-1, 1, 1, 0}, {100, 0, 1, 3},
    };
    g_AppState.m_nTitleChoice = 0;
    for (const Case& c : cases)
        EXPECT_EQ(DirChoiceToCode(c.input, c.bNew, c.bRight), c.want) << c.input << " " << c.bNew << " " << c.bRight;
}

TEST_F(EdMoveTest, DirChoiceRuleDuringReplay) {
    // Input 9 tells the rules apart: new 0, old the facing code 3.
    struct Case { int32_t title, version, bNew, want; };
    const Case cases[] = {
        {0, 778, 1, 0}, {0, 778, 0, 3},      // not a replay: the flag decides
        {4, 777, 0, 0}, {4, 500, 0, 0},      // replays up to 777: new rule
        {4, 778, 1, 3}, {4, 779, 1, 3},      // 778 and 779: old rule
        {4, 780, 0, 3}, {4, 780, 1, 0}, {4, 997, 1, 0}, {4, 997, 0, 3},  // 780 on: the flag
        {3, 778, 1, 0},
    };
    for (const Case& c : cases) {
        g_AppState.m_nTitleChoice = c.title;
        g_nFileVersion = c.version;
        EXPECT_EQ(DirChoiceToCode(9, c.bNew, 1), c.want) << c.title << " " << c.version << " " << c.bNew;
    }
}

TEST_F(EdMoveTest, DamagedBodyIsRefused) {
    cBytes b = layout::BaseBody(kMove, DATA_VERSION);
    for (size_t n = 0; n < b.b.size(); ++n) {
        cBytes cut;
        cut.Put(b.b.data(), n);
        cEdMove m;
        EXPECT_EQ(layout::LoadBody(m, DATA_VERSION, cut), 0) << n;
    }
}

}  // namespace

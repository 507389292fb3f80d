/*
 * Checks how cEdShot is stored, upgraded and validated. The table kShot gives each stored field's
 * type letter, an element count of 3 for the two parameter arrays, and a first version for fields
 * that came later; the layout helpers build and check bodies from it. The upgrade tests patch
 * single fields of an automatic body and check what the loader fills in for fields that older
 * versions lacked. Validation of the scale and the effect depends on g_DatabaseSizes.nEffect,
 * which the fixture raises and restores. The copy offset arithmetic and the pattern and course
 * parameter tables are checked too.
 */
#include <gtest/gtest.h>

#include "core/record_json.h"
#include "layout.h"
#include "stagedata/dbrefs.h"
#include "stagedata/edshot.h"
#include "support/testutil.h"

using layout::cBytes;
using layout::cLayout;

namespace {

// Entries are in stored order; fields gated at 158, 197, 211, 213, 636, 671, 762 and 767 are
// absent from older bodies.
const cLayout kShot = {
    {"m_cCount", 'b'},          {"m_cPattern", 'b'},        {"m_sPatternParam", 'h', 3},
    {"m_cCentre", 'b', 1, 671}, {"m_cDirMode", 'b'},        {"m_bAim", 'b'},
    {"m_cCentreTarget", 'b', 1, 767},
    {"m_sAngle", 'h'},          {"m_sAngleInc", 'h'},       {"m_bAngleMirror", 'b', 1, 158},
    {"m_sSpread", 'h'},         {"m_cFlag56", 'b'},         {"m_cVolleys", 'b'},
    {"m_sOffsetX", 'h'},        {"m_sOffsetXInc", 'h'},     {"m_sOffsetY", 'h'},
    {"m_sOffsetYInc", 'h'},     {"m_bMirrorOffsetX", 'b'},  {"m_bMirrorOffsetY", 'b'},
    {"m_sGraphic", 'h'},        {"m_cZ", 'b'},              {"m_bHidden", 'b'},
    {"m_bOwnerGroup", 'b'},     {"m_cGroup", 'b'},          {"m_cFlag74", 'b'},
    {"m_cScale", 'b'},          {"m_cFlag76", 'b'},         {"m_cCourse", 'b'},
    {"m_sCourseParam", 'h', 3}, {"m_cTargetSlot", 'b', 1, 767},
    {"m_bCourseOption", 'b', 1, 211},
    {"m_sSpeed", 'h'},          {"m_sSpeedInc", 'h'},       {"m_bAccel", 'b', 1, 213},
    {"m_sAccel", 'h', 1, 213},  {"m_sAccelInc", 'h', 1, 213},
    {"m_sDistance", 'h'},       {"m_bDistance", 'b'},       {"m_sDistanceInc", 'h'},
    {"m_bKeepFlying", 'b'},     {"m_bLife", 'b'},           {"m_sLife", 'h'},
    {"m_sLifeInc", 'h'},        {"m_bPassBlocks", 'b'},     {"m_cHitFlag1", 'b'},
    {"m_cHitFlag2", 'b', 1, 636},
    {"m_cHitFlag3", 'b'},       {"m_cVanish", 'b'},         {"m_nPower", 'i'},
    {"m_sValue120", 'h'},       {"m_cImpact", 'b'},         {"m_sEffect", 'h'},
    {"m_cItemPalette", 'b'},    {"m_sItem", 'h'},           {"m_cBlockMode", 'b'},
    {"m_bBlockGuard1", 'b'},    {"m_bBlockGuard2", 'b', 1, 197},
    {"m_cSummonPalette", 'b'},  {"m_sSummon", 'h'},         {"m_cGroupSelect", 'b'},
    {"m_cFlag137", 'b'},        {"m_bReverseFacing", 'b'},  {"m_bReport", 'b', 1, 762},
    {"m_cReportGroup", 'b', 1, 762},
};

class EdShotTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    // A copy of the global sizes taken at construction, restored in TearDown so the nEffect
    // changes made here do not reach other tests.
    cDatabaseSizes saved = g_DatabaseSizes;
    // The automatic values put the effect at 52: the table must hold it.
    void SetUp() override {
        ShellFixture::SetUp();
        g_DatabaseSizes.nEffect = 100;
    }
    void TearDown() override {
        g_DatabaseSizes = saved;
        ShellFixture::TearDown();
    }
};

TEST_F(EdShotTest, CurrentBodyByteForByte) {
    // 64 members take 97 bytes: one 4-byte power, two arrays of three shorts, 20 other shorts and
    // 41 single bytes.
    layout::ExpectCurrentBody<cEdShot>(kShot, 64, 97);
}

TEST_F(EdShotTest, Defaults) {
    // A default-constructed record dumps as zeros, except four fields that start at 1; both
    // parameter arrays are three zeros.
    nlohmann::ordered_json j = DumpRecord(*std::make_unique<cEdShot>());
    EXPECT_EQ(j.size(), 64u);
    for (auto& [name, value] : j.items()) {
        nlohmann::ordered_json want = 0;
        for (const char* one : {"m_bOwnerGroup", "m_bAngleMirror", "m_bMirrorOffsetX", "m_cScale"})
            if (name == one) want = 1;
        if (value.is_array()) want = nlohmann::ordered_json::array({0, 0, 0});
        EXPECT_EQ(value, want) << name;
    }
}

// Every field where its version put it. Members that old versions lacked keep the new record's
// values, except those the upgrade fills: angle mirror 0 before 158, the second block guard and
// hit flag copied from the first, the course option from the course (28: not homing).
TEST_F(EdShotTest, LayoutAtEveryGate) {
    // adjust rewrites the expected JSON value of a member at versions where the loader fills it in
    // instead of keeping the new record's value.
    auto adjust = [](int32_t v, const std::string& name, nlohmann::ordered_json& want) {
        if (name == "m_bAngleMirror" && v < 158) want = 0;
        // Below 197 the second guard is a copy of the first, so its expected value is whatever
        // automatic value the first guard gets.
        if (name == "m_bBlockGuard2" && v < 197) want = layout::AutoJson(kShot, layout::IndexOf(kShot, "m_bBlockGuard1"));
        if (name == "m_bCourseOption" && v < 212) want = 0;
        if (name == "m_cHitFlag2" && v < 636) want = layout::AutoJson(kShot, layout::IndexOf(kShot, "m_cHitFlag1"));
    };
    // Each gate and the version just below it, plus 212 (the first version whose stored course
    // option is kept), 0 and 996.
    for (int32_t v : {0, 157, 158, 196, 197, 210, 211, 212, 213, 635, 636, 670, 671, 761, 762, 766, 767, 996})
        layout::ExpectLayoutAt<cEdShot>(kShot, v, {}, adjust);
}

// Each row gives the version and the stored course, first guard, first hit flag, centre and
// acceleration, then the expected course option, second guard, second hit flag, centre and
// acceleration. At 157, course 5 gives option 1, guard 1 and hit flag 3 are copied into the second
// guard and hit flag, and the centre and acceleration, not stored yet, are 0. At 210, courses 4, 5
// and 7 give option 1, while 3 and 8 give 0.
TEST_F(EdShotTest, UpgradeChain) {
    struct Case {
        int32_t v;
        uint8_t course, guard1, hit1, centre;
        int16_t accel;
        uint8_t wantOption, wantGuard2, wantHit2, wantCentre;
        int16_t wantAccel;
    };
    const Case cases[] = {
        {157, 5, 1, 3, 2, 9, 1, 1, 3, 0, 0},
        {210, 5, 0, 0, 0, 0, 1, 9, 0, 0, 0},  // homing course: option 1 (the guard 2 read as 9)
        {210, 4, 0, 0, 0, 0, 1, 9, 0, 0, 0},
        {210, 7, 0, 0, 0, 0, 1, 9, 0, 0, 0},
        {210, 8, 0, 0, 0, 0, 0, 9, 0, 0, 0},
        {210, 3, 0, 0, 0, 0, 0, 9, 0, 0, 0},
        {211, 8, 0, 0, 0, 0, 0, 9, 0, 0, 0},  // the stored option (0) is replaced
        {212, 5, 0, 0, 0, 0, 9, 9, 0, 0, 0},  // 212 on: as stored
        {212, 5, 0, 0, 0, 7, 9, 9, 0, 0, 0},  // accel not yet stored: 0
        {213, 5, 0, 0, 0, 7, 9, 9, 0, 0, 7},
        {635, 0, 0, 4, 0, 0, 9, 9, 4, 0, 0},
        {636, 0, 0, 4, 0, 0, 9, 9, 9, 0, 0},
        {670, 0, 0, 0, 2, 0, 9, 9, 9, 0, 0},  // the centre stored at 670 is cleared
        {671, 0, 0, 0, 2, 0, 9, 9, 9, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        // The automatic body with the members under test patched; the later members that
        // the upgrade fills are stored as 9 where the version has them.
        cBytes body = layout::BaseBody(kShot, c.v);
        // put writes only when the version stores the field, copying the first nSize bytes of x,
        // which on a little-endian host are its low bytes; the offset comes from kShot at this
        // version.
        auto put = [&](const char* name, int32_t x, int32_t nSize = 1) {
            if (kShot[layout::IndexOf(kShot, name)].StoredAt(c.v))
                std::memcpy(&body.b[layout::OffsetOf(kShot, c.v, name)], &x, size_t(nSize));
        };
        put("m_cCourse", c.course);
        put("m_bBlockGuard1", c.guard1);
        put("m_bBlockGuard2", 9);
        put("m_cHitFlag1", c.hit1);
        put("m_cHitFlag2", 9);
        put("m_bCourseOption", 9);
        put("m_cCentre", c.centre);
        put("m_bAccel", 1);
        put("m_sAccel", c.accel, 2);
        put("m_sAccelInc", c.accel, 2);
        put("m_bAngleMirror", 1);
        // The record starts with acceleration values set, so the checks below show that versions
        // before 213 reset them to 0 instead of keeping them.
        cEdShot s;
        s.m_bAccel = 1;
        s.m_sAccelInc = 5;
        ASSERT_EQ(layout::LoadBody(s, c.v, body), 1) << LastRecordError();
        EXPECT_EQ(s.m_bCourseOption, c.wantOption);
        EXPECT_EQ(s.m_bBlockGuard2, c.wantGuard2);
        EXPECT_EQ(s.m_cHitFlag2, c.wantHit2);
        EXPECT_EQ(s.m_cCentre, c.wantCentre);
        // The mirror is stored as 1 from 158 on; older bodies lack it and read as 0.
        EXPECT_EQ(s.m_bAngleMirror, c.v < 158 ? 0 : 1);
        EXPECT_EQ(s.m_sAccel, c.wantAccel);
        EXPECT_EQ(s.m_sAccelInc, c.wantAccel);
        EXPECT_EQ(s.m_bAccel, c.v < 213 ? 0 : 1);
    }
}

// With five effects, only 0 to 4 are kept: -1, 5, 32767 and -32768 become 0, and a scale of 0
// becomes 1. SavedBody corrects the record itself, which is why s is checked after saving.
TEST_F(EdShotTest, ValidateOnReadAndWrite) {
    g_DatabaseSizes.nEffect = 5;
    struct Case { uint8_t scale; int16_t effect; uint8_t wantScale; int16_t wantEffect; };
    for (Case c : {Case{0, -1, 1, 0}, Case{1, 4, 1, 4}, Case{7, 5, 7, 0}, Case{255, 32767, 255, 0},
                   Case{2, -32768, 2, 0}, Case{3, 0, 3, 0}}) {
        SCOPED_TRACE(c.effect);
        cEdShot s;
        s.m_cScale = c.scale;
        s.m_sEffect = c.effect;
        std::vector<uint8_t> body = layout::SavedBody(s);
        EXPECT_EQ(s.m_cScale, c.wantScale);
        EXPECT_EQ(s.m_sEffect, c.wantEffect);
        // Read: the same checks on a body that holds the bad values.
        body[layout::OffsetOf(kShot, DATA_VERSION, "m_cScale")] = c.scale;
        std::memcpy(&body[layout::OffsetOf(kShot, DATA_VERSION, "m_sEffect")], &c.effect, 2);
        cEdShot r;
        ASSERT_EQ(layout::LoadBody(r, DATA_VERSION, cBytes{body}), 1);
        EXPECT_EQ(r.m_cScale, c.wantScale);
        EXPECT_EQ(r.m_sEffect, c.wantEffect);
    }
    // An empty Effect table has no entry to keep: 0 (none).
    g_DatabaseSizes.nEffect = 0;
    cEdShot s;
    s.m_sEffect = 1;
    s.Validate();
    EXPECT_EQ(s.m_sEffect, 0);
}

// A copy's offset is the base plus the copy index times the increment, negated when the second
// argument is set and that axis's mirror flag is on. For X this gives 5 + 2 × 3 = 11, and -11
// mirrored; for Y it gives -4 + 3 × 2 = 2.
TEST_F(EdShotTest, CopyOffsets) {
    cEdShot s;
    s.m_sOffsetX = 5;
    s.m_sOffsetXInc = 3;
    s.m_sOffsetY = -4;
    s.m_sOffsetYInc = 2;
    EXPECT_EQ(s.GetCopyOffsetX(2, 1), -11.0);
    EXPECT_EQ(s.GetCopyOffsetX(2, 0), 11.0);
    EXPECT_EQ(s.GetCopyOffsetY(3, 1), 2.0);  // not mirrored by default
    s.m_bMirrorOffsetY = 1;
    EXPECT_EQ(s.GetCopyOffsetY(3, 1), -2.0);
    s.m_bMirrorOffsetX = 0;
    EXPECT_EQ(s.GetCopyOffsetX(0, 1), 5.0);
    // Large copy indexes do not overflow.
    s.m_sOffsetXInc = 32767;
    // 100000 × 32767 + 5 is 3276700005, above INT_MAX, and comes back exactly as a double.
    EXPECT_EQ(s.GetCopyOffsetX(100000, 0), 100000.0 * 32767 + 5);
}

// The descriptor tables are indexed first by pattern or course number, then by parameter slot.
TEST_F(EdShotTest, ParamDescriptors) {
    const cParamDesc& thunderRows = g_PatternParamDesc[3][1];
    EXPECT_EQ(thunderRows.m_strLabel, "列の数");
    EXPECT_EQ(thunderRows.m_sMin, 1);
    EXPECT_EQ(thunderRows.m_sMax, 50);
    EXPECT_EQ(thunderRows.m_sDefault, 1);
    EXPECT_EQ(g_PatternParamDesc[2][0].m_sDefault, 30);
    EXPECT_EQ(g_PatternParamDesc[5][0].m_sDefault, 6);
    EXPECT_TRUE(g_PatternParamDesc[4][0].m_strLabel.empty());
    EXPECT_EQ(g_CourseParamDesc[5][1].m_sMax, 999);
    EXPECT_EQ(g_CourseParamDesc[5][2].m_strLabel, "対象勢力");
    EXPECT_TRUE(g_CourseParamDesc[6][2].m_strLabel.empty());
    EXPECT_EQ(g_CourseParamDesc[8][2].m_sMax, 359);
    EXPECT_EQ(g_CourseParamDesc[8][0].m_sDefault, 4);
    // Parameters not taken are all zero.
    for (const auto& row : g_CourseParamDesc)
        for (const cParamDesc& d : row)
            if (d.m_strLabel.empty()) {
                // OR-ing the three values gives 0 only when each of them is 0.
                EXPECT_EQ(d.m_sMin | d.m_sMax | d.m_sDefault, 0);
            }
}

}  // namespace

/*
 * Checks how cCond and cCondList are stored, upgraded, compared and dumped. The table kCond lists
 * every stored field with its type letter and, where it came later, the version it first appears
 * in; the layout helpers build and check bodies at each version from it. OldCondBody builds old
 * bodies by hand with chosen operand values. Each upgrade case loads one of these through
 * layout::LoadBody and compares the members with the expected result. Further tests cover the
 * compare codes, the all/any modes of a list, the list body with its old two-byte form, refusal of
 * damaged counts, and the JSON names.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/record_json.h"
#include "layout.h"
#include "stagedata/cond.h"
#include "support/testutil.h"

using layout::cBytes;
using layout::cField;
using layout::cLayout;

namespace {

// Entries are in stored order, and a version argument means the field is stored only from that
// version on, matching the gates in OldCondBody (43, 110, 883, 893, 970, 973). The two unnamed 'h'
// entries have no member: they match the two 16-bit values that OldCondBody writes only below 110,
// which VersionBefore110DiscardsTwoShorts shows are read and dropped. At the current version the
// 23 named fields take 34 bytes: three 4-byte integers, two 2-byte variable numbers and 18 single
// bytes.
const cLayout kCond = {
    {"m_cKind", 'b'},
    {"m_nValue", 'i'},
    {"m_nRandMin", 'i', 1, 110},
    {"m_nRandMax", 'i', 1, 110},
    {"m_cLeftObject", 'b', 1, 110},
    {"m_cLeftStatus", 'b', 1, 110},
    {nullptr, 'h', 1, 0, 110},
    {nullptr, 'h', 1, 0, 110},
    {"m_cLeftKind", 'b', 1, 110},
    {"m_cLeftVarKind", 'b', 1, 110},
    {"m_sLeftVar", 'h', 1, 110},
    {"m_cLeftFlowVar", 'b', 1, 973},
    {"m_cRightKind", 'b', 1, 110},
    {"m_cRightObject", 'b', 1, 110},
    {"m_cRightStatus", 'b', 1, 110},
    {"m_cRightVarKind", 'b', 1, 110},
    {"m_sRightVar", 'h', 1, 110},
    {"m_cRightFlowVar", 'b', 1, 970},
    {"m_cCompare", 'b'},
    {"m_cOption", 'b', 1, 43},
    {"m_cLeftCoord", 'b', 1, 883},
    {"m_cRightCoord", 'b', 1, 883},
    {"m_cLeftAnchor", 'b', 1, 893},
    {"m_cRightAnchor", 'b', 1, 893},
    {"m_cMeasure", 'b'},
};

class CondTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
};

TEST_F(CondTest, CurrentBodyByteForByte) {
    // 23 members and 34 bytes are the totals of the named entries of kCond at the current version.
    layout::ExpectCurrentBody<cCond>(kCond, 23, 34);
}

// The automatic values make the kind 1 (a common-variable condition), which no upgrade step
// touches: every field lands where its version put it.
TEST_F(CondTest, LayoutAtEveryGate) {
    // Each gate of kCond is checked at its own version and at the one just below (42/43, 109/110,
    // 882/883, 892/893, 969/970, 972/973), plus version 0 and 996.
    for (int32_t v : {0, 42, 43, 109, 110, 882, 883, 892, 893, 969, 970, 972, 973, 996})
        layout::ExpectLayoutAt<cCond>(kCond, v);
}

// A condition body of an old version with chosen values, in the layout of that version.
struct cOldCond {
    // Members a case leaves out are 0; coord is written to both coordinate bytes and compared with
    // both.
    int32_t kind = 0, leftKind = 0, leftObject = 0, leftStatus = 0, rightKind = 0, rightObject = 0,
            rightStatus = 0, compare = 0, leftFlowVar = 0, rightFlowVar = 0, coord = 0;
};
// The body is the number of fields written, then the fields, then a zero 32-bit word, the same
// framing the saved element shows in ListBodyAndOldVersions. At version 150, for instance, the
// count is 17: kind, value, the two random limits, five left and five right operand fields,
// compare, option and measure, with no flow-variable, coordinate or anchor bytes.
cBytes OldCondBody(int32_t v, const cOldCond& c) {
    cBytes f;
    int32_t n = 0;
    // Each lambda counts one field, so n counts fields, not bytes.
    auto u8 = [&](int32_t x) { f.U8(x); ++n; };
    auto i16 = [&](int32_t x) { f.I16(x); ++n; };
    auto i32 = [&](int32_t x) { f.I32(x); ++n; };
    u8(c.kind);
    i32(0);
    if (v >= 110) {
        // The random limits, the variable kind bytes and the 16-bit variable numbers are always 0
        // here; only the members a case sets carry chosen values.
        i32(0); i32(0); u8(c.leftObject); u8(c.leftStatus);
        u8(c.leftKind); u8(0); i16(0);
        if (v >= 973) u8(c.leftFlowVar);
        u8(c.rightKind); u8(c.rightObject); u8(c.rightStatus); u8(0); i16(0);
        if (v >= 970) u8(c.rightFlowVar);
    } else {
        // Below 110 the operand fields do not exist; the two shorts take their place and are
        // written as -1.
        i16(-1); i16(-1);
    }
    u8(c.compare);
    if (v >= 43) u8(0);
    if (v >= 883) { u8(c.coord); u8(c.coord); }
    // Anchors are written as 7 so a stored anchor can be told apart from a cleared one.
    if (v >= 893) { u8(7); u8(7); }
    u8(0);
    cBytes body;
    body.I32(n).Add(f).I32(0);
    return body;
}

// Each case loads a body of version v built from in and compares every member with want. For kind
// 4, bodies below 984 have both flow-variable bytes raised by one, and at 984 a 0 becomes 1 while
// other values stay. A byte the version did not store reads as 0 and so ends as 1. The kind 5, 6
// and 7 cases keep 0.
TEST_F(CondTest, UpgradeChain) {
    struct Case {
        const char* what;
        int32_t v;
        cOldCond in, want;
    };
    // Kind 200 is -56 as a signed byte, so it falls below every threshold and stays 200. At 202 a
    // status of 5 gets +1 from the 203 step and +2 from 883, ending at 8; at 882 a status of 6
    // gets only the +2, also ending at 8.
    const Case cases[] = {
        {"160 inserted two kinds: distance 5 becomes 7", 150, {.kind = 5}, {.kind = 7, .rightKind = 1, .rightObject = 1}},
        {"...and the status condition keeps kind 4", 150, {.kind = 4, .leftObject = 1}, {.kind = 4, .leftObject = 1, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"kinds compare as signed bytes", 150, {.kind = 200}, {.kind = 200}},
        {"kind 5 is current from 160 on", 160, {.kind = 5, .leftObject = 1, .leftStatus = 1}, {.kind = 5, .leftObject = 1, .leftStatus = 1}},
        {"161 flipped the on-block test", 160, {.kind = 6, .leftStatus = 2}, {.kind = 6, .leftStatus = 2, .compare = 1}},
        {"...of that state only", 160, {.kind = 6, .leftStatus = 3, .compare = 1}, {.kind = 6, .leftStatus = 3, .compare = 1}},
        {"161 and later keep it", 161, {.kind = 6, .leftStatus = 2}, {.kind = 6, .leftStatus = 2}},
        // Status 10 at 167: +1 (168), +1 (203), +2 (883: positions inserted at 6).
        {"left status through 168, 203 and 883", 167, {.kind = 4, .leftStatus = 10}, {.kind = 4, .leftStatus = 14, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"right status only for a status operand", 167, {.kind = 4, .rightKind = 2, .rightStatus = 10}, {.kind = 4, .rightKind = 2, .rightStatus = 14, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"right constant keeps its status byte", 167, {.kind = 4, .rightKind = 0, .rightStatus = 10}, {.kind = 4, .rightStatus = 10, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"system statuses were not renumbered", 167, {.kind = 4, .leftObject = 2, .leftStatus = 10}, {.kind = 4, .leftObject = 5, .leftStatus = 10, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"status bytes compare signed", 167, {.kind = 4, .leftStatus = 200}, {.kind = 4, .leftStatus = 200, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"203 alone: 5 and more", 202, {.kind = 4, .leftStatus = 5}, {.kind = 4, .leftStatus = 8, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"below 5 unchanged", 202, {.kind = 4, .leftStatus = 4}, {.kind = 4, .leftStatus = 4, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"210: states of 6 and more", 209, {.kind = 5, .leftStatus = 6}, {.kind = 5, .leftStatus = 7}},
        {"210: not the system's values", 209, {.kind = 5, .leftObject = 2, .leftStatus = 6}, {.kind = 5, .leftObject = 5, .leftStatus = 6}},
        {"distance from the hero, 657/745/746", 656, {.kind = 7, .leftKind = 3, .leftObject = 3}, {.kind = 7, .rightKind = 1, .rightObject = 1}},
        {"746 only", 745, {.kind = 7, .leftKind = 3, .leftObject = 3}, {.kind = 7, .leftKind = 3, .leftObject = 3, .rightKind = 1, .rightObject = 1}},
        {"system object 2 becomes 5", 700, {.kind = 4, .leftObject = 2, .rightKind = 2, .rightObject = 3}, {.kind = 4, .leftObject = 5, .rightKind = 2, .rightObject = 6, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"target 1 stays", 766, {.kind = 5, .leftObject = 1}, {.kind = 5, .leftObject = 1}},
        {"767 and later keep objects", 767, {.kind = 4, .leftObject = 2}, {.kind = 4, .leftObject = 2, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"883 clears coordinates, raises positions", 882, {.kind = 4, .leftStatus = 6}, {.kind = 4, .leftStatus = 8, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"883 leaves the system's", 882, {.kind = 4, .leftObject = 5, .leftStatus = 6}, {.kind = 4, .leftObject = 5, .leftStatus = 6, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"flow variables counted from 0 before 984", 980, {.kind = 4, .leftKind = 2, .rightKind = 4, .leftFlowVar = 1, .rightFlowVar = 1, .coord = 2},
         {.kind = 4, .leftKind = 2, .rightKind = 4, .leftFlowVar = 2, .rightFlowVar = 2, .coord = 2}},
        {"flow variable 0 becomes 1", 980, {.kind = 4, .leftKind = 2, .rightKind = 4, .coord = 1}, {.kind = 4, .leftKind = 2, .rightKind = 4, .leftFlowVar = 1, .rightFlowVar = 1, .coord = 1}},
        {"985 alone: 0 becomes 1, others stay", 984, {.kind = 4, .leftKind = 2, .rightKind = 4, .rightFlowVar = 2}, {.kind = 4, .leftKind = 2, .rightKind = 4, .leftFlowVar = 1, .rightFlowVar = 2}},
        {"flow variable bytes of other operands", 984, {.kind = 4, .leftKind = 0, .rightKind = 0}, {.kind = 4, .leftFlowVar = 1, .rightFlowVar = 1}},
        {"the current version is read as stored", 997, {.kind = 4, .leftObject = 2, .leftStatus = 6}, {.kind = 4, .leftObject = 2, .leftStatus = 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(c.v) + ")");
        cCond r;
        // ASSERT_EQ returns from the whole test, so a body that fails to load also ends the
        // remaining cases; LastRecordError tells why it was refused.
        ASSERT_EQ(layout::LoadBody(r, c.v, OldCondBody(c.v, c.in)), 1) << LastRecordError();
        EXPECT_EQ(r.m_cKind, c.want.kind);
        EXPECT_EQ(r.m_cLeftKind, c.want.leftKind);
        EXPECT_EQ(r.m_cLeftObject, c.want.leftObject);
        EXPECT_EQ(r.m_cLeftStatus, c.want.leftStatus);
        EXPECT_EQ(r.m_cRightKind, c.want.rightKind);
        EXPECT_EQ(r.m_cRightObject, c.want.rightObject);
        EXPECT_EQ(r.m_cRightStatus, c.want.rightStatus);
        EXPECT_EQ(r.m_cCompare, c.want.compare);
        EXPECT_EQ(r.m_cLeftFlowVar, c.want.leftFlowVar);
        EXPECT_EQ(r.m_cRightFlowVar, c.want.rightFlowVar);
        EXPECT_EQ(r.m_cLeftCoord, c.want.coord);
        EXPECT_EQ(r.m_cRightCoord, c.want.coord);
        // The anchors came at 893 and were cleared by the 892 step for status conditions.
        EXPECT_EQ(r.m_cLeftAnchor, c.v >= 893 ? 7 : 0);
    }
}

// The leading 7 is the field count: kind, value, the two shorts, compare, option and measure; the
// closing zero word ends the body.
TEST_F(CondTest, VersionBefore110DiscardsTwoShorts) {
    // kind, value, two discarded 16-bit fields, compare, the option byte of 43, measure.
    cBytes body;
    body.I32(7).U8(1).I32(-12345).I16(0x7777).I16(0x7777).U8(3).U8(9).U8(2).I32(0);
    cCond r;
    r.m_nRandMax = 0;
    ASSERT_EQ(layout::LoadBody(r, 100, body), 1) << LastRecordError();
    EXPECT_EQ(r.m_cKind, 1);
    EXPECT_EQ(r.m_nValue, -12345);
    EXPECT_EQ(r.m_cCompare, 3);
    EXPECT_EQ(r.m_cOption, 9);
    EXPECT_EQ(r.m_cMeasure, 2);
    // Members the version did not store stay 0.
    EXPECT_EQ(r.m_nRandMin, 0);
    EXPECT_EQ(r.m_cLeftObject, 0);
    EXPECT_EQ(r.m_cLeftStatus, 0);
}

// By these cases, codes 0 to 5 behave as equal, not equal, at least, at most, greater and less.
// Code 6 holds when v is a multiple of c, with c = 0 counting as true, and code 7 is the opposite
// of 6. For INT_MIN and -1 the remainder is 0, so 6 holds and 7 does not.
TEST_F(CondTest, CompareCodes) {
    struct Case { int32_t code, v, c; bool want; };
    const Case cases[] = {
        {0, 5, 5, true}, {0, 5, 6, false}, {1, 5, 6, true}, {1, 5, 5, false},
        {2, 5, 5, true}, {2, 4, 5, false}, {3, 5, 5, true}, {3, 6, 5, false},
        {4, 6, 5, true}, {4, 5, 5, false}, {5, 4, 5, true}, {5, 5, 5, false},
        {6, 7, 0, true}, {6, 9, 3, true}, {6, -9, 3, true}, {6, 10, 3, false}, {6, 9, -3, true},
        {7, 7, 0, false}, {7, 10, 3, true}, {7, -9, 3, false},
        // The smallest int32: its absolute value and its remainder by -1 stay defined.
        {6, INT_MIN, -1, true}, {7, INT_MIN, -1, false}, {6, INT_MIN, 2, true}, {6, INT_MIN, 3, false},
        {6, INT_MIN, INT_MIN, true}, {6, 5, INT_MIN, false}, {7, INT_MIN, 7, true},
        {2, INT_MIN, INT_MAX, false}, {4, INT_MAX, INT_MIN, true},
        // Codes the table does not have never hold.
        {8, 0, 0, false}, {255, 1, 1, false}, {-1, 1, 1, false},
    };
    // Compare is static, so no record is needed.
    for (const Case& c : cases)
        EXPECT_EQ(cCond::Compare(c.code, c.v, c.c), c.want) << c.code << " " << c.v << " " << c.c;
}

// Mode 0 needs every condition to hold and mode 1 needs at least one, so an empty list holds in
// mode 0 and fails in mode 1; a disabled list holds whatever its mode and contents.
TEST_F(CondTest, ListModes) {
    auto always = [](const cCond& c) { return c.m_nValue != 0; };
    cCondList l;
    l.m_bEnabled = 1;
    EXPECT_TRUE(l.Holds(always));  // all of none
    l.m_cMode = 1;
    EXPECT_FALSE(l.Holds(always));  // none of none
    // Only the second of the two conditions has a nonzero value, so any-mode holds and all-mode
    // fails.
    l.m_vecCond.resize(2);
    l.m_vecCond[1].m_nValue = 1;
    EXPECT_TRUE(l.Holds(always));
    l.m_cMode = 0;
    EXPECT_FALSE(l.Holds(always));
    l.m_bEnabled = 0;
    EXPECT_TRUE(l.Holds(always));  // disabled: holds whatever it contains
    l.m_cMode = 1;
    l.m_vecCond.clear();
    EXPECT_TRUE(l.Holds(always));
}

// The saved list body is a field count of 2, the enabled byte and the mode, a zero word, and the
// number of conditions. Each condition follows, framed as in OldCondBody: 23 fields, here kind 3
// and value -2 followed by zero bytes, then a zero word.
TEST_F(CondTest, ListBodyAndOldVersions) {
    cCondList l;
    l.m_bEnabled = 1;
    l.m_cMode = 1;
    l.m_vecCond.resize(1);
    l.m_vecCond[0].m_cKind = 3;
    l.m_vecCond[0].m_nValue = -2;
    std::vector<uint8_t> body = layout::SavedBody(l);
    cBytes want;
    want.I32(2).U8(1).U8(1).I32(0).I32(1);
    want.I32(23).U8(3).I32(-2);
    // Kind and value fill 5 of the 34 bytes, leaving 29 zeros.
    for (int i = 0; i < 34 - 5; ++i) want.U8(0);
    want.I32(0);
    EXPECT_EQ(body, want.b);

    cCondList r;
    ASSERT_EQ(layout::LoadBody(r, DATA_VERSION, cBytes{body}), 1);
    ASSERT_EQ(r.m_vecCond.size(), 1u);
    EXPECT_EQ(r.m_vecCond[0].m_nValue, -2);

    // 764 and 765 stored the two bytes alone; written back the list gains its count.
    for (int32_t v : {764, 765}) {
        cBytes old;
        old.I32(2).U8(1).U8(0).I32(0);
        cCondList o;
        o.m_vecCond.resize(3);
        ASSERT_EQ(layout::LoadBody(o, v, old), 1) << LastRecordError();
        EXPECT_EQ(o.m_bEnabled, 1);
        EXPECT_TRUE(o.m_vecCond.empty());
        cBytes again;
        again.I32(2).U8(1).U8(0).I32(0).I32(0);
        EXPECT_EQ(layout::SavedBody(o), again.b);
    }
    // 766 holds the list.
    cBytes v766;
    v766.I32(2).U8(1).U8(0).I32(0).I32(0);
    cCondList o;
    ASSERT_EQ(layout::LoadBody(o, 766, v766), 1) << LastRecordError();
}

TEST_F(CondTest, DamagedListIsRefused) {
    // Counts that cannot fit in the bytes left are refused before anything is allocated.
    for (int32_t n : {1, 2, 0x7FFFFFFF, -1}) {
        cBytes b;
        b.I32(2).U8(1).U8(0).I32(0).I32(n);
        cCondList l;
        EXPECT_EQ(layout::LoadBody(l, DATA_VERSION, b), 0) << n;
        EXPECT_TRUE(l.m_vecCond.empty());
    }
    // A condition with more fields than its version has.
    cBytes b;
    // 24 fields is one more than the current version stores, and no field bytes follow.
    b.I32(24);
    cCond c;
    EXPECT_EQ(layout::LoadBody(c, DATA_VERSION, b), 0);
}

// The dump keys are member names; each condition has 23 entries, one per named entry of kCond.
TEST_F(CondTest, DumpNames) {
    cCondList l;
    l.m_vecCond.resize(1);
    l.m_vecCond[0].m_cMeasure = 6;
    nlohmann::ordered_json j = DumpRecord(l);
    EXPECT_EQ(j["m_bEnabled"], 0);
    EXPECT_EQ(j["m_vecCond"][0]["m_cMeasure"], 6);
    EXPECT_EQ(j["m_vecCond"][0].size(), 23u);
}

}  // namespace

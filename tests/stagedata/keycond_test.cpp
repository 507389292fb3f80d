/*
 * Tests cKeyCond: the body it stores, how the reader treats the stored flag count, what
 * SetDefaults resets, and Holds, which decides from an array of per-key states and the facing
 * whether the condition is met. Bodies are built with layout::cBytes. layout::LoadBody writes a
 * body behind a version into a file and loads it, returning 1 on success. layout::SavedBody saves
 * a record and returns the file without its version.
 */
#include <gtest/gtest.h>

#include "core/record_json.h"
#include "layout.h"
#include "stagedata/keycond.h"
#include "support/testutil.h"

using layout::cBytes;

namespace {

// The fixture keeps a TempDir for each test, and the body files are written under relative names.
class KeyCondTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
};

TEST_F(KeyCondTest, CurrentBodyByteForByte) {
    cKeyCond k;
    k.m_bFacingRelative = 1;
    k.m_sHoldMin = 3;
    k.m_sHoldMax = -2;
    k.m_bHoldAny = 1;
    k.m_cMode = 2;
    k.m_vecKey[10] = 1;
    k.m_vecKey[18] = 2;
    cBytes want;
    // The body is the field count 5, the facing-relative byte, the two 2-byte hold bounds, the
    // hold-any byte and the mode byte. Next comes the I32(0) that ends a base body, as
    // layout::BaseBody writes it, and then the flag count 19 ahead of the flag bytes.
    want.I32(5).U8(1).I16(3).I16(-2).U8(1).U8(2).I32(0).I32(19);
    // Flag 10 is 1, flag 18 is 2 and the rest are 0, to match k.
    for (int i = 0; i < 19; ++i) want.U8(i == 10 ? 1 : i == 18 ? 2 : 0);
    EXPECT_EQ(layout::SavedBody(k), want.b);

    cKeyCond r;
    // Reading back the same bytes gives the same flags, including the negative upper hold bound.
    ASSERT_EQ(layout::LoadBody(r, DATA_VERSION, want), 1);
    EXPECT_EQ(r.m_vecKey, k.m_vecKey);
    EXPECT_EQ(r.m_sHoldMax, -2);
    EXPECT_EQ(r.m_cMode, 2);
}

TEST_F(KeyCondTest, FlagCounts) {
    // The reader keeps the stored count (no padding to 19); 0 or less keeps the flags held.
    struct Case { int32_t n; size_t want; bool ok; };
    // Counts 40 and 0x7FFFFFFF claim more flag bytes than the file holds, so Load returns 0 and
    // the flags stay at 19.
    for (Case c : {Case{12, 12, true}, Case{25, 25, true}, Case{0, 19, true}, Case{-4, 19, true},
                   Case{40, 19, false}, Case{0x7FFFFFFF, 19, false}}) {
        SCOPED_TRACE(c.n);
        cBytes b;
        b.I32(5).U8(0).I16(0).I16(0).U8(0).U8(0).I32(0).I32(c.n);
        // One flag byte is written per count, capped at 30, and none when the count is 0 or less.
        for (int i = 0; i < std::max(0, std::min(c.n, 30)); ++i) b.U8(1);
        cKeyCond k;
        EXPECT_EQ(layout::LoadBody(k, DATA_VERSION, b), c.ok ? 1 : 0);
        EXPECT_EQ(k.m_vecKey.size(), c.want);
    }
}

// SetDefaults sets the mode back to 0 and resizes the flags to 19 either way: shrinking from 25
// keeps the leading values, and growing from 3 adds zeros.
TEST_F(KeyCondTest, SetDefaultsResizesToNineteen) {
    cKeyCond k;
    k.m_vecKey.assign(25, 1);
    k.m_cMode = 1;
    k.SetDefaults();
    EXPECT_EQ(k.m_cMode, 0);
    ASSERT_EQ(k.m_vecKey.size(), 19u);
    EXPECT_EQ(k.m_vecKey[0], 1);  // kept: SetDefaults only resizes the flags
    k.m_vecKey.resize(3);
    k.SetDefaults();
    EXPECT_EQ(k.m_vecKey.size(), 19u);
    EXPECT_EQ(k.m_vecKey[18], 0);
}

TEST_F(KeyCondTest, Holds) {
    cKeyState none[KEYCOND_KEYS] = {};
    // with builds a full KEYCOND_KEYS array of default states and sets only the listed entries, so
    // every other key reads as not pressed with a count of 0.
    auto with = [&](std::initializer_list<std::pair<int, cKeyState>> keys) {
        std::vector<cKeyState> v(none, none + KEYCOND_KEYS);
        for (auto& [i, s] : keys) v[size_t(i)] = s;
        return v;
    };
    // Holds takes a raw array, so the vector is copied into one first.
    auto holds = [](const cKeyCond& k, const std::vector<cKeyState>& v, bool bLeft) {
        cKeyState a[KEYCOND_KEYS];
        std::copy(v.begin(), v.end(), a);
        return k.Holds(a, bLeft);
    };
    // With flag 1 and hold-any, key 10 holds when it is pressed with a count of at least 1,
    // whatever other keys do. A count of 0, or the key not pressed, fails.
    cKeyCond button0;
    button0.m_vecKey[10] = 1;
    button0.m_bHoldAny = 1;
    EXPECT_TRUE(holds(button0, with({{10, {true, 1}}}), false));
    EXPECT_TRUE(holds(button0, with({{10, {true, 50}}, {2, {true, 3}}, {1, {false, 2}}}), false));
    EXPECT_FALSE(holds(button0, with({{10, {true, 0}}}), false));
    EXPECT_FALSE(holds(button0, with({{10, {false, 5}}}), false));

    cKeyCond held;  // pressed for 3..5 frames
    held.m_vecKey[4] = 1;
    held.m_sHoldMin = 3;
    held.m_sHoldMax = 5;
    // Both bounds are inclusive: 2 fails, 3 and 5 hold, 6 fails.
    for (auto [t, want] : {std::pair{2, false}, {3, true}, {5, true}, {6, false}})
        EXPECT_EQ(holds(held, with({{4, {true, t}}}), false), want) << t;

    // Flag 2 asks for the key not pressed with a count of at least 1. A count of 0 fails, and so
    // does a pressed key.
    cKeyCond released;
    released.m_vecKey[11] = 2;
    EXPECT_TRUE(holds(released, with({{11, {false, 1}}}), false));
    EXPECT_FALSE(holds(released, with({{11, {false, 0}}}), false));
    EXPECT_FALSE(holds(released, with({{11, {true, 1}}}), false));

    // Facing-relative: a flag on entry 2 tests entry 1 when facing left.
    cKeyCond fwd;
    fwd.m_vecKey[2] = 1;
    fwd.m_bHoldAny = 1;
    fwd.m_bFacingRelative = 1;
    auto right = with({{2, {true, 1}}}), left = with({{1, {true, 1}}});
    EXPECT_TRUE(holds(fwd, right, false));
    EXPECT_FALSE(holds(fwd, right, true));
    EXPECT_TRUE(holds(fwd, left, true));
    fwd.m_vecKey[2] = 0;
    fwd.m_vecKey[5] = 1;  // diagonals swap too; 5 <-> 7
    EXPECT_TRUE(holds(fwd, with({{7, {true, 1}}}), true));
    // With facing-relative off, the flag on entry 5 tests entry 5 itself, so pressing 7 no longer
    // holds.
    fwd.m_bFacingRelative = 0;
    EXPECT_FALSE(holds(fwd, with({{7, {true, 1}}}), true));

    // Modes with two flagged keys.
    cKeyCond two;
    two.m_vecKey[10] = 1;
    two.m_vecKey[11] = 1;
    two.m_bHoldAny = 1;
    auto both = with({{10, {true, 1}}, {11, {true, 1}}}), one = with({{10, {true, 1}}});
    // Mode 0 needs both flagged keys, mode 1 either one, and mode 2 exactly one. Mode 3 holds in
    // none of these cases, and with no key pressed no mode holds.
    struct Case { uint8_t mode; bool both, one, none; };
    for (Case c : {Case{0, true, false, false}, Case{1, true, true, false}, Case{2, false, true, false},
                   Case{3, false, false, false}}) {
        two.m_cMode = c.mode;
        EXPECT_EQ(holds(two, both, false), c.both) << int(c.mode);
        EXPECT_EQ(holds(two, one, false), c.one) << int(c.mode);
        EXPECT_EQ(holds(two, with({}), false), c.none) << int(c.mode);
    }

    // A short list from a hand-made file: the missing flags are ignored. No flags: mode 0 holds.
    cKeyCond shortList;
    shortList.m_vecKey.assign(3, 0);
    EXPECT_TRUE(holds(shortList, with({}), false));
    shortList.m_vecKey.assign(30, 1);  // entries beyond 19 are ignored
    shortList.m_bHoldAny = 1;
    // Every key is pressed with a count of 1, so the first 19 flags of 1 are all met.
    std::vector<cKeyState> all(KEYCOND_KEYS, cKeyState{true, 1});
    EXPECT_TRUE(holds(shortList, all, false));
}

// A copy keeps its own flags after the source changes. DumpRecord lists all 19 flags and each
// scalar member by name.
TEST_F(KeyCondTest, CopiesAndDump) {
    cKeyCond a;
    a.m_vecKey[3] = 2;
    cKeyCond b = a;
    a.m_vecKey[3] = 0;
    EXPECT_EQ(b.m_vecKey[3], 2);
    nlohmann::ordered_json j = DumpRecord(b);
    EXPECT_EQ(j["m_vecKey"].size(), 19u);
    EXPECT_EQ(j["m_vecKey"][3], 2);
    for (const char* name : {"m_bFacingRelative", "m_sHoldMin", "m_sHoldMax", "m_bHoldAny", "m_cMode"})
        EXPECT_TRUE(j.contains(name)) << name;
}

}  // namespace

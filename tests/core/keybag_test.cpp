// The open-addressed key bag answers as a map of counts does, through growth and removals that
// shift keys back, for the key that marks free slots too.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>

#include "core/keybag.h"

namespace {

TEST(KeyBag, AnswersAsAMapOfCounts) {
    std::mt19937 rng(3);
    // Few distinct keys make long runs of equal keys and many removals of the last one; keys
    // spaced by a power of two crowd one home slot; INT_MIN is the free-slot mark.
    struct Case {
        uint32_t nKeys;
        int32_t nSpacing, nBase;
    };
    for (const Case& c : {Case{4, 1, INT_MIN}, Case{40, 1024, -3}, Case{2000, 1, 0}}) {
        cKeyBag<int32_t, INT_MIN> bag;
        std::map<int32_t, int32_t> ref;
        auto key = [&]() { return c.nBase + int32_t(rng() % c.nKeys) * c.nSpacing; };
        size_t nRef = 0;
        for (int32_t op = 0; op < 20000; ++op) {
            const int32_t k = key();
            if (rng() % 3 == 0) {
                bag.Remove(k);
                if (auto it = ref.find(k); it != ref.end()) {
                    --nRef;
                    if (--it->second == 0) ref.erase(it);
                }
            } else {
                bag.Add(k);
                ++ref[k];
                ++nRef;
            }
            ASSERT_EQ(bag.Size(), nRef) << c.nKeys << " op " << op;
            const int32_t q = key();
            ASSERT_EQ(bag.Has(q), ref.count(q) != 0) << c.nKeys << " op " << op;
        }
        for (const auto& [k, n] : ref) EXPECT_TRUE(bag.Has(k)) << k;
        bag.Clear();
        EXPECT_EQ(bag.Size(), 0u);
        EXPECT_FALSE(bag.Has(c.nBase));
    }
}

TEST(KeyBag, KeepsPointersApart) {
    int32_t a[64] = {};
    cKeyBag<const int32_t*, nullptr> bag;
    for (int32_t i = 0; i < 64; i += 2) bag.Add(&a[i]);
    for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(bag.Has(&a[i]), i % 2 == 0) << i;
    bag.Remove(&a[1]);  // not there: nothing changes
    EXPECT_EQ(bag.Size(), 32u);
}

}  // namespace

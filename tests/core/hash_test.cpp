// The program's FNV-1a: the published vectors, and a hash continued over pieces equals the hash
// of the whole (the world digest and the stamps feed it field by field).
#include "core/hash.h"

#include <gtest/gtest.h>

#include <string>

TEST(Fnv1a64, PublishedVectorsAndContinuation) {
    struct {
        const char* text;
        uint64_t hash;
    } const cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& c : cases) EXPECT_EQ(Fnv1a64(c.text, std::string(c.text).size()), c.hash) << c.text;
    EXPECT_EQ(Fnv1a64("bar", 3, Fnv1a64("foo", 3)), 0x85944171f73967e8ull);
}

// A program that never releases its fonts: at exit every font still takes itself off the font
// list, so the list must outlive the fonts. The exit runs in a child whose freed memory is
// poisoned, so that a walk over freed list nodes crashes instead of passing by chance.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gfx_fixture.h"
#include "media/text/font.h"

namespace {
std::atomic<bool> s_bPoisonFreed{false};

// Once switched on, a freed block is filled with 0xA5 and never handed out again.
void FreeBlock(void* p) {
    if (p && s_bPoisonFreed) {
        std::memset(p, 0xA5, malloc_usable_size(p));
        return;
    }
    std::free(p);
}
}  // namespace

// Plain builds only: AddressSanitizer finds the use after free by itself.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { FreeBlock(p); }
void operator delete(void* p, std::size_t) noexcept { FreeBlock(p); }
#endif

namespace {

class FontExitTest : public gfxtest::GfxFixture {};

TEST_F(FontExitTest, AFontNeverReleasedLeavesTheListAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!Start(0, 32) || !g_Font[0].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, nullptr, 1, 240, nullptr, 0))
                std::_Exit(3);
            s_bPoisonFreed = true;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

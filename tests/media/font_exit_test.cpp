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

// The child leaves its fonts on purpose: leak checking, where it runs, is off there.
extern "C" __attribute__((weak)) void __lsan_disable();

namespace {
std::atomic<bool> s_bPoisonFreed{false};

}  // namespace

// Plain builds only: AddressSanitizer finds the use after free by itself (the sanitizer build
// defines PLAYER_SANITIZER_RUNTIME here, where this file is compiled without the checks).
#if !defined(__SANITIZE_ADDRESS__) && !defined(PLAYER_SANITIZER_RUNTIME)
namespace {
// Once switched on, a freed block is filled with 0xA5 and never handed out again.
void FreeBlock(void* p) {
    if (p && s_bPoisonFreed) {
        std::memset(p, 0xA5, malloc_usable_size(p));
        return;
    }
    std::free(p);
}
}  // namespace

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
            if (__lsan_disable) __lsan_disable();
            if (!Start(0, 32) || !g_Font[0].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, nullptr, 1, 240, nullptr, 0))
                std::_Exit(3);
            s_bPoisonFreed = true;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

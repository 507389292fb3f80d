// What the in-window dialog tests share: a window under the dummy driver showing a black frame,
// the plain look (no window bitmap, wherever the test runs), and key presses as SDL events.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/canvas.h"
#include "platform/window.h"

namespace dlgtest {

inline void Key(const char* name, bool bShift = false) {
    platform::InjectKey(name, true, bShift);
    platform::InjectKey(name, false, bShift);
}

class WindowDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(platform::WindowOpen(platform::cWindowConfig(), err)) << err;
        cDialogLook look;
        look.strFrameBmp.clear();
        SetDialogLook(look);
        const std::vector<uint32_t> black(640 * 480, 0xFF000000u);
        platform::WindowSubmitFrame(black.data(), 640, 480);
    }
    void TearDown() override { platform::WindowClose(); }
};

}  // namespace dlgtest

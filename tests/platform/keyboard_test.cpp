// The keyboard snapshot: SDL key events (pushed like a script would) read back by Windows
// virtual-key code, published only after a pump, and cleared when the focus is lost.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each test starts and ends with the input subsystems up and an empty published snapshot, so keys
// held by one test never reach the next.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::InputSubsystemsInit());
        Clear();
    }
    void TearDown() override {
        Clear();
        platform::InputSubsystemsQuit();
    }
    // Pumps away queued events first, then drops every held key and publishes, because a focus
    // loss only reaches the snapshot at the next publish.
    static void Clear() {
        platform::PumpInputEvents();
        platform::KeyboardFocusLost();
        platform::KeyboardPublish();
    }
    // Only queues the event; the snapshot sees it after the next pump. A refused push fails the
    // test with the key's name.
    static void Key(const char* name, bool bDown) {
        ASSERT_TRUE(platform::PushKeyEvent(name, bDown)) << name;
    }
    // Scans -2 to 299, a little past both ends of the one-byte code range, so a key reported at a
    // negative or too-large code would show up as well.
    static std::set<int> Down() {
        std::set<int> s;
        for (int vk = -2; vk < 300; ++vk)
            if (platform::KeyboardIsDown(vk)) s.insert(vk);
        return s;
    }
};

// Modifiers report the generic code and the side-specific one (Left Shift gives 0x10 and 0xA0),
// Keypad Enter shares Return's 0x0D, and keys without a mapping such as F13 and Menu set nothing.
TEST_F(Keyboard, KeysReadByVirtualKeyCode) {
    const struct {
        const char* name;
        std::set<int> vk;
    } cases[] = {
        {"Left", {0x25}}, {"Up", {0x26}}, {"Right", {0x27}}, {"Down", {0x28}},
        {"Z", {'Z'}}, {"a", {'A'}}, {"5", {'5'}}, {"0", {'0'}},
        {"F1", {0x70}}, {"F12", {0x7B}}, {"Return", {0x0D}}, {"Keypad Enter", {0x0D}},
        {"Space", {0x20}}, {"Escape", {0x1B}}, {"Left Shift", {0x10, 0xA0}}, {"Right Ctrl", {0x11, 0xA3}},
        {"Left Alt", {0x12, 0xA4}}, {"Keypad 0", {0x60}}, {"Keypad 7", {0x67}}, {"Keypad +", {0x6B}},
        {"Keypad /", {0x6F}}, {"Insert", {0x2D}}, {"Delete", {0x2E}}, {"Home", {0x24}}, {"PageDown", {0x22}},
        {"Backspace", {0x08}}, {"Tab", {0x09}}, {";", {0xBA}}, {"=", {0xBB}}, {",", {0xBC}}, {"-", {0xBD}},
        {".", {0xBE}}, {"/", {0xBF}}, {"`", {0xC0}}, {"[", {0xDB}}, {"\\", {0xDC}}, {"]", {0xDD}},
        {"'", {0xDE}}, {"F13", {}}, {"Menu", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.name, true);
        platform::PumpInputEvents();
        EXPECT_EQ(Down(), c.vk);
        Key(c.name, false);
        platform::PumpInputEvents();
        // Release and pump must leave nothing down, or the next case's Down() would still hold
        // this key.
        EXPECT_TRUE(Down().empty());
    }
    // An unknown name is refused when pushed rather than queued.
    EXPECT_FALSE(platform::PushKeyEvent("NoSuchKey", true));
}

TEST_F(Keyboard, SnapshotChangesOnlyWhenPublished) {
    Key("Z", true);
    Key("Left", true);
    EXPECT_TRUE(Down().empty());  // pushed, not pumped
    platform::PumpInputEvents();
    EXPECT_EQ(Down(), (std::set<int>{'Z', 0x25}));
    // Focus loss changes only the pending state; the readable snapshot keeps both keys until the
    // publish below.
    platform::KeyboardFocusLost();
    EXPECT_EQ(Down(), (std::set<int>{'Z', 0x25}));  // until the next publish
    platform::KeyboardPublish();
    EXPECT_TRUE(Down().empty());
    Key("Z", false);  // the release of a key already cleared changes nothing
    platform::PumpInputEvents();
    EXPECT_TRUE(Down().empty());
}

// Generic Shift stays down while either side is: after the left release only Right Shift's 0xA1
// and the generic 0x10 remain.
TEST_F(Keyboard, ShiftStaysDownWhileEitherShiftIs) {
    Key("Left Shift", true);
    Key("Right Shift", true);
    Key("Left Shift", false);
    // All three events go through one pump, so their order inside that pump decides the result.
    platform::PumpInputEvents();
    EXPECT_EQ(Down(), (std::set<int>{0x10, 0xA1}));
    Key("Right Shift", false);
    platform::PumpInputEvents();
    EXPECT_TRUE(Down().empty());
}

}  // namespace

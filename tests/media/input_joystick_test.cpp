// A joystick through SDL: a virtual device under the dummy drivers is bound by EnumJoysticks,
// read by Poll, lost when detached and found again by a rescan.
#include "media/input/input_poll.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace {

class SdlJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::InputSubsystemsInit());
        g_nJoyPresentCount = 0;
        g_nJoyRescanWait = 0;
        records[0].SetDefaultJoyButtons();
    }
    void TearDown() override {
        platform::JoyCloseAll();
        if (nVirtual >= 0) platform::JoyDetachVirtual(nVirtual);
        platform::InputSubsystemsQuit();
        g_nJoyPresentCount = 0;
        g_nJoyRescanWait = 0;
    }
    // Sets the device and polls record 0 from its joystick.
    const cInputRecord& Read(int nDevice, int x, int y, int hat, uint32_t buttons) {
        EXPECT_TRUE(platform::JoySetVirtual(nDevice, x, y, hat, buttons));
        platform::JoyUpdate();
        records[0].Poll(0, INPUT_JOYSTICK, 60);
        return records[0];
    }
    cVec<cInputRecord> records = cVec<cInputRecord>(1);
    int nVirtual = -1;  // the device left attached, if any
};

TEST_F(SdlJoystick, VirtualDeviceBoundReadLostAndFoundAgain) {
    if (platform::JoyNumDevs() > 0) GTEST_SKIP() << "a joystick is plugged in: the virtual one would not be first";
    int dev = nVirtual = platform::JoyAttachVirtual(2, 10, 1);
    ASSERT_EQ(dev, 0);
    EnumJoysticks(1, records);
    const cInputRecord& r = records[0];
    ASSERT_EQ(r.m_bJoyPresent, 1);
    EXPECT_EQ(r.m_nJoyId, 0);
    EXPECT_EQ(r.m_nJoyXLow, 21845u);
    EXPECT_EQ(r.m_nJoyXHigh, 43690u);
    EXPECT_EQ(r.m_nJoyYLow, 21845u);
    EXPECT_EQ(r.m_nJoyYHigh, 43690u);
    EXPECT_EQ(r.m_bJoyPov, 1);

    Read(dev, -32768, 0, 0, 0x5);
    EXPECT_EQ(r.m_wDir, DIR_LEFT);
    EXPECT_EQ(r.m_nDirCode, 4);
    EXPECT_EQ(r.m_wButton, 1 | 4);
    Read(dev, 0, 32767, 0, 0x100);  // joystick button 9 is no game button
    EXPECT_EQ(r.m_wDir, DIR_DOWN);
    EXPECT_EQ(r.m_wButton, 0);
    Read(dev, 0, 0, 2 | 1, 0);  // the hat up and right
    EXPECT_EQ(r.m_wDir, DIR_UP | DIR_RIGHT);
    EXPECT_EQ(r.m_nDirCode, 3);
    Read(dev, -10000, 0, 0, 0);  // within the middle third
    EXPECT_EQ(r.m_wDir, 0);

    ASSERT_TRUE(platform::JoyDetachVirtual(dev));
    nVirtual = -1;
    records[0].Poll(0, INPUT_JOYSTICK, 60);
    EXPECT_EQ(r.m_bJoyPresent, 0);
    EnumJoysticks(1, records);  // the count dropped: a rescan, with nothing to find
    EXPECT_EQ(r.m_bJoyPresent, 0);

    dev = nVirtual = platform::JoyAttachVirtual(2, 10, 0);
    ASSERT_EQ(dev, 0);
    int frames = 0;
    while (!r.m_bJoyPresent && frames < 10) {
        EnumJoysticks(1, records);
        ++frames;
    }
    EXPECT_EQ(r.m_bJoyPresent, 1);
    EXPECT_LE(frames, 5);  // within 4 x the rate of 1
    EXPECT_EQ(r.m_bJoyPov, 0);
    Read(dev, 32767, 0, 0, 0x2);
    EXPECT_EQ(r.m_wDir, DIR_RIGHT);
    EXPECT_EQ(r.m_wButton, 2);
}

}  // namespace

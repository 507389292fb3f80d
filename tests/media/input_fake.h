// Scripted input devices for the input tests: keys held by virtual-key code and joysticks that
// answer (or not) with set positions and capabilities. The fixture installs them and puts the
// input globals back to their start.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "media/input/input_devices.h"
#include "media/input/input_poll.h"
#include "media/input/keyconfig.h"

class cFakeDevices : public cInputDevices {
public:
    struct JOY {
        bool bAnswers = true;
        JOYPOS pos{32768, 32768, platform::JOY_POV_CENTERED, 0};
        JOYCAPS caps{0, 65535, 0, 65535, platform::JOYCAPS_HAS_POV};
    };
    std::set<int> keys;
    std::vector<JOY> joys;
    int nPosReads = 0;

    bool KeyDown(int nVirtKey) override { return keys.count(nVirtKey) != 0; }
    int JoyNumDevs() override { return int(joys.size()); }
    bool JoyGetPos(int nId, JOYPOS& pos) override {
        ++nPosReads;
        if (nId < 0 || nId >= int(joys.size()) || !joys[size_t(nId)].bAnswers) return false;
        pos = joys[size_t(nId)].pos;
        return true;
    }
    bool JoyGetCaps(int nId, JOYCAPS& caps) override {
        if (nId < 0 || nId >= int(joys.size()) || !joys[size_t(nId)].bAnswers) return false;
        caps = joys[size_t(nId)].caps;
        return true;
    }
};

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pOld = SetInputDevices(&dev);
        g_nJoyPresentCount = 0;
        g_nJoyRescanWait = 0;
        SetDefaultKeyConfig(g_KeyConfig);
        rec.SetDefaultJoyButtons();
    }
    void TearDown() override {
        SetInputDevices(pOld);
        g_nJoyPresentCount = 0;
        g_nJoyRescanWait = 0;
        SetDefaultKeyConfig(g_KeyConfig);
        g_InputRecord.assign(1, cInputRecord());
    }
    // Binds joystick 0 of the fake to record r (as a rescan does).
    void BindJoystick(cInputRecord& r) {
        if (dev.joys.empty()) dev.joys.resize(1);
        r.m_bJoyPresent = 1;
        r.m_nJoyId = 0;
        r.m_nJoyXLow = r.m_nJoyYLow = 21845;
        r.m_nJoyXHigh = r.m_nJoyYHigh = 43690;
        r.m_bJoyPov = 1;
    }
    cFakeDevices dev;
    cInputDevices* pOld = nullptr;
    cInputRecord rec;
};

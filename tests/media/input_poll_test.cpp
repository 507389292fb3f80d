// Polling the devices into a record: the fixed keys, the joystick (axes, hat, buttons) and how
// each hides the other, the configured keys, and the joystick rescans.
#include <string>

#include "input_fake.h"
#include "media/input/input_services.h"

namespace {

// CENTRE is the middle of the fake's 0 to 65535 axes; NOPOV is the hat at rest.
constexpr uint32_t CENTRE = 32768, NOPOV = platform::JOY_POV_CENTERED;

// dir and button are the expected words, and code the expected m_nDirCode. devices picks
// INPUT_BOTH or INPUT_JOYSTICK.
struct PollCase {
    const char* name;
    std::set<int> keys;
    bool bJoy;  // a joystick is bound and answers with the values below
    uint32_t x, y, pov, buttons;
    int32_t devices;
    uint16_t dir, button;
    int32_t code;
};

// Direction bits are left 1, right 2, up 4 and down 8, so left and up give 5. The codes follow a
// keypad: 1 up-left, 2 up, 3 up-right, 4 left, 5 none, 6 right, 7 down-left, 8 down, 9 down-right.
// Opposite keys keep both bits but give code 5. An axis counts when at or past 21845 or 43690, and
// the hat only at its eight exact angles. Either stick axis hides the arrows, a stick button hides
// the letters, and an axis direction hides the hat.
const PollCase kPollCases[] = {
    {"left and right keys", {VK_LEFT, VK_RIGHT}, false, 0, 0, 0, 0, INPUT_BOTH, 3, 0, 5},
    {"up and down keys", {VK_UP, VK_DOWN}, false, 0, 0, 0, 0, INPUT_BOTH, 12, 0, 5},
    {"left and up keys", {VK_LEFT, VK_UP}, false, 0, 0, 0, 0, INPUT_BOTH, 5, 0, 1},
    {"right and down keys", {VK_RIGHT, VK_DOWN}, false, 0, 0, 0, 0, INPUT_BOTH, 10, 0, 9},
    {"letters are buttons 1 to 8", {'Z', 'C', 'F', 'Q'}, false, 0, 0, 0, 0, INPUT_BOTH, 0, 1 | 4 | 128, 5},
    {"joystick only ignores the keys", {VK_LEFT, 'Z'}, false, 0, 0, 0, 0, INPUT_JOYSTICK, 0, 0, 5},
    {"stick hides the arrows, not the letters", {VK_RIGHT, VK_UP, 'Z'}, true, 0, CENTRE, NOPOV, 0, INPUT_BOTH, 1, 1, 4},
    {"stick button hides the letters, not the arrows", {VK_LEFT, 'X'}, true, CENTRE, CENTRE, NOPOV, 1, INPUT_BOTH, 1, 1, 4},
    {"resting stick hides nothing", {VK_DOWN, 'V'}, true, CENTRE, CENTRE, NOPOV, 0, INPUT_BOTH, 8, 8, 8},
    {"x at the low threshold", {}, true, 21845, CENTRE, NOPOV, 0, INPUT_BOTH, 1, 0, 4},
    {"x above the low threshold", {}, true, 21846, CENTRE, NOPOV, 0, INPUT_BOTH, 0, 0, 5},
    {"x at the high threshold", {}, true, 43690, CENTRE, NOPOV, 0, INPUT_BOTH, 2, 0, 6},
    {"x below the high threshold", {}, true, 43689, CENTRE, NOPOV, 0, INPUT_BOTH, 0, 0, 5},
    {"y at the low threshold", {}, true, CENTRE, 21845, NOPOV, 0, INPUT_BOTH, 4, 0, 2},
    {"y at the high threshold, x low", {}, true, 0, 65535, NOPOV, 0, INPUT_BOTH, 9, 0, 7},
    {"hat 0", {}, true, CENTRE, CENTRE, 0, 0, INPUT_BOTH, 4, 0, 2},
    {"hat 4500", {}, true, CENTRE, CENTRE, 4500, 0, INPUT_BOTH, 6, 0, 3},
    {"hat 9000", {}, true, CENTRE, CENTRE, 9000, 0, INPUT_BOTH, 2, 0, 6},
    {"hat 13500", {}, true, CENTRE, CENTRE, 13500, 0, INPUT_BOTH, 10, 0, 9},
    {"hat 18000", {}, true, CENTRE, CENTRE, 18000, 0, INPUT_BOTH, 8, 0, 8},
    {"hat 22500", {}, true, CENTRE, CENTRE, 22500, 0, INPUT_BOTH, 9, 0, 7},
    {"hat 27000", {}, true, CENTRE, CENTRE, 27000, 0, INPUT_BOTH, 1, 0, 4},
    {"hat 31500", {}, true, CENTRE, CENTRE, 31500, 0, INPUT_BOTH, 5, 0, 1},
    {"hat between the eight angles", {VK_UP}, true, CENTRE, CENTRE, 1000, 0, INPUT_BOTH, 4, 0, 2},
    {"axes win over the hat", {}, true, CENTRE, 0, 9000, 0, INPUT_BOTH, 4, 0, 2},
    {"stick buttons through the masks", {}, true, CENTRE, CENTRE, NOPOV, 0x80 | 0x2 | 0x100, INPUT_BOTH, 0, 0x82, 5},
};

// dev carries across cases: keys are replaced each time, and once the first bound case sizes joys,
// its position is set anew for each bound case. Unbound records never read it.
TEST_F(InputFixture, PollTable) {
    for (const PollCase& c : kPollCases) {
        SCOPED_TRACE(c.name);
        dev.keys = c.keys;
        cInputRecord r;
        r.SetDefaultJoyButtons();
        if (c.bJoy) {
            BindJoystick(r);
            dev.joys[0].pos = JOYPOS{c.x, c.y, c.pov, c.buttons};
        }
        r.Poll(0, c.devices, 60);
        EXPECT_EQ(r.m_wDir, c.dir);
        EXPECT_EQ(r.m_wButton, c.button);
        EXPECT_EQ(r.m_nDirCode, c.code);
        EXPECT_EQ(r.m_bJoyPresent, c.bJoy ? 1 : 0);
    }
}

// With m_bJoyPov cleared, the 9000 angle, which would give right, adds nothing; only the arrow
// counts.
TEST_F(InputFixture, PollWithoutHatIgnoresTheAngle) {
    BindJoystick(rec);
    rec.m_bJoyPov = 0;
    dev.joys[0].pos.nPov = 9000;
    dev.keys = {VK_LEFT};
    rec.Poll(0, INPUT_BOTH, 60);
    EXPECT_EQ(rec.m_wDir, DIR_LEFT);
    EXPECT_EQ(rec.m_nDirCode, 4);
}

// x = 0 would hide the arrows, but the joystick fails in this same poll, so it is dropped and the
// keys are read as if none were bound.
TEST_F(InputFixture, PollLosesAJoystickThatStopsAnswering) {
    BindJoystick(rec);
    dev.joys[0].pos.nX = 0;
    dev.joys[0].bAnswers = false;
    dev.keys = {VK_RIGHT, 'Z'};
    rec.Poll(0, INPUT_BOTH, 60);
    EXPECT_EQ(rec.m_bJoyPresent, 0);
    EXPECT_EQ(rec.m_wDir, DIR_RIGHT);  // the keyboard still counts
    EXPECT_EQ(rec.m_wButton, 1);
    dev.nPosReads = 0;
    rec.Poll(0, INPUT_BOTH, 60);
    EXPECT_EQ(dev.nPosReads, 0);  // an absent joystick is not read
}

// With bUse set and the default entries, opposite keys resolve to left and to up, unlike the fixed
// keys of the table. X is button 2, and PollInput returns 1 once the configuration is in use.
TEST_F(InputFixture, ConfiguredOppositeDirectionsLetLeftAndUpWin) {
    g_KeyConfig.bUse = 1;
    cVec<cInputRecord> records(1);
    dev.keys = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'X'};
    EXPECT_EQ(PollInput(records, 60), 1);
    EXPECT_EQ(records[0].m_wDir, DIR_LEFT | DIR_UP);
    EXPECT_EQ(records[0].m_nDirCode, 1);
    EXPECT_EQ(records[0].m_wButton, 2);
    dev.keys = {VK_LEFT, VK_RIGHT};
    PollInput(records, 60);
    EXPECT_EQ(records[0].m_wDir, DIR_LEFT);
    EXPECT_EQ(records[0].m_nDirCode, 4);
}

// With bUse 0, PollInput returns 0 and leaves the record's words untouched.
TEST_F(InputFixture, ConfigurationOffDoesNothing) {
    cVec<cInputRecord> records(1);
    records[0].m_wDir = 7;
    dev.keys = {VK_RIGHT};
    EXPECT_EQ(PollInput(records, 60), 0);
    EXPECT_EQ(records[0].m_wDir, 7);
}

// Keyboard keys and joystick entries in one configuration: the joystick entries read the
// words that the joystick poll gave the record they name.
TEST_F(InputFixture, ConfiguredEntriesMixKeyboardAndJoystick) {
    KEYCONFIG& k = g_KeyConfig;
    k.bUse = 1;
    k.Key[0] = {0, KEYCODE_JOY_LEFT, 0};
    k.Key[1] = {0, KEYCODE_JOY_RIGHT, 0};
    k.Key[2] = {KEYDEVICE_KEYBOARD, 'W', 0};
    k.Key[3] = {0, KEYCODE_JOY_DOWN, 0};
    k.Key[4] = {0, 2, 0};                     // button 1: joystick's game button 2
    k.Key[5] = {KEYDEVICE_KEYBOARD, ' ', 0};  // button 2: space
    k.Key[6] = {0, 1, 0};                     // button 3: joystick's game button 1
    cVec<cInputRecord> records(1);
    records[0].SetDefaultJoyButtons();
    BindJoystick(records[0]);
    // Both axes at 65535 read right and down. Button word bit 2 matches Key[4], so it counts as
    // button 1, while Key[6]'s bit 1 is not pressed.
    dev.joys[0].pos = JOYPOS{65535, 65535, platform::JOY_POV_CENTERED, 0x2};
    dev.keys = {' ', 'W', VK_LEFT};  // the arrow is not configured
    PollInput(records, 60);
    // The stick's down loses to W's up, as opposite directions do.
    EXPECT_EQ(records[0].m_wDir, DIR_RIGHT | DIR_UP);
    EXPECT_EQ(records[0].m_nDirCode, 3);
    EXPECT_EQ(records[0].m_wButton, 1 | 2);
}

TEST_F(InputFixture, HostileConfigurationCountsAndDevices) {
    KEYCONFIG& k = g_KeyConfig;
    k.bUse = 1;
    k.nKeys = 1000;
    k.nPlayers = 7;
    // Device 1 names a second record that this one-record vector lacks; device -5 and keyboard
    // code 0 press nothing either.
    k.Key[4] = {1, -1, 0};                       // a record that does not exist
    k.Key[5] = {-5, 1, 0};
    k.Key[6] = {KEYDEVICE_KEYBOARD, 0, 0};
    k.Key[7] = {KEYDEVICE_KEYBOARD, 'Q', 0};
    cVec<cInputRecord> records(1);
    dev.keys = {'Q'};
    EXPECT_EQ(PollInput(records, 60), 1);
    EXPECT_EQ(records[0].m_wButton, 8);
    // With a negative count, the held Q no longer reaches the record.
    k.nKeys = -3;
    PollInput(records, 60);
    EXPECT_EQ(records[0].m_wButton, 0);
    cVec<cInputRecord> none;
    // An empty record vector still counts as using the configuration.
    EXPECT_EQ(PollInput(none, 60), 1);
}

// Device 0 fails, so device 1 is bound. Each threshold lies a third in from an end: x 100 + 300 /
// 3 = 200 and 400 - 100 = 300; y 1000 + 601 / 3 = 1200 and 1601 - 200 = 1401. Device 2 also
// answers, yet record 1 stays unbound, and the next rescan waits 4 x 60 frames.
TEST_F(InputFixture, EnumBindsTheFirstAnsweringDeviceToRecordZero) {
    dev.joys.resize(3);
    dev.joys[0].bAnswers = false;
    dev.joys[1].caps = JOYCAPS{100, 400, 1000, 1601, 0x20};
    cVec<cInputRecord> records(2);
    EnumJoysticks(60, records);
    EXPECT_EQ(records[0].m_bJoyPresent, 1);
    EXPECT_EQ(records[0].m_nJoyId, 1);
    EXPECT_EQ(records[0].m_nJoyXLow, 200u);
    EXPECT_EQ(records[0].m_nJoyXHigh, 300u);
    EXPECT_EQ(records[0].m_nJoyYLow, 1200u);
    EXPECT_EQ(records[0].m_nJoyYHigh, 1401u);
    EXPECT_EQ(records[0].m_bJoyPov, 1);
    EXPECT_EQ(records[1].m_bJoyPresent, 0);
    EXPECT_EQ(g_nJoyRescanWait, 240);
}

// At a rate of 2, the rescan wait is 8 frames.
TEST_F(InputFixture, EnumRescansWhenAJoystickIsLostAndEveryFourSecondsWithoutInput) {
    cVec<cInputRecord> records(1);
    EnumJoysticks(2, records);  // the first pass scans: nothing there
    EXPECT_EQ(records[0].m_bJoyPresent, 0);
    dev.joys.resize(1);
    for (int frame = 1; frame <= 8; ++frame) {
        EnumJoysticks(2, records);
        EXPECT_EQ(records[0].m_bJoyPresent, 0) << frame;
    }
    // The ninth pass after the first scan rescans and finds the device.
    EnumJoysticks(2, records);  // 4 x 2 frames later
    EXPECT_EQ(records[0].m_bJoyPresent, 1);
    EnumJoysticks(2, records);  // the pass after the binding counts it

    // Lost by a poll: the next pass rescans at once and binds it again.
    dev.joys[0].bAnswers = false;
    records[0].Poll(0, INPUT_BOTH, 60);
    EXPECT_EQ(records[0].m_bJoyPresent, 0);
    dev.joys[0].bAnswers = true;
    EnumJoysticks(2, records);
    EXPECT_EQ(records[0].m_bJoyPresent, 1);

    // Input while none is bound keeps restarting the wait.
    records[0].m_bJoyPresent = 0;
    g_nJoyPresentCount = 0;
    g_nJoyRescanWait = 8;
    dev.nPosReads = 0;
    records[0].m_wButton = 1;
    // A non-zero button word on an unbound record holds the wait at 8, and no device is read.
    for (int frame = 0; frame < 20; ++frame) EnumJoysticks(2, records);
    EXPECT_EQ(dev.nPosReads, 0);
    EXPECT_EQ(g_nJoyRescanWait, 8);
}

// From the calls below: the third argument asks for enumeration again, and the fourth (stage in
// play) delays the first enumeration.
TEST_F(InputFixture, SceneManagerPollingEnumeratesOnceUnlessAsked) {
    dev.joys.resize(1);
    cVec<cInputRecord> records(2);
    for (auto& r : records) r.SetDefaultJoyButtons();
    int32_t bEnumerated = 0;
    PollSceneInput(records, 60, false, true, bEnumerated);  // stage in play: no enumeration yet
    EXPECT_EQ(bEnumerated, 0);
    EXPECT_EQ(records[0].m_bJoyPresent, 0);
    dev.keys = {VK_LEFT, 'Z'};
    dev.joys[0].pos.nButtons = 0x4;
    PollSceneInput(records, 60, false, false, bEnumerated);
    EXPECT_EQ(bEnumerated, 1);
    EXPECT_EQ(records[0].m_bJoyPresent, 1);
    EXPECT_EQ(records[0].m_wDir, DIR_LEFT);  // record 0 reads the keyboard too
    EXPECT_EQ(records[0].m_wButton, 4);      // the joystick's button hides Z
    EXPECT_EQ(records[1].m_wDir, 0);         // the others only their joystick

    PollSceneInput(records, 60, true, false, bEnumerated);  // counted as bound
    // Without the option nothing is enumerated again; a lost joystick stays lost.
    dev.joys[0].bAnswers = false;
    // The joystick is lost here, and the answering device is not bound again until the next call
    // with the third argument set.
    PollSceneInput(records, 60, false, false, bEnumerated);
    dev.joys[0].bAnswers = true;
    PollSceneInput(records, 60, false, false, bEnumerated);
    EXPECT_EQ(records[0].m_bJoyPresent, 0);
    PollSceneInput(records, 60, true, false, bEnumerated);
    EXPECT_EQ(records[0].m_bJoyPresent, 1);

    g_KeyConfig.bUse = 1;
    dev.keys = {VK_LEFT, VK_RIGHT};
    dev.joys[0].pos.nButtons = 0;
    // With the configuration on, left beats right as in PollInput.
    PollSceneInput(records, 60, false, false, bEnumerated);
    EXPECT_EQ(records[0].m_wDir, DIR_LEFT);
    EXPECT_EQ(records[0].m_nDirCode, 4);
}

}  // namespace

namespace {

TEST(InputServices, RecordsReachedThroughTheMediaServices) {
    cInputMediaServices services;
    cMediaServices* pOld = SetMedia(&services);
    // Index 0 is the global record; indices past the one record here, or below zero, give null.
    EXPECT_EQ(Media().InputRecord(0), &g_InputRecord[0]);
    EXPECT_EQ(Media().InputRecord(1), nullptr);
    EXPECT_EQ(Media().InputRecord(-1), nullptr);
    SetMedia(pOld);
    // The services put back answer with no record.
    EXPECT_EQ(Media().InputRecord(0), nullptr);
}

}  // namespace

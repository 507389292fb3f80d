// "user_data\KeyConfig.dat" and the input steps of start-up: missing, short, long, mixed and
// hostile files.
#include <vector>

#include "input_fake.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// Writes v low byte first into the four bytes from offset at; the caller keeps at + 4 within b.
void Put32At(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
// Writes v in the same low-byte-first order into two bytes at at.
void Put16At(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(uint16_t(v) >> 8);
}

// A file of 108 bytes: the entries given (device, code), then the three counts.
std::vector<uint8_t> KeyFile(const std::vector<std::pair<int32_t, int16_t>>& keys, int32_t nKeys, int32_t nPlayers,
                             int32_t bUse) {
    // Each entry takes 8 bytes: the device as int32 at i * 8, the code as int16 at + 4 and a spare
    // int16 at + 6. So entries 0 to 11 fill bytes 0 to 95, and the three counts follow at 96, 100
    // and 104.
    std::vector<uint8_t> b(KEYCONFIG_BYTES, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        Put32At(b, i * 8, keys[i].first);
        Put16At(b, i * 8 + 4, keys[i].second);
        // The loader still copies this filler into sUnused, as the start-up test checks with
        // 0x7777.
        Put16At(b, i * 8 + 6, int16_t(0x7777));  // never read
    }
    Put32At(b, 96, nKeys);
    Put32At(b, 100, nPlayers);
    Put32At(b, 104, bUse);
    return b;
}

// SetUp runs the base fixture first, so the fake devices are in place, then makes user_data so the
// tests can write the file there.
class KeyConfigFile : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        platform::MakeDirectory("user_data");
    }
    testutil::TempDir dir;
};

// The tests write the file with a forward slash but read it through this backslash form, so both
// spellings must reach the same file.
const char* const kPath = "user_data\\KeyConfig.dat";

TEST_F(KeyConfigFile, MissingFileGivesTheDefaultsAtStartUp) {
    // Zeroing the global first shows that the defaults below come from the start-up calls, not
    // from the fixture's SetDefaultKeyConfig.
    g_KeyConfig = KEYCONFIG{};
    cVec<cInputRecord> records(2);
    InitInputRepeat(records);
    InitInputConfig(records);
    for (const cInputRecord& r : records) {
        EXPECT_EQ(r.m_nRepeatDelay, 18);
        EXPECT_EQ(r.m_nRepeatInterval, 6);
        EXPECT_EQ(r.m_wJoyButton[0], 1);
        EXPECT_EQ(r.m_wJoyButton[11], 32768);
        EXPECT_EQ(r.m_wJoyButton[15], 32);
    }
    // The virtual-key codes of the left, right, up and down arrows, then Z X C V A S D F for
    // buttons 1 to 8.
    const int16_t codes[] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    for (int i = 0; i < KEYCONFIG_KEYS; ++i) {
        EXPECT_EQ(g_KeyConfig.Key[i].nDevice, 8);
        EXPECT_EQ(g_KeyConfig.Key[i].sCode, codes[i]);
    }
    EXPECT_EQ(g_KeyConfig.nKeys, 12);
    EXPECT_EQ(g_KeyConfig.nPlayers, 1);
    EXPECT_EQ(g_KeyConfig.bUse, 0);
    KEYCONFIG k;
    // A missing file reads as 0; every file that can be opened below, even an empty one, reads as
    // 1.
    EXPECT_EQ(ReadKeyConfig(kPath, k), 0);
}

TEST_F(KeyConfigFile, StartUpReadsTheFileInPlaceOfTheDefaults) {
    testutil::WriteBytes("user_data/KeyConfig.dat", KeyFile({{8, 'J'}, {0, 512}}, 5, 1, 1));
    InitInputConfig(g_InputRecord);
    EXPECT_EQ(g_KeyConfig.Key[0].sCode, 'J');
    EXPECT_EQ(g_KeyConfig.Key[1].nDevice, 0);
    EXPECT_EQ(g_KeyConfig.Key[1].sCode, 512);
    EXPECT_EQ(g_KeyConfig.Key[1].sUnused, 0x7777);
    // Entries the file leaves at zero stay zero (device 0), not the keyboard device 8 of the
    // defaults.
    EXPECT_EQ(g_KeyConfig.Key[2].nDevice, 0);
    EXPECT_EQ(g_KeyConfig.nKeys, 5);
    EXPECT_EQ(g_KeyConfig.bUse, 1);
}

TEST_F(KeyConfigFile, ShortFileKeepsZerosLongFileIsReadForItsFirst108Bytes) {
    std::vector<uint8_t> full = KeyFile({{8, 'Q'}, {8, 'W'}, {8, 'E'}}, 12, 1, 1);
    // Twelve bytes: all of entry 0 and only the device of entry 1, so every later field comes out
    // zero.
    testutil::WriteBytes("user_data/KeyConfig.dat", std::vector<uint8_t>(full.begin(), full.begin() + 12));
    KEYCONFIG k;
    SetDefaultKeyConfig(k);  // whatever was there before is not kept
    EXPECT_EQ(ReadKeyConfig(kPath, k), 1);
    EXPECT_EQ(k.Key[0].sCode, 'Q');
    EXPECT_EQ(k.Key[1].nDevice, 8);
    EXPECT_EQ(k.Key[1].sCode, 0);  // the file ends after this entry's device
    EXPECT_EQ(k.Key[2].nDevice, 0);
    EXPECT_EQ(k.nKeys, 0);
    EXPECT_EQ(k.bUse, 0);

    testutil::WriteBytes("user_data/KeyConfig.dat", {});
    SetDefaultKeyConfig(k);
    EXPECT_EQ(ReadKeyConfig(kPath, k), 1);
    EXPECT_EQ(k.Key[0].nDevice, 0);
    EXPECT_EQ(k.nPlayers, 0);

    std::vector<uint8_t> longer = full;
    // Bytes past 108 are 0xFF, but the counts are still the ones written at 96 to 107.
    longer.resize(300, 0xFF);
    testutil::WriteBytes("user_data/KeyConfig.dat", longer);
    EXPECT_EQ(ReadKeyConfig(kPath, k), 1);
    EXPECT_EQ(k.Key[2].sCode, 'E');
    EXPECT_EQ(k.nKeys, 12);
    EXPECT_EQ(k.bUse, 1);
}

// A configuration from a file that mixes keys and a joystick, polled through the scene
// manager's step.
TEST_F(KeyConfigFile, FileMixingKeyboardAndJoystickEntries) {
    // Entries 0 to 3 are left, right, up and down: A and D on the keyboard, then codes 1024 and
    // 2048 of record 0's joystick. Entries 4 to 6 are buttons 1 to 3, with masks 0x10 and 0x3 on
    // its button word around K.
    testutil::WriteBytes("user_data/KeyConfig.dat",
                         KeyFile({{8, 'A'}, {8, 'D'}, {0, 1024}, {0, 2048}, {0, 0x10}, {8, 'K'}, {0, 0x3}}, 7, 1, 1));
    g_InputRecord.assign(1, cInputRecord());
    InitInputRepeat(g_InputRecord);
    InitInputConfig(g_InputRecord);
    dev.joys.resize(1);
    dev.joys[0].pos = JOYPOS{32768, 65535, platform::JOY_POV_CENTERED, 0x4};  // down, joystick button 3
    // Neither VK_UP nor Z appears in any entry, so neither adds to the record.
    dev.keys = {'A', 'K', VK_UP, 'Z'};
    int32_t bEnumerated = 0;
    // With bEnumerated still 0, this step also enumerates, binding the fake joystick to record 0
    // before it is read.
    PollSceneInput(g_InputRecord, 60, false, false, bEnumerated);
    const cInputRecord& r = g_InputRecord[0];
    EXPECT_EQ(r.m_wDir, DIR_LEFT | DIR_DOWN);
    EXPECT_EQ(r.m_nDirCode, 7);
    EXPECT_EQ(r.m_wButton, 2);  // K; the joystick's button 3 is word bit 4, not 0x10 or 0x3
    dev.joys[0].pos.nButtons = 0x11;  // joystick buttons 1 and 5: word bits 1 and 16
    dev.keys.clear();
    PollSceneInput(g_InputRecord, 60, false, false, bEnumerated);
    // The word 0x11 matches entry 4's 0x10 (button 1, value 1) and shares bit 1 with entry 6's 0x3
    // (button 3, value 4); in the first poll, word 4 shared no bit with either mask.
    EXPECT_EQ(g_InputRecord[0].m_wButton, 1 | 4);
}

TEST_F(KeyConfigFile, HostileFileNeverPressesWhatDoesNotExist) {
    // Devices 3, -1, 0x7FFFFFFF and 2, codes -1 and 0x7FFF, and huge key and player counts; only A
    // (entry 0, left) and B (entry 7, button 4) name real keys.
    testutil::WriteBytes("user_data/KeyConfig.dat",
                         KeyFile({{8, 'A'}, {3, 512}, {-1, 1024}, {0x7FFFFFFF, 2048}, {8, -1}, {8, 0x7FFF},
                                  {2, 1}, {8, 'B'}},
                                 0x7FFFFFFF, 0x7FFFFFFF, 1));
    InitInputConfig(g_InputRecord);
    dev.keys = {'A', 'B'};
    int32_t bEnumerated = 0;
    PollSceneInput(g_InputRecord, 60, false, false, bEnumerated);
    EXPECT_EQ(g_InputRecord[0].m_wDir, DIR_LEFT);
    EXPECT_EQ(g_InputRecord[0].m_wButton, 8);  // only B, of entries 4 to 11
    // The player count in the file never adds records.
    EXPECT_EQ(g_InputRecord.Size(), 1);
}

}  // namespace

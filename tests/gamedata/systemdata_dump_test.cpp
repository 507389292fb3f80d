// datadump on the system data files (runs the built tool).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

#include "gamedata/systemdata.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// The tool prints UTF-8; literals here are CP932.
std::string U8(const char* s) { return platform::Cp932ToUtf8(s); }

// Result of one datadump run: the exit status (-1 until it is set), stdout, and stderr read back
// from err.txt.
struct cRun {
    int status = -1;
    std::string out, err;
};

class SystemDataDumpTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    std::string tool;

    // The tool path comes from PLAYER_TOOLS_DIR. If it is unset or the binary is missing, the test
    // is skipped rather than failed. The data folder is created because the tests save into it.
    void SetUp() override {
        ShellFixture::SetUp();
        const char* d = std::getenv("PLAYER_TOOLS_DIR");
        tool = d ? std::string(d) + "/datadump" : std::string();
        if (tool.empty() || !platform::Exists(tool)) GTEST_SKIP() << "datadump is not built";
        ASSERT_TRUE(platform::MakeDirectory("data"));
    }

    cRun Run(const std::string& args) {
        cRun r;
        // stderr goes to err.txt through the shell redirection and is read back after the command
        // finishes.
        testutil::CommandResult c = testutil::RunCommand(tool + " " + args + " 2>err.txt");
        r.out = c.out;
        r.status = c.status;
        r.err = testutil::ReadText("err.txt");
        return r;
    }
};

TEST_F(SystemDataDumpTest, SystemDat) {
    cSystemData sd;
    sd.m_strTitle = "テスト";
    ASSERT_EQ(sd.Save("data\\System.dat"), 1);

    // --resave writes the loaded record to again.dat. The second run reads that file and names its
    // kind with --kind system.dat.
    cRun r = Run("data/System.dat --resave again.dat");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["m_strTitle"], U8("テスト"));
    EXPECT_EQ(j["m_nFontFace"], 60);
    EXPECT_EQ(j["m_vText"][0], U8("ワールド"));
    EXPECT_EQ(j["m_vIniKey"][8]["m_strName"], "FreeStage");
    EXPECT_EQ(j["m_vTitleMenu"].size(), 7u);
    // The resaved file reads back the same (the help text lost its CRs on the first read).
    cRun again = Run("again.dat --kind system.dat");
    ASSERT_EQ(again.status, 0) << again.err;
    // The resaved file must produce the same JSON as the first dump, key for key.
    EXPECT_EQ(nlohmann::ordered_json::parse(again.out), j);

    // Missing and newer files: exit 1 with the loader's message.
    r = Run("data/None.dat --kind system.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(U8("None.dat の読み込みに失敗…")), std::string::npos) << r.err;
    std::vector<uint8_t> b = testutil::ReadBytes("data/System.dat");
    // Changing the first byte to 0xE6 makes a version newer than the loader accepts, so the dump
    // exits with 1.
    b[0] = 0xE6;
    ASSERT_TRUE(platform::MakeDirectory("newer"));
    testutil::WriteBytes("newer/System.dat", b);
    r = Run("newer/System.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(U8("の読み込みに失敗…")), std::string::npos) << r.err;
}

TEST_F(SystemDataDumpTest, SystemIniOverTheProjectDefaults) {
    // The project's system data makes a window the default.
    cSystemData sd;
    sd.m_vIniKey.At(1).m_nValue = 1;
    ASSERT_EQ(sd.Save("data\\System.dat"), 1);
    // Bpp is taken from the ini file, while WindowMode 1 comes from the project's System.dat.
    // Replay_On=5 marks the value as set, and the tool reports it as 2.
    testutil::WriteText("System.ini", "Bpp=16\nReplay_On=5\nExit\n");

    cRun r = Run("System.ini");
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["m_nBpp"], 16);
    EXPECT_EQ(j["m_nWindowMode"], 1);
    EXPECT_EQ(j["m_bReplayOnSet"], 1);
    EXPECT_EQ(j["m_nReplayOn"], 2);

    // Without the trailing Exit line, the ini file fails to load and the tool exits with 1.
    testutil::WriteText("System.ini", "Bpp=16\n");
    r = Run("System.ini");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(U8("System.ini の読み込みに失敗しました！")), std::string::npos) << r.err;
}

}  // namespace

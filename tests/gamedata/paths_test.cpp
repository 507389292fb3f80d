/*
 * Tests the table of game file paths, the tables of file extensions and folders, and the start-up
 * steps that build the data folder and the folder tree. CreateDefaultData returns 1 when a data
 * folder exists in any letter case. Otherwise it asks a Yes/No question and copies default into a
 * temporary data.copying folder before data appears, and a failed copy leaves neither folder
 * behind. BootstrapTest's fixture records every message box in boxes and hands out the answers
 * queued there, so each test queues its answer before the call. CreateFolderTree then makes every
 * folder of g_lpszFolder, walking the list until its null entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/log.h"
#include "gamedata/paths.h"
#include "platform/fs.h"
#include "support/testutil.h"

using testutil::ReadText;
using testutil::WriteText;
namespace fs = std::filesystem;

namespace {

// Pins chosen indices of g_strPath and checks the structure of the rest: working and factory
// pairs, the database block, and that no two of the PATH_COUNT strings are equal.
TEST(PathTableTest, Entries) {
    EXPECT_STREQ(g_strPath[0], "data\\");
    EXPECT_STREQ(g_strPath[1], "default\\");
    EXPECT_STREQ(g_strPath[2], "data\\stgm\\");
    EXPECT_STREQ(g_strPath[9], "e_data_backup\\");
    EXPECT_STREQ(g_strPath[12], "data\\CommonPalette.cpltm");
    EXPECT_STREQ(g_strPath[16], "data\\stgm\\Default.stgm_***");
    EXPECT_STREQ(g_strPath[18], "data\\WorldMap.dat");
    EXPECT_STREQ(g_strPath[24], "data\\database\\Bmp_CharaExc.dat");
    EXPECT_STREQ(g_strPath[38], "data\\database\\Bgm.dat");
    EXPECT_STREQ(g_strPath[40], "data\\System.dat");
    EXPECT_STREQ(g_strPath[42], "data\\stgm\\c");
    EXPECT_STREQ(g_strPath[47], "user_data\\story\\Story");
    EXPECT_STREQ(g_strPath[48], "user_data\\challenge\\Challenge.dat");
    EXPECT_STREQ(g_strPath[52], "user_data\\");
    EXPECT_STREQ(g_strPath[55], "user_data\\Window.dat");
    // 10 to 41: each working file under data\ and its factory copy under default\.
    for (int i = 10; i < 42; i += 2) {
        // Entries i and i + 1 form a pair: for i = 12, data\CommonPalette.cpltm must be matched by
        // default\CommonPalette.cpltm. substr(5) drops the five characters of data\, because the
        // escaped backslash is one character.
        std::string work = g_strPath[i], factory = g_strPath[i + 1];
        ASSERT_EQ(work.substr(0, 5), "data\\") << i;
        EXPECT_EQ(factory, "default\\" + work.substr(5)) << i;
    }
    const char* tables[] = {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect",
                            "CharaEffect", "ScrEffect", "Picture", "Sound", "Bgm"};
    // The tables sit two apart from PATH_DB_ANIME_SET: t = 9 lands on PATH_DB_ANIME_SET + 18, and
    // since index 38 is Bgm.dat this puts PATH_DB_ANIME_SET at 20, with t = 2 at index 24,
    // Bmp_CharaExc.dat, as pinned above.
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(std::string(g_strPath[PATH_DB_ANIME_SET + 2 * t]), std::string("data\\database\\") + tables[t] + ".dat");
    // The set drops duplicates, so its size equals PATH_COUNT only if every string is distinct.
    std::set<std::string> unique(g_strPath, g_strPath + PATH_COUNT);
    EXPECT_EQ(unique.size(), size_t(PATH_COUNT));
    // Two entries after PATH_RANK_STORY comes the folder for free-play rankings.
    EXPECT_STREQ(g_strPath[PATH_RANK_STORY + 2], "user_data\\free\\");
}

TEST(PathTableTest, ExtensionsAndFolders) {
    const char* ext[] = {"cpltm", "stgm", "pltm", "rplm", "rkg"};
    for (int i = 0; i < EXT_COUNT; ++i) EXPECT_STREQ(g_strExt[i], ext[i]);
    const char* folders[] = {"user_data", "user_data\\story", "user_data\\challenge", "user_data\\free",
                             "user_data\\rplm", "data", "data\\database", "data\\stgm", "data\\stgm\\old_ver",
                             "data\\work", "data\\pltm", "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect",
                             "bmp\\picture", "bmp\\sword", "bmp\\convert", "bmp\\plt", "bmp\\hbt", "wave", "bgm"};
    for (int i = 0; i < FOLDER_COUNT; ++i) EXPECT_STREQ(g_lpszFolder[i], folders[i]) << i;
    // The null entry at FOLDER_COUNT ends the list; FolderTreeAfterTheBootstrap walks it until
    // that null.
    EXPECT_EQ(g_lpszFolder[FOLDER_COUNT], nullptr);
}

class BootstrapTest : public testutil::LogFixture {
protected:
    // Places files at three depths, so the tests show that the copy goes into subfolders.
    void MakeDefault() {
        fs::create_directories("default/database");
        fs::create_directories("default/stgm");
        WriteText("default/System.dat", "sys");
        WriteText("default/database/Anime.dat", "anime");
        WriteText("default/stgm/c01-1.stgm", "stage");
    }
    // symlink_status checks the name itself, so even a leftover link whose target is gone still
    // counts as a leftover.
    bool NoLeftovers() { return !fs::exists(fs::symlink_status("data.copying")); }
};

// An existing data folder returns 1 without any question and without copying, even when no default
// folder exists.
TEST_F(BootstrapTest, ExistingDataAsksNothing) {
    fs::create_directory("data");  // and no default folder at all
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::is_empty("data"));
}

TEST_F(BootstrapTest, ExistingDataInAnotherCaseCounts) {
    fs::create_directory("DATA");
    MakeDefault();
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

// With neither folder there is nothing to offer, so the result is 0 and no box is shown.
TEST_F(BootstrapTest, NeitherFolderFailsWithoutAQuestion) {
    EXPECT_EQ(CreateDefaultData(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(fs::exists("data"));
}

TEST_F(BootstrapTest, YesCopiesDefaultToData) {
    MakeDefault();
    boxes.answers.push_back(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
    EXPECT_EQ(boxes.shown[0].caption, "デフォルトデータ作成の確認");
    EXPECT_EQ(boxes.shown[0].type, platform::MB_YESNO);
    EXPECT_EQ(ReadText("data/System.dat"), "sys");
    EXPECT_EQ(ReadText("data/database/Anime.dat"), "anime");
    EXPECT_EQ(ReadText("data/stgm/c01-1.stgm"), "stage");
    EXPECT_EQ(ReadText("default/System.dat"), "sys");  // the source stays
    EXPECT_TRUE(NoLeftovers());
}

// Answering No returns 0 and creates neither data nor the temporary folder.
TEST_F(BootstrapTest, NoCopiesNothing) {
    MakeDefault();
    boxes.answers.push_back(platform::IDNO);
    EXPECT_EQ(CreateDefaultData(), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(fs::exists("data"));
    EXPECT_TRUE(NoLeftovers());
}

// The shell's DDMesBox replies 1 to any question, and CreateDefaultData still returns 0 and copies
// nothing, so that reply is not taken as Yes.
TEST_F(BootstrapTest, FullScreenQuestionNeverAnswersYes) {
    struct cFullScreen : testutil::RecordingShell {
        bool IsGraphicsStarted() override { return true; }
        bool IsFullScreen() override { return true; }
        int DDMesBox(const std::string&, const std::string&, unsigned) override { return 1; }
    } full;
    SetShell(&full);
    MakeDefault();
    EXPECT_EQ(CreateDefaultData(), 0);
    EXPECT_FALSE(fs::exists("data"));
    // The shell is restored before full goes out of scope, because SetShell keeps the address of
    // this local object.
    SetShell(&shell);
}

TEST_F(BootstrapTest, FailedCopyLeavesNoDataFolder) {
    MakeDefault();
    // A file whose name has no Shift-JIS form cannot be copied: the copy fails part way.
    WriteText("default/stgm/\xFF.bin", "x");
    boxes.answers.push_back(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 0);
    EXPECT_FALSE(fs::exists("data"));
    EXPECT_TRUE(NoLeftovers());
    EXPECT_TRUE(fs::exists("default/System.dat"));
    // The byte that cannot be converted is printed as '?' in both paths of the report line, and
    // the target shown is inside data.copying, which is then removed.
    EXPECT_EQ(ReadText("Report_Game.txt"), "CopyDirectory: default\\stgm\\?.bin could not be copied to data.copying\\stgm\\?.bin\n");
}

// A data.copying folder left from an earlier run is cleared before the copy, so its old subfolder
// never reaches data.
TEST_F(BootstrapTest, StaleTemporaryFolderIsReplaced) {
    MakeDefault();
    fs::create_directories("data.copying/old");
    WriteText("data.copying/old/junk.txt", "junk");
    boxes.answers.push_back(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_FALSE(fs::exists("data/old"));
    EXPECT_TRUE(NoLeftovers());
}

// The directory link inside default is not copied at all, neither as a link nor as its target's
// contents.
TEST_F(BootstrapTest, LinksInDefaultAreNotFollowed) {
    MakeDefault();
    fs::create_directories("elsewhere");
    WriteText("elsewhere/private.txt", "p");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "default/linked");
    boxes.answers.push_back(platform::IDYES);
    EXPECT_EQ(CreateDefaultData(), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status("data/linked")));
    EXPECT_EQ(ReadText("data/System.dat"), "sys");
}

// The failed CreateDefaultData writes nothing to the report, so the logs hold only the
// ReportLogBox line: both files get it with a trailing newline, while the box text has none.
TEST_F(BootstrapTest, FailureMessageGoesToBothLogsAndABox) {
    SetECLogPath(1, "EC_Game.txt");
    ASSERT_EQ(CreateDefaultData(), 0);
    ReportLogBox("%s", g_szCreateDataFailed);
    std::string text = "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";
    EXPECT_EQ(ReadText("Report_Game.txt"), text + "\n");
    EXPECT_EQ(ReadText("EC_Game.txt"), text + "\n");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, text);
    EXPECT_EQ(boxes.shown[0].caption, "エラー");
}

// The folder check must find the existing BMP folder for the bmp entry, so that BMP gets its back
// subfolder and no lowercase bmp is made.
TEST_F(BootstrapTest, FolderTreeAfterTheBootstrap) {
    MakeDefault();
    boxes.answers.push_back(platform::IDYES);
    ASSERT_EQ(CreateDefaultData(), 1);
    fs::create_directory("BMP");  // an existing folder in another case is left alone
    WriteText("BMP/keep.bmp", "k");
    CreateFolderTree();
    for (const char* const* p = g_lpszFolder; *p; ++p) EXPECT_TRUE(platform::IsDirectory(*p)) << *p;
    EXPECT_FALSE(fs::exists("bmp"));
    EXPECT_TRUE(fs::exists("BMP/back"));
    EXPECT_EQ(ReadText("BMP/keep.bmp"), "k");
    EXPECT_EQ(ReadText("data/stgm/c01-1.stgm"), "stage");
    CreateFolderTree();  // a second run changes nothing and fails nothing
    EXPECT_TRUE(fs::exists("user_data/rplm"));
}

// A plain file named user_data blocks that entry and its subfolders, yet it is left as it was and
// every other folder is still made.
TEST_F(BootstrapTest, FolderTreePassesOverWhatCannotBeMade) {
    WriteText("user_data", "a file in the way");
    CreateFolderTree();
    EXPECT_EQ(ReadText("user_data"), "a file in the way");
    EXPECT_TRUE(fs::is_directory("data/stgm/old_ver"));
    EXPECT_TRUE(fs::is_directory("bgm"));
}

}  // namespace

/*
 * Exercises the platform file layer, which takes game paths written with backslashes, in any
 * letter case and in CP932, and finds or creates the matching entries on a case-sensitive UTF-8
 * disk. SplitPath breaks a path into components, and NativePath resolves each component against
 * what exists. The file calls (Exists, OpenFile, MakeDirectory, RenameFile, ListDirectory and the
 * rest) take the same game paths. Each FsTest case owns a TempDir and builds its tree with
 * relative paths. Copying, whole-file reads and writes, links and temporary folders are checked on
 * their failing paths as well as their working ones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/encoding.h"
#include "platform/fs.h"
#include "support/testutil.h"

using testutil::ReadText;
using testutil::WriteText;
namespace fs = std::filesystem;

namespace {

using testutil::U8;

class FsTest : public ::testing::Test {
protected:
    // Lives as long as the test case; the cases create their files by relative path.
    testutil::TempDir dir;
};

TEST(SplitPathTest, SeparatorsAndTrailBytes) {
    bool abs = true;
    // Both separators split, and the empty components from a doubled backslash or a trailing slash
    // are dropped.
    EXPECT_EQ(platform::SplitPath("data\\stgm\\\\a.stgm", &abs), (std::vector<std::string>{"data", "stgm", "a.stgm"}));
    EXPECT_FALSE(abs);
    // A leading slash sets abs; the relative path above clears it.
    EXPECT_EQ(platform::SplitPath("/tmp\\x/", &abs), (std::vector<std::string>{"tmp", "x"}));
    EXPECT_TRUE(abs);
    // "ソ" and "表" end with the byte 0x5C, which does not split them.
    EXPECT_EQ(platform::SplitPath("a\\ソ\\表.txt"), (std::vector<std::string>{"a", "ソ", "表.txt"}));
    // With no separator the whole string is one component.
    EXPECT_EQ(platform::SplitPath("ソ表"), std::vector<std::string>{"ソ表"});
}

TEST_F(FsTest, EachComponentMatchesWithoutCase) {
    fs::create_directories("Data/Stgm");
    WriteText("Data/Stgm/File.TXT", "content");
    // Each component takes the case found on disk, whatever case was asked for.
    EXPECT_EQ(platform::NativePath("data\\STGM\\file.txt"), "Data/Stgm/File.TXT");
    EXPECT_TRUE(platform::Exists("DATA/stgm\\FILE.txt"));
    EXPECT_TRUE(platform::IsDirectory("data\\stgm\\"));
    EXPECT_FALSE(platform::IsDirectory("data\\stgm\\file.txt"));
    FILE* fp = platform::OpenFile("dAtA\\sTgM\\fIlE.tXt", "rb");
    ASSERT_NE(fp, nullptr);
    char buf[16] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, fp), 7u);
    std::fclose(fp);
    EXPECT_STREQ(buf, "content");
    // A new name goes into the existing folder as it is written.
    EXPECT_EQ(platform::NativePath("DATA\\stgm\\New.dat"), "Data/Stgm/New.dat");
    fp = platform::OpenFile("DATA\\stgm\\New.dat", "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_TRUE(fs::exists("Data/Stgm/New.dat"));
    // The write went into the existing Data folder; no second folder in the asked case was made.
    EXPECT_FALSE(fs::exists("DATA"));
    // Past a missing component the rest is taken as it stands.
    EXPECT_EQ(platform::NativePath("data\\Missing\\STGM"), "Data/Missing/STGM");
    EXPECT_FALSE(platform::Exists("data\\missing\\file.txt"));
}

TEST_F(FsTest, ExactNameWinsOverOtherCases) {
    WriteText("a.txt", "lower");
    WriteText("A.TXT", "upper");
    EXPECT_EQ(platform::NativePath("a.txt"), "a.txt");
    EXPECT_EQ(platform::NativePath("A.TXT"), "A.TXT");
    // With no exact match, the candidate picked is the first of the sorted names.
    EXPECT_EQ(platform::NativePath("a.TXT"), "A.TXT");  // the first in sorted order
}

TEST_F(FsTest, ShiftJisNamesWithA5CTrailByte) {
    fs::create_directory("Folder");
    // A folder "表" and a file "ソ.txt", named through backslash paths with the folder part in
    // another case.
    ASSERT_TRUE(platform::MakeDirectory("FOLDER\\表"));
    FILE* fp = platform::OpenFile("folder\\表\\ソ.txt", "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("so", fp);
    std::fclose(fp);
    // On disk the names are UTF-8, although they were given in CP932.
    EXPECT_EQ(ReadText("Folder/" + U8(u8"表/ソ.txt")), "so");

    EXPECT_TRUE(platform::Exists("fOLDER\\表\\ソ.TXT"));
    EXPECT_EQ(platform::NativePath("FOLDER\\表\\ソ.TXT"), "Folder/" + U8(u8"表/ソ.txt"));
    std::vector<platform::DirEntry> entries;
    ASSERT_TRUE(platform::ListDirectory("folder\\表\\", entries));
    ASSERT_EQ(entries.size(), 1u);
    // Listings return names in CP932 again: these bytes are ソ.txt and, below, 表, each ending in
    // the byte 0x5C.
    EXPECT_EQ(entries[0].name, "\x83\x5C.txt");
    entries.clear();
    ASSERT_TRUE(platform::ListDirectory("FOLDER", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "\x95\x5C");
    EXPECT_TRUE(entries[0].bDir);
    // Renaming resolves the source's folder case and keeps the new name as written.
    EXPECT_TRUE(platform::RenameFile("folder\\表\\ソ.txt", "Folder\\表\\能.txt"));
    EXPECT_TRUE(fs::exists("Folder/" + U8(u8"表/能.txt")));
}

TEST_F(FsTest, ListingIsSortedAndMarksFoldersAndLinks) {
    fs::create_directory("b_dir");
    WriteText("c.txt", "");
    WriteText("a.txt", "");
    fs::create_directory_symlink("b_dir", "link");
    std::vector<platform::DirEntry> entries;
    // An empty path lists the current folder, sorted by name.
    ASSERT_TRUE(platform::ListDirectory("", entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_EQ(entries[1].name, "b_dir");
    EXPECT_TRUE(entries[1].bDir);
    EXPECT_EQ(entries[2].name, "c.txt");
    EXPECT_EQ(entries[3].name, "link");
    EXPECT_TRUE(entries[3].bLink);
    // A link to a folder is marked as a link and not as a folder.
    EXPECT_FALSE(entries[3].bDir);
    // A file or a missing path cannot be listed.
    EXPECT_FALSE(platform::ListDirectory("a.txt", entries));
    EXPECT_FALSE(platform::ListDirectory("missing", entries));
}

TEST_F(FsTest, CopyFileCopiesBytesAndRefusesWhatIsNotAFile) {
    std::string big(200000, '\0');
    // The byte pattern i * 7 wraps and includes zero bytes, so the whole 200,000 bytes must match.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
    WriteText("Src.bin", big);
    EXPECT_TRUE(platform::CopyFile("src.bin", "dst.bin"));
    EXPECT_EQ(ReadText("dst.bin"), big);
    // The target is matched without case, so dst.bin counts as existing, and its bytes stay
    // unchanged.
    EXPECT_FALSE(platform::CopyFile("src.bin", "DST.BIN"));  // the target exists
    EXPECT_EQ(ReadText("dst.bin"), big);
    EXPECT_FALSE(platform::CopyFile("missing.bin", "x.bin"));
    fs::create_directory("folder");
    EXPECT_FALSE(platform::CopyFile("folder", "y.bin"));
    fs::create_symlink("src.bin", "link.bin");
    EXPECT_FALSE(platform::CopyFile("link.bin", "z.bin"));
    // None of the refused copies left a target file behind.
    EXPECT_FALSE(fs::exists("x.bin") || fs::exists("y.bin") || fs::exists("z.bin"));
}

// A folder read as a file must fail, not read as empty; a full disk shows when the file closes.
TEST_F(FsTest, WholeFilesReadAndWriteOrSayWhyNot) {
    std::string bytes(100000, 'x');
    std::string why, got = "stale";
    EXPECT_TRUE(platform::WriteWholeFile("Out.bin", bytes, &why)) << why;
    EXPECT_TRUE(platform::ReadWholeFile("out.BIN", got));
    EXPECT_EQ(got, bytes);
    // A size limit one byte short fails and empties got; a limit equal to the size passes.
    EXPECT_FALSE(platform::ReadWholeFile("out.bin", got, bytes.size() - 1));
    EXPECT_EQ(got, "");
    EXPECT_TRUE(platform::ReadWholeFile("out.bin", got, bytes.size()));

    fs::create_directory("folder");
    EXPECT_FALSE(platform::ReadWholeFile("folder", got));
    EXPECT_FALSE(platform::ReadWholeFile("missing", got));
    const struct {
        const char* path;
        const char* why;
    } refused[] = {{"folder", "Is a directory"}, {"missing/out.bin", "No such file or directory"},
                   {"/dev/full", "No space left on device"}};
    for (const auto& r : refused) {
        why.clear();
        EXPECT_FALSE(platform::WriteWholeFile(r.path, bytes, &why)) << r.path;
        // why carries the system's error text for each refusal.
        EXPECT_EQ(why, r.why) << r.path;
    }
}

TEST(FsTempTest, TempDirectoriesAreNewAndEmpty) {
    const std::string a = platform::MakeTempDirectory("fs_test"), b = platform::MakeTempDirectory("fs_test");
    ASSERT_NE(a, "");
    EXPECT_NE(a, b);
    std::vector<platform::DirEntry> entries;
    EXPECT_TRUE(platform::ListDirectory(a, entries));
    EXPECT_TRUE(entries.empty());
    // The prefix appears after a slash followed by a dash; the two directories must be removed
    // empty.
    EXPECT_NE(a.find("/fs_test-"), std::string::npos) << a;
    EXPECT_TRUE(platform::RemoveEmptyDirectory(a));
    EXPECT_TRUE(platform::RemoveEmptyDirectory(b));
}

TEST_F(FsTest, RemoveFileRemovesALinkNotItsTarget) {
    fs::create_directory("target");
    fs::create_directory_symlink("target", "link");
    // IsLink resolves case too, and IsDirectory follows the link to its folder.
    EXPECT_TRUE(platform::IsLink("LINK"));
    EXPECT_TRUE(platform::IsDirectory("link"));
    // Only the link goes; the folder it pointed to remains.
    EXPECT_TRUE(platform::RemoveFile("link"));
    EXPECT_TRUE(fs::is_directory("target"));
    EXPECT_FALSE(platform::IsLink("link"));
}

}  // namespace

/*
 * Tests path-text and file-system helpers working on program-side paths: backslash-separated,
 * double-byte-aware text in which a 0x5C trail byte is not a separator. Most helpers have a
 * std::string form and a MAX_PATH buffer form, and ExpectEdits runs both over one case table so
 * they must agree. File tests create real files with std::filesystem, then pass names differing in
 * case and separators. They check that lookups ignore case, links are skipped or removed rather
 * than followed, and failures return 0 with outputs left as they were.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/fileutil.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "support/testutil.h"

using testutil::WriteText;
namespace fs = std::filesystem;

namespace {

// Fixture for tests that touch the file system; Cwd supplies the prefix that ToAbsolutePath
// results are compared against.
class FileUtilTest : public testutil::LogFixture {
protected:
    // The current directory as the program sees it ('/' separators).
    std::string Cwd() { return platform::CurrentDirectory(); }
};

void SetBuf(char (&buf)[MAX_PATH], const std::string& s) {
    // Leaves room for the NUL; if this fails, ASSERT returns only from SetBuf, so the caller still
    // runs on an empty buffer.
    ASSERT_LT(s.size(), size_t(MAX_PATH));
    // Zero-filling the whole buffer first ensures termination and no stale bytes past the copied
    // text.
    std::memset(buf, 0, sizeof buf);
    std::memcpy(buf, s.data(), s.size());
}

// "ソ" (83 5C) and "表" (95 5C): double-byte characters whose trail byte is a backslash.
const std::string SO = "ソ", HYO = "表";

using Cases = std::vector<std::pair<std::string, std::string>>;

// Runs an in-place edit in its string form and its buffer form over a table of cases.
void ExpectEdits(void (*strForm)(std::string&), void (*bufForm)(char (&)[MAX_PATH]), const Cases& cases) {
    // Each case edits a copy of the input as a string and as a MAX_PATH buffer filled from the
    // same text; both must end equal to the expected result.
    for (const auto& [in, want] : cases) {
        std::string s = in;
        strForm(s);
        EXPECT_EQ(s, want) << in;
        char buf[MAX_PATH];
        SetBuf(buf, in);
        bufForm(buf);
        EXPECT_STREQ(buf, want.c_str()) << in;
    }
}

TEST(PathTextTest, StripDirectory) {
    // Forward slashes count as separators too, as the "/tmp/x/r.rplm" case shows.
    ExpectEdits(StripDirectory, StripDirectory,
                {
                    {"a\\b\\c.txt", "c.txt"},
                    {"c.txt", "c.txt"},
                    {"a\\b\\", "b\\"},  // the last byte is not examined
                    {"\\", "\\"},
                    {"", ""},
                    {"/tmp/x/r.rplm", "r.rplm"},
                    {"dir\\" + SO + HYO, SO + HYO},  // 5C trail bytes are not separators
                    {SO + "\\" + HYO + ".dat", HYO + ".dat"},
                    {"\x83\x83\\x", "x"},  // a lead-byte-valued trail byte before a real separator
                });
}

TEST(PathTextTest, StripFileName) {
    // Everything up to and including the last separator is kept, and text with no separator
    // becomes empty; a trailing double-byte character ending in 0x5C is removed as part of the
    // name.
    ExpectEdits(StripFileName, StripFileName,
                {
                    {"C:\\dir\\file.txt", "C:\\dir\\"},
                    {"C:\\dir\\", "C:\\dir\\"},
                    {"file.txt", ""},
                    {"dir\\" + SO, "dir\\"},
                    {SO + HYO, ""},
                    {"/a/b", "/a/"},
                });
}

TEST(PathTextTest, ExtensionsBelongToTheFileName) {
    // Each case gives the expected flag and text for GetExtension, for ChangeExtension to "rplm"
    // and to null, and for RemoveExtension; only a dot after the last separator starts an
    // extension, and "name." counts as having an empty one.
    struct Case {
        std::string path;
        int has;
        std::string ext, changed, removed;
    } cases[] = {
        {"replay.dat", 1, "dat", "replay.rplm", "replay"},
        {"data\\stgm\\a.b.stgm_997", 1, "stgm_997", "data\\stgm\\a.b.rplm", "data\\stgm\\a.b"},
        {"dir.old\\file", 0, "", "dir.old\\file", "dir.old\\file"},  // the folder's dot does not count
        {"dir.old/file", 0, "", "dir.old/file", "dir.old/file"},
        {"name.", 1, "", "name.rplm", "name"},
        {SO + ".txt", 1, "txt", SO + ".rplm", SO},
        {"a.b\\" + HYO, 0, "", "a.b\\" + HYO, "a.b\\" + HYO},
    };
    for (const Case& c : cases) {
        // Preset so the check shows that a path without an extension leaves the output alone.
        std::string ext = "untouched";
        EXPECT_EQ(GetExtension(ext, c.path), c.has) << c.path;
        EXPECT_EQ(ext, c.has ? c.ext : "untouched") << c.path;
        char bext[MAX_PATH] = "untouched";
        EXPECT_EQ(GetExtension(bext, c.path.c_str()), c.has);
        EXPECT_STREQ(bext, c.has ? c.ext.c_str() : "untouched");

        std::string dest;
        EXPECT_EQ(ChangeExtension(dest, c.path, "rplm"), c.has) << c.path;
        EXPECT_EQ(dest, c.changed) << c.path;  // without an extension: the unchanged copy
        char bdest[MAX_PATH];
        EXPECT_EQ(ChangeExtension(bdest, c.path.c_str(), "rplm"), c.has);
        EXPECT_STREQ(bdest, c.changed.c_str());

        // A null new extension drops the dot and extension, giving the same text as
        // RemoveExtension.
        EXPECT_EQ(ChangeExtension(dest, c.path, nullptr), c.has);
        EXPECT_EQ(dest, c.removed);

        std::string r = c.path;
        EXPECT_EQ(RemoveExtension(r), c.has);
        EXPECT_EQ(r, c.removed);
        char br[MAX_PATH];
        SetBuf(br, c.path);
        EXPECT_EQ(RemoveExtension(br), c.has);
        EXPECT_STREQ(br, c.removed.c_str());
    }
}

TEST(PathTextTest, ChangeExtensionInPlace) {
    char buf[MAX_PATH] = "stage.stgm_997";
    // Source and destination may be the same buffer: "stage.stgm_997" becomes "stage.stgm".
    EXPECT_EQ(ChangeExtension(buf, buf, "stgm"), 1);
    EXPECT_STREQ(buf, "stage.stgm");
}

TEST(PathTextTest, MakeNumberedFileName) {
    std::string out = "untouched";
    // " (n)" goes in front of the extension's dot; the number prints as a signed integer, so -1
    // gives " (-1)" below.
    EXPECT_EQ(MakeNumberedFileName(out, "replay.dat", 2), 1);
    EXPECT_EQ(out, "replay (2).dat");
    EXPECT_EQ(MakeNumberedFileName(out, "user_data\\rplm\\a_CLEAR_.rplm997", 999), 1);
    EXPECT_EQ(out, "user_data\\rplm\\a_CLEAR_ (999).rplm997");
    out = "untouched";
    // No extension, or one longer than 28 bytes, returns 0 and leaves the output alone.
    EXPECT_EQ(MakeNumberedFileName(out, "dir.x\\noext", 2), 0);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(MakeNumberedFileName(out, "a." + std::string(29, 'e'), 2), 0);  // extension over 28 bytes
    EXPECT_EQ(MakeNumberedFileName(out, "a." + std::string(28, 'e'), 2), 1);
    char buf[MAX_PATH];
    EXPECT_EQ(MakeNumberedFileName(buf, "replay.dat", -1), 1);
    EXPECT_STREQ(buf, "replay (-1).dat");
}

TEST(PathTextTest, LongPathsAreRefusedNotOverflowed) {
    std::string p259(255, 'a');
    p259 += ".dat";  // 259 bytes: the longest path
    // One byte more than MAX_PATH can hold with its NUL: each string-form helper below refuses it
    // and leaves its argument unchanged.
    std::string p260 = "b" + p259;

    std::string s = p259;
    EXPECT_EQ(RemoveExtension(s), 1);
    s = p260;
    EXPECT_EQ(RemoveExtension(s), 0);
    EXPECT_EQ(s, p260);
    EXPECT_EQ(ToAbsolutePath(s), 0);
    EXPECT_EQ(s, p260);
    std::string ext = "x";
    EXPECT_EQ(GetExtension(ext, p260), 0);
    EXPECT_EQ(ext, "x");

    // A result that would not fit: the destination is left as it was.
    char dest[MAX_PATH] = "keep";
    // Replacing "dat" with "dat2" makes the result 260 bytes, one too many for dest.
    EXPECT_EQ(ChangeExtension(dest, p259.c_str(), "dat2"), 0);
    EXPECT_STREQ(dest, "keep");
    // Inserting " (2)" likewise pushes the 259-byte path past the limit.
    EXPECT_EQ(MakeNumberedFileName(dest, p259.c_str(), 2), 0);
    EXPECT_STREQ(dest, "keep");
    std::string sdest = "keep";
    EXPECT_EQ(MakeNumberedFileName(sdest, p259, 2), 0);
    EXPECT_EQ(sdest, "keep");

    // A buffer with no terminating NUL is not read past its end.
    char full[MAX_PATH];
    // Every byte is 'a', so there is no NUL; the checks show the buffer forms stop within MAX_PATH
    // and StripDirectory leaves the last byte as it was.
    std::memset(full, 'a', sizeof full);
    EXPECT_EQ(RemoveExtension(full), 0);
    StripDirectory(full);
    EXPECT_EQ(full[MAX_PATH - 1], 'a');
    EXPECT_EQ(GetExtension(dest, full), 0);
}

TEST(PathTextTest, Wildcards) {
    // '*' matches any run including an empty one, '?' one character, and letters compare without
    // case, as "A.STGM_997" shows; "stgm" fails because the pattern needs a dot.
    struct Case {
        std::string pattern, name;
        bool match;
    } cases[] = {
        {"*.stgm*", "a.stgm", true},
        {"*.stgm*", "A.STGM_997", true},
        {"*.stgm*", "a.stg", false},
        {"*.stgm*", "a.pltm", false},
        {"*.stgm*", "stgm", false},
        {"*.rplm", "x.y.rplm", true},
        {"?.txt", SO + ".txt", true},  // a double-byte character is one character
        {"??.txt", SO + ".txt", false},
        {"*" + std::string("\x83\x7A"), "a\x83\x5A", false},  // trail bytes are not case-folded
        {"*", "", true},
        {"", "", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"***", "abc", true},
    };
    for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    EXPECT_TRUE(EqualNoCase("Data\\STGM", "data\\stgm"));
    // The same rule holds for EqualNoCase: the second byte follows the lead byte 0x83, so 0x41 and
    // 0x61 are not folded together; differing lengths never compare equal.
    EXPECT_FALSE(EqualNoCase("\x83\x41", "\x83\x61"));
    EXPECT_FALSE(EqualNoCase("ab", "abc"));
}

TEST(PathTextTest, SeparatorTest) {
    // The bytes are 'a', '\\', SO's two bytes at 2 and 3, '/' at 4, then 'b'; index 3 is SO's 0x5C
    // trail byte and so no separator, and an index past the end gives false.
    std::string p = "a\\" + SO + "/b";
    EXPECT_TRUE(IsPathSeparatorAt(p, 1));
    EXPECT_FALSE(IsPathSeparatorAt(p, 3));
    EXPECT_TRUE(IsPathSeparatorAt(p, 4));
    EXPECT_FALSE(IsPathSeparatorAt(p, 99));
    // A path is absolute when it starts with either separator; empty text is not.
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_TRUE(IsAbsolutePath("\\x"));
    EXPECT_FALSE(IsAbsolutePath("data\\"));
    EXPECT_FALSE(IsAbsolutePath(""));
}

TEST_F(FileUtilTest, AbsoluteAndRelativePaths) {
    // ToAbsolutePath joins a relative path to the current directory with '/'; ToRelativePath turns
    // it back into backslash form, with a ".\\" prefix for paths under the current directory only
    // when its second argument is 0.
    std::string cwd = Cwd();
    std::string s = "data\\stgm\\a.stgm";
    EXPECT_EQ(ToAbsolutePath(s), 1);
    EXPECT_EQ(s, cwd + "/data/stgm/a.stgm");
    EXPECT_EQ(ToRelativePath(s, 1), 1);
    EXPECT_EQ(s, "data\\stgm\\a.stgm");

    s = "data\\";  // the trailing separator stays
    EXPECT_EQ(ToAbsolutePath(s), 1);
    EXPECT_EQ(s, cwd + "/data/");
    EXPECT_EQ(ToRelativePath(s, 0), 1);
    EXPECT_EQ(s, ".\\data\\");

    // The "." and "x\\.." parts are resolved away, leaving cwd + "/y.txt".
    s = ".\\x\\..\\y.txt";
    EXPECT_EQ(ToAbsolutePath(s), 1);
    EXPECT_EQ(s, cwd + "/y.txt");

    // Outside the current directory; case does not matter when comparing folders.
    std::string parent = cwd.substr(0, cwd.rfind('/'));
    std::string up = parent + "/OTHER/f.txt";
    EXPECT_EQ(ToRelativePath(up, 1), 1);
    EXPECT_EQ(up, "..\\OTHER\\f.txt");
    std::string upper = cwd;
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    upper += "/f.txt";
    EXPECT_EQ(ToRelativePath(upper, 1), 1);
    EXPECT_EQ(upper, "f.txt");

    std::string self = cwd;
    // The current directory itself becomes ".".
    EXPECT_EQ(ToRelativePath(self, 1), 1);
    EXPECT_EQ(self, ".");

    // Kept as they are.
    std::string rel = "data\\x";
    EXPECT_EQ(ToRelativePath(rel, 1), 1);
    EXPECT_EQ(rel, "data\\x");
    // An already absolute path comes back with its ".." left in place, and an empty path returns
    // 0.
    std::string abs = "/a/../b";
    EXPECT_EQ(ToAbsolutePath(abs), 1);
    EXPECT_EQ(abs, "/a/../b");
    std::string empty;
    EXPECT_EQ(ToAbsolutePath(empty), 0);

    char buf[MAX_PATH] = "Report_Game.txt";
    EXPECT_EQ(ToAbsolutePath(buf), 1);
    EXPECT_EQ(std::string(buf), cwd + "/Report_Game.txt");
    EXPECT_EQ(ToRelativePath(buf, 0), 1);
    EXPECT_STREQ(buf, ".\\Report_Game.txt");
}

TEST_F(FileUtilTest, AbsolutePathThatWouldNotFitIsRefused) {
    std::string cwd = Cwd();
    // cwd + "/" + name fills all of MAX_PATH with no room for the NUL, so it is refused; one byte
    // shorter fits exactly, giving MAX_PATH - 1 bytes.
    std::string name(size_t(MAX_PATH) - cwd.size() - 1, 'n');  // cwd + "/" + name: 260 bytes
    std::string s = name;
    EXPECT_EQ(ToAbsolutePath(s), 0);
    EXPECT_EQ(s, name);
    name.pop_back();
    s = name;
    EXPECT_EQ(ToAbsolutePath(s), 1);
    EXPECT_EQ(s.size(), size_t(MAX_PATH) - 1);
}

TEST_F(FileUtilTest, FileExistsAndTimes) {
    WriteText("a.txt", "x");
    fs::create_directory("Dir");
    // Lookups ignore case, and a folder given with backslashes and a trailing separator is found;
    // a null path gives 0.
    EXPECT_EQ(FileExists("a.txt"), 1);
    EXPECT_EQ(FileExists("A.TXT"), 1);
    EXPECT_EQ(FileExists("dir\\"), 1);
    EXPECT_EQ(FileExists("b.txt"), 0);
    EXPECT_EQ(FileExists(nullptr), 0);

    // The write time is set 48 hours back; GetFileTimes gives seconds since the epoch, compared
    // with time(nullptr), and the creation time should be near now because the file was just
    // written.
    fs::last_write_time("a.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
    int64_t c = 0, a = 0, w = 0;
    EXPECT_EQ(GetFileTimes("a.txt", &c, &a, &w), 1);
    int64_t now = int64_t(std::time(nullptr));
    EXPECT_NEAR(double(w), double(now - 48 * 3600), 5.0);
    EXPECT_NEAR(double(c), double(now), 60.0);
    // Null output pointers are skipped; a missing file or a folder gives 0.
    EXPECT_EQ(GetFileTimes("a.txt", nullptr, nullptr, &w), 1);
    EXPECT_EQ(GetFileTimes("missing.txt", &c, &a, &w), 0);
    EXPECT_EQ(GetFileTimes("Dir", &c, &a, &w), 0);
}

TEST_F(FileUtilTest, ListFilesMatchesWithoutCaseInNameOrder) {
    fs::create_directories("Data/stgm");
    // With the "stgm*" extension pattern, A.STGM, b.stgm_997, c.stgm and the folder sub.stgm_dir
    // match, while c.pltm, bare "stgm" (no dot) and d.stg do not.
    for (const char* n : {"b.stgm_997", "A.STGM", "c.stgm", "c.pltm", "stgm", "d.stg"}) WriteText(std::string("Data/stgm/") + n, "");
    fs::create_directory("Data/stgm/sub.stgm_dir");  // entries are not filtered by kind
    std::vector<std::string> out = {"kept"};
    // Matches are appended after the existing entry, keep the caller's folder spelling with names
    // as on disk, and come in name order.
    EXPECT_EQ(ListFiles(out, "data\\STGM\\", "stgm*"), 1);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "data\\STGM\\A.STGM", "data\\STGM\\b.stgm_997",
                                             "data\\STGM\\c.stgm", "data\\STGM\\sub.stgm_dir"}));
    out.clear();
    EXPECT_EQ(ListFiles(out, "data\\stgm", "pltm"), 1);  // the backslash is added
    EXPECT_EQ(out, std::vector<std::string>{"data\\stgm\\c.pltm"});
    out.clear();
    // No match or a missing folder returns 0 and appends nothing.
    EXPECT_EQ(ListFiles(out, "data\\stgm\\", "rplm*"), 0);
    EXPECT_EQ(ListFiles(out, "nowhere\\", "stgm*"), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilTest, ListFilesWithTimesAgreesWithGetFileTimes) {
    // Files, a folder, links to a file and to a folder, and a dangling link: the one-pass times
    // are those GetFileTimes gives for each path.
    fs::create_directories("r/sub.rplm");
    WriteText("r/a.rplm", "");
    WriteText("r/B.rplm_997", "");
    // B's write time is put 30 hours before a's so the two entries carry different times.
    fs::last_write_time("r/B.rplm_997", fs::last_write_time("r/a.rplm") - std::chrono::hours(30));
    fs::create_symlink("a.rplm", "r/link.rplm");
    fs::create_directory_symlink("sub.rplm", "r/dirlink.rplm");
    fs::create_symlink("gone", "r/dangling.rplm");
    std::vector<std::string> plain;
    std::vector<cListedFile> timed;
    // "R" differs in case from the folder "r" on disk; the plain and timed forms must list the
    // same paths in the same order.
    ASSERT_EQ(ListFiles(plain, "R", "rplm*"), 1);
    ASSERT_EQ(ListFiles(timed, "R", "rplm*"), 1);
    ASSERT_EQ(timed.size(), plain.size());
    int nTimed = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i]);
        EXPECT_EQ(timed[i].path, plain[i]);
        int64_t w = 0;
        const int bTimes = GetFileTimes(plain[i].c_str(), nullptr, nullptr, &w);
        EXPECT_EQ(timed[i].bTimes, bTimes);
        // An entry whose times cannot be read carries a write time of 0.
        EXPECT_EQ(timed[i].nWrite, bTimes ? w : 0);
        nTimed += bTimes;
    }
    EXPECT_EQ(nTimed, 3);  // a, B and the link to a
    EXPECT_EQ(ListFiles(timed, "nowhere", "rplm*"), 0);
}

TEST_F(FileUtilTest, FindLatestVersionFile) {
    fs::create_directories("data/stgm");
    WriteText("data/stgm/a.stgm_996", "");
    WriteText("data/stgm/A.STGM_997", "");
    WriteText("data/stgm/a.stgm_9999", "");  // four digits: not a version
    WriteText("data/stgm/a.stgm_99x", "");
    std::string dest = "untouched";
    // The caller's extension is replaced with the given one plus "_ddd", and the highest
    // three-digit version found wins: 997 beats 996, while "_9999" and "_99x" are ignored.
    EXPECT_EQ(FindLatestVersionFile(dest, "data\\stgm\\a.stgm_001", "stgm"), 1);
    EXPECT_EQ(dest, "data\\stgm\\a.stgm_997");
    char buf[MAX_PATH] = "";
    // The result is built from the caller's folder and base name plus the version found, not from
    // the on-disk spelling "A.STGM_997".
    EXPECT_EQ(FindLatestVersionFile(buf, "DATA\\STGM\\a.old", "stgm"), 1);
    EXPECT_STREQ(buf, "DATA\\STGM\\a.stgm_997");

    WriteText("data/stgm/b.stgm_000", "");
    EXPECT_EQ(FindLatestVersionFile(dest, "data\\stgm\\b", "stgm"), 0);  // no extension: b_ddd
    WriteText("data/stgm/b_005", "");
    EXPECT_EQ(FindLatestVersionFile(dest, "data\\stgm\\b", "stgm"), 1);
    EXPECT_EQ(dest, "data\\stgm\\b_005");
    // With an extension present the search is for b.stgm_ddd, and version 000 counts.
    EXPECT_EQ(FindLatestVersionFile(dest, "data\\stgm\\b.x", "stgm"), 1);
    EXPECT_EQ(dest, "data\\stgm\\b.stgm_000");

    dest = "untouched";
    // No matching file or a missing folder returns 0 and leaves dest alone.
    EXPECT_EQ(FindLatestVersionFile(dest, "data\\stgm\\none.stgm", "stgm"), 0);
    EXPECT_EQ(FindLatestVersionFile(dest, "nowhere\\none.stgm", "stgm"), 0);
    EXPECT_EQ(dest, "untouched");

    WriteText("top.stgm_123", "");  // a name without a folder
    // A bare name is searched for in the current directory.
    EXPECT_EQ(FindLatestVersionFile(dest, "top.stgm", "stgm"), 1);
    EXPECT_EQ(dest, "top.stgm_123");
}

TEST_F(FileUtilTest, DeleteDirectoryRemovesTheTree) {
    fs::create_directories("Tree/sub/deeper");
    WriteText("Tree/a.txt", "a");
    WriteText("Tree/sub/deeper/b.txt", "b");
    WriteText("Tree/" + platform::Cp932ToUtf8(SO), "so");
    // "tree" names the folder "Tree" on disk; nested folders and a file whose name was converted
    // with Cp932ToUtf8 all go, and a second call, a null path or an empty path returns 0.
    EXPECT_EQ(DeleteDirectory("tree"), 1);
    EXPECT_FALSE(fs::exists("Tree"));
    EXPECT_EQ(DeleteDirectory("tree"), 0);
    EXPECT_EQ(DeleteDirectory(nullptr), 0);
    EXPECT_EQ(DeleteDirectory(""), 0);
    EXPECT_TRUE(fs::exists("Report_Game.txt"));
}

TEST_F(FileUtilTest, DeleteDirectoryOfAFolderNamedWithA5CTrailByte) {
    std::string name = "d" + SO;  // ends with the byte 0x5C
    fs::create_directory(platform::Cp932ToUtf8(name));
    WriteText(platform::Cp932ToUtf8(name) + "/f.txt", "");
    // The test guards that the trailing 0x5C is read as part of the character, not as a separator
    // that would cut the folder name short.
    EXPECT_EQ(DeleteDirectory(name), 1);
    EXPECT_FALSE(fs::exists(platform::Cp932ToUtf8(name)));
}

TEST_F(FileUtilTest, DeleteDirectoryNeverFollowsLinks) {
    fs::create_directories("outside/inner");
    WriteText("outside/keep.txt", "keep");
    fs::create_directory("tree");
    // The links point outside the tree; the checks use symlink_status because fs::exists follows
    // links and would report the targets instead.
    fs::create_directory_symlink(fs::absolute("outside"), "tree/link_dir");
    fs::create_symlink(fs::absolute("outside/keep.txt"), "tree/link_file");
    fs::create_symlink("missing", "tree/dangling");
    EXPECT_EQ(DeleteDirectory("tree"), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status("tree")));
    EXPECT_TRUE(fs::exists("outside/keep.txt"));
    EXPECT_TRUE(fs::exists("outside/inner"));

    // A link given as the path is removed as a link.
    fs::create_directory_symlink(fs::absolute("outside"), "top_link");
    EXPECT_EQ(DeleteDirectory("top_link"), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status("top_link")));
    EXPECT_TRUE(fs::exists("outside/keep.txt"));
}

TEST_F(FileUtilTest, DeleteDirectoryStopsAtAnEntryItCannotDelete) {
    // A name with no Shift-JIS form cannot be named by the program, so it cannot be deleted.
    fs::create_directory("tree");
    WriteText("tree/\xFF\xFE.bin", "");
    EXPECT_EQ(DeleteDirectory("tree"), 0);
    EXPECT_TRUE(fs::exists("tree/\xFF\xFE.bin"));
}

TEST_F(FileUtilTest, CopyDirectoryCopiesFilesAndFoldersButNoLinks) {
    fs::create_directories("src/sub");
    fs::create_directories("outside");
    WriteText("src/a.dat", "aaa");
    // A larger file checks that contents are copied in full.
    WriteText("src/sub/b.dat", std::string(100000, 'b'));
    WriteText("outside/secret.txt", "s");
    fs::create_directory_symlink(fs::absolute("outside"), "src/out_dir");
    fs::create_symlink(fs::absolute("outside/secret.txt"), "src/out_file");
    // a.dat's write time is set back a day, so an equal time on the copy shows times are carried
    // over rather than set at copy time.
    fs::last_write_time("src/a.dat", fs::file_time_type::clock::now() - std::chrono::hours(24));

    // "SRC" names the folder "src" on disk; links are not copied, and each skipped link is logged
    // with the caller's spelling.
    EXPECT_EQ(CopyDirectory("SRC", "dst"), 1);
    EXPECT_EQ(testutil::ReadText("dst/a.dat"), "aaa");
    EXPECT_EQ(testutil::ReadText("dst/sub/b.dat"), std::string(100000, 'b'));
    EXPECT_FALSE(fs::exists(fs::symlink_status("dst/out_dir")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("dst/out_file")));
    EXPECT_EQ(fs::last_write_time("dst/a.dat"), fs::last_write_time("src/a.dat"));
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"CopyDirectory: link SRC\\out_dir skipped",
                                                       "CopyDirectory: link SRC\\out_file skipped"}));

    EXPECT_EQ(CopyDirectory("src", "dst"), 0);  // the target exists already
    // A missing source fails, creates no target folder and logs a line naming both paths.
    EXPECT_EQ(CopyDirectory("missing", "dst2"), 0);
    EXPECT_FALSE(fs::exists("dst2"));
    EXPECT_EQ(ReportLines().back(), "CopyDirectory: missing could not be copied to dst2");
}

TEST_F(FileUtilTest, CopyDirectoryIntoItselfEnds) {
    fs::create_directory("src");
    WriteText("src/a.dat", "a");
    // The target lies inside the source; the copy gets a.dat but no nested copy of itself, so the
    // walk does not descend into the folder it is creating.
    EXPECT_EQ(CopyDirectory("src", "src\\copy"), 1);
    EXPECT_EQ(testutil::ReadText("src/copy/a.dat"), "a");
    EXPECT_FALSE(fs::exists("src/copy/copy"));
}

}  // namespace

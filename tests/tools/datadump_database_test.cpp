// datadump on database tables: JSON out, the loader's messages, and --resave.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "datadump_run.h"
#include "gamedata/db_bytes.h"
#include "support/testutil.h"

using namespace dbbytes;

namespace {

using datadumprun::Datadump;
using datadumprun::DumpRun;
using datadumprun::U;

// Two entries go through --resave: the JSON is an array of them in file order, and the written
// file must match the input byte for byte.
TEST(DatadumpDatabase, TablePrintsAsAnArrayAndResavesEqual) {
    testutil::TempDir dir;
    // The first entry carries CP932 text, a backslash path and a volume of 80; the second is
    // blank, so empty strings are covered too.
    Bytes file = Table(997, 2, Bgm(997, "曲", "bgm\\a.ogg", 3, 80).add(Bgm(997, "", "", 0, 100)));
    testutil::WriteBytes("Bgm.dat", file.b);
    DumpRun r = Datadump("--resave out.dat Bgm.dat");
    ASSERT_EQ(r.rc, 0) << r.out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["m_strName"], U("曲"));
    EXPECT_EQ(j[0]["m_strFile"], "bgm\\a.ogg");
    EXPECT_EQ(j[0]["m_nVolume"], 80);
    EXPECT_EQ(testutil::ReadBytes("out.dat"), file.b);

    // An old file is written back at the current version.
    testutil::WriteBytes("Anime.dat", Table(54, 1, NamedEntry(54, "a", {{1, 2, 0}})).b);
    r = Datadump("--resave new.dat Anime.dat");
    ASSERT_EQ(r.rc, 0) << r.out;
    // The version-54 table comes back stamped 997, the version the first table already had, with
    // its one entry unchanged.
    EXPECT_EQ(testutil::ReadBytes("new.dat"), Table(997, 1, NamedEntry(997, "a", {{1, 2, 0}})).b);
    // The JSON shows the loaded data, so the frame duration 2 from the old file appears in it.
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out)[0]["m_vFrame"][0]["m_nDuration"], 2);
}

TEST(DatadumpDatabase, MissingNewerAndDamagedFilesExitWithTheLoaderMessage) {
    testutil::TempDir dir;
    // Sound.dat is never written, so loading fails; the read-failure message must appear and the
    // newer-version one must not.
    DumpRun r = Datadump("--kind sound Sound.dat");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("Sound.dat の読み込みに失敗しました！")), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(U("上位のバージョン")), std::string::npos) << r.out;

    // Version 998 is above what the tool reads, so the loader's newer-version message is expected.
    testutil::WriteBytes("ScrEffect.dat", Table(998, 1, EffectData("", 1, {0, 0, 0, 0, 0})).b);
    r = Datadump("ScrEffect.dat");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("実行ファイル(.exe)より上位のバージョンのファイルは使用できません。")), std::string::npos) << r.out;

    // A table at version 997 that still fails to load gives the read-failure message naming the
    // file.
    testutil::WriteBytes("CharaEffect.dat", Table(997, 3, EffectData("", 1, {0, 0, 0, 0, 0})).b);
    r = Datadump("CharaEffect.dat");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("CharaEffect.dat の読み込みに失敗しました！")), std::string::npos) << r.out;
}

// A name of no kind is a file it cannot read (exit 1, with the kinds it reads); bad arguments
// are usage errors naming the argument.
TEST(DatadumpDatabase, UnknownNamesAndBadArguments) {
    testutil::TempDir dir;
    testutil::WriteText("notes.txt", "text");
    // Each case checks the exit code and a substring of the output, so the expected texts need
    // only be the opening of the full messages.
    datadumprun::ExpectCases("datadump", {
        {"notes.txt", 1, "datadump: cannot tell the kind of notes.txt from its name; give --kind with one of: animeset "},
        {"--kind bogus Bgm.dat", 2, "datadump: unknown kind 'bogus'\nusage: datadump"},
        {"", 2, "datadump: no PATH given"},
        {"Bgm.dat Sound.dat", 2, "datadump: unexpected argument Sound.dat"},
        {"Bgm.dat --resave", 2, "datadump: --resave needs an output file"},
        {"--frob Bgm.dat", 2, "datadump: unknown option --frob"},
    });
}

}  // namespace

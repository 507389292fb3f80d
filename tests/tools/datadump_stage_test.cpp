// datadump on stage files, palette files and the common palette.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <sys/stat.h>

#include "datadump_run.h"
#include "stagedata/stage_bytes.h"
#include "support/testutil.h"

namespace {

using datadumprun::Datadump;
using datadumprun::DumpRun;
using datadumprun::U;

// A palette file: empty base body, then the three lists.
std::vector<uint8_t> PaletteFile(const std::vector<stagebytes::Block>& blocks, int nChara, int nItem) {
    // Three 32-bit values open the file, 997 and two zeros for the empty base body; each list then
    // follows, headed by its count.
    layout::cBytes o;
    o.I32(997).I32(0).I32(0);
    o.I32(int32_t(blocks.size()));
    for (auto& b : blocks) b.Write(o);
    o.I32(nChara);
    // Each character is written with the file version, here the same 997 as the header.
    for (int i = 0; i < nChara; ++i) stagebytes::Chara().Write(o, 997);
    o.I32(nItem);
    for (int i = 0; i < nItem; ++i) stagebytes::Item().Write(o);
    return o.b;
}

TEST(DatadumpStage, RunningOutOfMemoryIsAnErrorNotACrash) {
    if (!testutil::ADDRESS_LIMIT_WORKS) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    testutil::TempDir dir;
    // 512 << 20 is 536870912 bytes, 512 MB of address space, applied by a shell prefix put before
    // the tool.
    const std::string limit = testutil::AddressLimitPrefix(uint64_t(512) << 20);
    stagebytes::Stage st;
    testutil::WriteBytes("small.stgm", st.File(997));
    DumpRun r = datadumprun::RunTool("datadump", "small.stgm", limit);
    ASSERT_EQ(r.rc, 0) << r.out;  // the limit leaves room for an ordinary stage

    // 11 MB of placed characters print as far more JSON than the limit allows.
    st.chara.resize(100000);
    testutil::WriteBytes("huge.stgm", st.File(997));
    r = datadumprun::RunTool("datadump", "huge.stgm", limit);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("datadump: out of memory while loading or printing huge.stgm"), std::string::npos) << r.out.substr(0, 300);
}

TEST(DatadumpStage, StagePrintsWithMemberNamesAndResavesEqual) {
    testutil::TempDir dir;
    stagebytes::Stage st;
    st.block.resize(2);
    // Block 1 gets cell X 7 and a CP932 name, so the dump and the resave cover a changed block
    // beside a default one.
    st.block[1].cellX = 7, st.block[1].name = "岩";
    std::vector<uint8_t> file = st.File(997);
    testutil::WriteBytes("first.stgm_001", file);
    DumpRun r = Datadump("--resave out.stgm first.stgm_001");
    ASSERT_EQ(r.rc, 0) << r.out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["m_strName"], U("テスト"));
    EXPECT_EQ(j["m_nMapWidth"], 30);
    EXPECT_EQ(j["m_dGravity"], 0.4);
    EXPECT_EQ(j["m_vecRankingOn"], nlohmann::ordered_json::array({1, 0, 1, 1, 0}));
    EXPECT_EQ(j["m_optBlockChara"]["m_nBottom"], 3);
    EXPECT_EQ(j["m_vecBlock"][1]["m_sCellX"], 7);
    EXPECT_EQ(j["m_vecBlock"][1]["m_strName"], U("岩"));
    EXPECT_EQ(j["m_vecChara"][0]["m_cFaction"], 0);
    EXPECT_EQ(j["m_vecBackground"][0]["m_nFillColor"], 16);
    EXPECT_EQ(j["m_vecName"].size(), 1000u);
    // Resaving a stage at the current version must give back the input bytes exactly.
    EXPECT_EQ(testutil::ReadBytes("out.stgm"), file);

    // An old stage is written back at the current version and dumps the same.
    testutil::WriteBytes("old.stgm", st.File(200));
    r = Datadump("--resave new.stgm old.stgm");
    ASSERT_EQ(r.rc, 0) << r.out;
    nlohmann::ordered_json old = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(old["m_bReplaySave"], 1);
    EXPECT_EQ(old["m_bReadySign2"], 0);
    std::vector<uint8_t> again = testutil::ReadBytes("new.stgm");
    ASSERT_GE(again.size(), 4u);
    // The version is the first two bytes, low byte first: 997 is 0x03E5, so the bytes are E5 then
    // 03.
    EXPECT_EQ(again[0] | again[1] << 8, 997);
    // Dumping the resaved file must give the same JSON as the old one, so the resave changed
    // nothing but the version.
    DumpRun r2 = Datadump("--kind stage new.stgm");
    ASSERT_EQ(r2.rc, 0) << r2.out;
    EXPECT_EQ(nlohmann::ordered_json::parse(r2.out), old);
}

TEST(DatadumpStage, DamagedOrNewerStageExitsWithTheLoadersMessage) {
    testutil::TempDir dir;
    stagebytes::Stage st;
    // A wrong end value marks the file as damaged rather than unreadable.
    st.endValue = 5;
    testutil::WriteBytes("bad.stgm", st.File(997));
    DumpRun r = Datadump("bad.stgm");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("が破損しています！")), std::string::npos) << r.out;

    std::vector<uint8_t> b = stagebytes::Stage().File(172);
    // Halving a version-172 file cuts it inside its body, which must also report damage.
    b.resize(b.size() / 2);
    testutil::WriteBytes("cut.stgm", b);
    r = Datadump("cut.stgm");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("が破損しています！")), std::string::npos) << r.out;

    b = stagebytes::Stage().File(997);
    // Only the low byte changes: 0x03E5 (997) becomes 0x03E6 (998), newer than the tool reads,
    // which gives the read-failure message.
    b[0] = 0xE6;  // 998
    testutil::WriteBytes("new.stgm", b);
    r = Datadump("new.stgm");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("の読み込みに失敗しました！")), std::string::npos) << r.out;
}

TEST(DatadumpStage, PalettesAndTheCommonPaletteOfTheProject) {
    testutil::TempDir dir;
    stagebytes::Block named;
    named.name = "共通";
    std::vector<stagebytes::Block> blocks(2);
    blocks[1] = named;
    ::mkdir("data", 0755);
    testutil::WriteBytes("data/CommonPalette.cpltm", PaletteFile(blocks, 0, 3));

    DumpRun r = Datadump("data/CommonPalette.cpltm");
    ASSERT_EQ(r.rc, 0) << r.out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["m_vecBlock"][1]["m_strName"], U("共通"));
    // The file lists no characters, yet the dump holds two, while the three items come through as
    // written.
    EXPECT_EQ(j["m_vecChara"].size(), 2u);
    EXPECT_EQ(j["m_vecItem"].size(), 3u);

    // A stage whose block takes its name from the common palette of the project.
    stagebytes::Stage st;
    st.block.resize(1);
    // The block links to entry 1 of the common palette, whose name the dump shows once the project
    // is given.
    st.block[0].linkKind = 1, st.block[0].linkIndex = 1, st.block[0].flags[0] = 1;
    testutil::WriteBytes("s.stgm", st.File(997));
    r = Datadump("--project . s.stgm");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out)["m_vecBlock"][0]["m_strName"], U("共通"));

    testutil::WriteBytes("p.pltm", PaletteFile({}, 1, 0));
    r = Datadump("--resave q.pltm p.pltm");
    ASSERT_EQ(r.rc, 0) << r.out;
    // An empty block list still dumps as two blocks.
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out)["m_vecBlock"].size(), 2u);
    // The resaved palette is longer than its 12-byte header of three 32-bit values.
    EXPECT_EQ(testutil::ReadBytes("q.pltm").size() > 12, true);

    std::vector<uint8_t> bad = PaletteFile(blocks, 1, 1);
    // Dropping the last 3 bytes cuts the final item, so the palette loader fails with its own
    // message.
    bad.resize(bad.size() - 3);
    testutil::WriteBytes("bad.pltm", bad);
    r = Datadump("bad.pltm");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find(U("のロードに失敗！")), std::string::npos) << r.out;
}

}  // namespace

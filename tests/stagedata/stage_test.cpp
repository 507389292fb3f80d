/*
 * Tests how stage files are read, repaired and written. Each test builds a file's bytes with
 * stagebytes::Stage at a chosen data version, writes them to disk, loads them into the global
 * g_Stage, and checks the fields. Loading is expected to fill any field an older layout lacks with
 * a new stage's value, move older data into the current layout, and clamp values that are out of
 * range. Several tests then save again and compare bytes. The fixture resets every shared global
 * both before and after each test, so no test depends on the order in which tests run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/log.h"
#include "core/record.h"
#include "core/record_json.h"
#include "stagedata/dbrefs.h"
#include "stagedata/hooks.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "support/testutil.h"
#include "stagedata/labels.h"
#include "stagedata/stage_bytes.h"

using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

// Fixture that puts the shared stage, snapshot, palette, database sizes, editor flag and data
// version back to known values around every test, so a value read by one test cannot show up in
// the next.
class StageTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    void SetUp() override {
        ShellFixture::SetUp();
        // Resetting both g_Stage and g_StageSnap means a field that a test's file does not carry
        // starts from a new stage's value rather than from whatever an earlier test loaded.
        g_Stage.SetDefaults();
        g_StageSnap.SetDefaults();
        g_CommonPalette = cPalette();
        // The database sizes set the valid range for sound and music numbers;
        // NormalizeClampsScrollAndMusic raises nBgm, so the sizes are rebuilt here.
        g_DatabaseSizes = cDatabaseSizes();
        g_bFromEditor = 0;
        g_nDataVersion = DATA_VERSION;
    }
    void TearDown() override {
        g_Stage.SetDefaults();
        g_CommonPalette = cPalette();
        ShellFixture::TearDown();
    }
    // Loads bytes as a stage file into g_Stage through the record's own reader.
    bool Read(const std::vector<uint8_t>& bytes) {
        // Every call overwrites the same file name. Load reports success only with 1, so any other
        // result counts as a failed read.
        WriteBytes("s.stgm", bytes);
        return g_Stage.Load("s.stgm") == 1;
    }
    // Collects the text of each entry in boxes.shown, in that list's order.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> v;
        for (auto& b : boxes.shown) v.push_back(b.text);
        return v;
    }
};

// Checks a default cStage. It has one filled background, one entry in each palette list and no
// placed objects. The step values stay 0 even though the speed level is 10, because nothing has
// applied the level yet. The field registry at DATA_VERSION must hold 99 fields totalling 420
// bytes, so adding or resizing a field changes these counts.
TEST_F(StageTest, NewStageDefaults) {
    cStage s;
    ASSERT_EQ(s.m_vecBackground.size(), 1u);
    EXPECT_EQ(s.m_vecBackground[0].m_bFill, 1);
    EXPECT_EQ(s.m_vecBackground[0].m_nFillColor, 16);
    EXPECT_EQ(s.m_vecRankingOn, cVec<int32_t>({1, 1, 1, 1, 1}));
    EXPECT_EQ(s.m_vecPalBlock.size(), 1u);
    EXPECT_EQ(s.m_vecPalChara.size(), 1u);
    EXPECT_EQ(s.m_vecPalItem.size(), 1u);
    EXPECT_TRUE(s.m_vecBlock.empty() && s.m_vecChara.empty() && s.m_vecItem.empty() && s.m_vecName.empty());
    EXPECT_EQ(s.m_nStepsPerFrame, 0);
    EXPECT_EQ(s.m_nCycle6, 0);
    EXPECT_EQ(s.m_dSpeedMaxStep, 0.0);
    EXPECT_EQ(s.m_nSpeedLevel, 10);
    EXPECT_EQ(s.m_bBgmLoop, 0);
    EXPECT_EQ(s.m_nReservedC, 1);
    EXPECT_EQ(s.m_optShotEnemy.m_nBottom, 10);
    EXPECT_EQ(s.m_optShotPlayer.m_bTop, 1);
    EXPECT_FALSE(s.m_optChara.IsOn());
    s.RegisterFields(DATA_VERSION);
    EXPECT_EQ(s.m_vecField.size(), 99u);
    size_t bytes = 0;
    for (auto& f : s.m_vecField) bytes += f.nSize;
    EXPECT_EQ(bytes, 420u);
}

// A command of a list with zero parameters, as many as its kind takes.
std::vector<uint8_t> Command(uint8_t cList, uint8_t cKind, int16_t sTime) {
    // Starts from the kind's own spec, overrides the time, and sizes the parameter list to exactly
    // nParams zeros. FindCmdKind is dereferenced without a check, so the list and kind must name a
    // known command.
    flowbytes::cCmdSpec c = flowbytes::CmdOfKind(cList, cKind);
    c.time = sTime;
    c.params.assign(size_t(FindCmdKind(cList, cKind)->nParams), 0);
    return flowbytes::CmdBody(DATA_VERSION, c).b;
}

std::vector<uint8_t> Flow(uint8_t cTrigger, std::vector<std::vector<uint8_t>> cmds) {
    flowbytes::cFlowSpec f;
    f.trigger = cTrigger;
    for (auto& c : cmds) f.cmds.push_back(layout::cBytes{c});
    // Each command's bytes are wrapped in order as one cBytes entry, and the flow is encoded only
    // at the current version.
    return flowbytes::FlowBody(DATA_VERSION, f).b;
}

// Builds a stage with flows, palette commands and one placed object of each kind, then reads it
// back. Values not set here, such as the name and a map width of 30, come from the
// stagebytes::Stage defaults. The test then requires that saving reproduces the input file
// exactly.
TEST_F(StageTest, CurrentVersionReadsAndWritesBackByteForByte) {
    stagebytes::Stage st;
    st.chara[0].flows = {Flow(TRIG_ALWAYS, {Command(0, CMD_WAIT, 10), Command(0, CMD_DIRECTION, 0)}),
                         Flow(TRIG_DEATH, {Command(0, CMD_STAGE_CLEAR, 0)})};
    // These are list-1 commands in the second item palette entry; the later check on m_cList
    // confirms that the list number survives the read.
    st.palItem[1].cmds = {Command(1, 2, 0), Command(1, ICMD_FLOW_CHANGE, 0)};
    st.block.push_back({});
    st.block.back().cellX = 4, st.block.back().name = "床";
    st.item.push_back({});
    st.item.back().sound = 1;
    st.background.push_back({});
    st.background.back().file = "bg\\sky.bmp", st.background.back().autoX = 1, st.background.back().autoSpeedX = 1.5;
    std::vector<uint8_t> file = st.File(DATA_VERSION);
    ASSERT_TRUE(Read(file)) << LastRecordError();

    EXPECT_EQ(g_Stage.m_strName, "テスト");
    EXPECT_EQ(g_Stage.m_nMapWidth, 30);
    EXPECT_EQ(g_Stage.m_nScrollR, 27);
    EXPECT_EQ(g_Stage.m_dGravity, 0.4);
    EXPECT_EQ(g_Stage.m_bReplaySave, 0);
    EXPECT_EQ(g_Stage.m_nHeroColorPick, 7);
    EXPECT_EQ(g_Stage.m_nShotReserved4, 44);
    EXPECT_EQ(g_Stage.m_nAreaExtraY, 160);
    EXPECT_EQ(g_Stage.m_nInvincibleFramesEnemy, 6);
    EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({1, 0, 1, 1, 0}));
    EXPECT_EQ(g_Stage.m_optBlockChara.m_nBottom, 3);
    EXPECT_EQ(g_Stage.m_optItem.m_nTop, 5);
    ASSERT_EQ(g_Stage.m_vecBlock.size(), 1u);
    EXPECT_EQ(g_Stage.m_vecBlock[0].m_sCellX, 4);
    EXPECT_EQ(g_Stage.m_vecBlock[0].m_strName, "床");
    ASSERT_EQ(g_Stage.m_vecChara.size(), 1u);
    EXPECT_EQ(g_Stage.m_vecChara[0].m_sCellY, 3);
    EXPECT_EQ(g_Stage.m_vecItem.at(0).m_sSound, 1);
    EXPECT_EQ(g_Stage.m_vecBackground.at(1).m_strFile, "bg\\sky.bmp");
    EXPECT_EQ(g_Stage.m_vecBackground.at(1).m_dAutoX, 1.5);
    EXPECT_EQ(g_Stage.m_vecName.size(), 1000u);
    EXPECT_EQ(g_Stage.FindHero(), 0);
    // 60 is 6 times the 10 steps per frame of speed level 10. Loading therefore applied the speed
    // level, whereas a new cStage leaves this value at 0.
    EXPECT_EQ(g_Stage.m_nCycle6, 60);
    ASSERT_EQ(g_Stage.m_vecChara[0].m_vecFlow.size(), 2u);
    EXPECT_EQ(g_Stage.m_vecChara[0].m_vecFlow[0].m_vecCmd.at(0).m_sTime, 10);
    EXPECT_EQ(g_Stage.m_vecChara[0].m_vecFlow[1].m_cTrigger, TRIG_DEATH);
    ASSERT_EQ(g_Stage.m_vecPalItem[1].m_vecCmd.size(), 2u);
    EXPECT_EQ(g_Stage.m_vecPalItem[1].m_vecCmd[1].m_cList, 1);

    ASSERT_EQ(g_Stage.Save("out.stgm"), 1);
    // The output must match byte for byte, so every field, count and the end mark must be written
    // exactly as they were read.
    EXPECT_EQ(ReadBytes("out.stgm"), file);
    // The last four bytes are the end mark.
    std::vector<uint8_t> tail(file.end() - 4, file.end());
    EXPECT_EQ(tail, std::vector<uint8_t>({0x15, 0xCD, 0x5B, 0x07}));

    // The JSON dump is keyed by member names. Nested options and lists become nested objects and
    // arrays.
    nlohmann::ordered_json j = DumpRecord(g_Stage);
    EXPECT_EQ(j["m_nMapHeight"], 20);
    EXPECT_EQ(j["m_optItem"]["m_bTop"], 1);
    // The escaped bytes are the UTF-8 form of the block name set above.
    EXPECT_EQ(j["m_vecBlock"][0]["m_strName"], "\xE5\xBA\x8A");
    EXPECT_EQ(j["m_vecChara"][0]["m_cFaction"], 0);
    EXPECT_EQ(j["m_vecRankingOn"].size(), 5u);
}

// One old-version case: the file is built at `version` from the test stage after `edit`, and
// `check` looks at what the reader made of it.
struct OldCase {
    int32_t version;
    // Runs on a fresh stagebytes::Stage before File is called, so it can set values that the old
    // layout then drops or converts.
    std::function<void(stagebytes::Stage&)> edit;
    std::function<void()> check;
};

// Each case reads a file written at an old version and checks what the reader made of it. For
// example, m_bBgmLoop reads as 1 from a version 165 file even when stored as 0, but it is kept
// from 166 on. The name count is ignored (giving 1000) up to 753 and taken from the file from 754.
// m_bReplaySave reads as 1 up to 967.
TEST_F(StageTest, OldVersionsReadIntoCurrentLayout) {
    using S = stagebytes::Stage;
    auto none = [](S&) {};
    // Returns a check that compares thirteen values: the hero's width, height, flying width and
    // height, the two bottom switches and the body colour, then the same six for characters.
    auto heroBoxes = [](int w, int h, int fw, int fh, int b, int fb, int col, int cw, int ch, int cfw, int cfh,
                        int cb, int cfb) {
        return [=] {
            const cStage& s = g_Stage;
            EXPECT_EQ(s.m_nHeroW, w); EXPECT_EQ(s.m_nHeroH, h); EXPECT_EQ(s.m_nHeroFlyW, fw);
            EXPECT_EQ(s.m_nHeroFlyH, fh); EXPECT_EQ(s.m_bHeroBottom, b); EXPECT_EQ(s.m_bHeroFlyBottom, fb);
            EXPECT_EQ(s.m_nHeroColorBody, col); EXPECT_EQ(s.m_nCharaW, cw); EXPECT_EQ(s.m_nCharaH, ch);
            EXPECT_EQ(s.m_nCharaFlyW, cfw); EXPECT_EQ(s.m_nCharaFlyH, cfh); EXPECT_EQ(s.m_bCharaBottom, cb);
            EXPECT_EQ(s.m_bCharaFlyBottom, cfb);
        };
    };
    // Sets background layer 0 so that its treatment can be seen across versions. At 60 the layer
    // reads as shown, with a scroll of 0.1 and auto scrolling off. At 61 and 875 the stored
    // horizontal scroll, 0.5, turns up as m_dAutoX, while m_dScrollX reads as 1.0. From 876 both
    // are kept as written.
    auto bgAuto = [](S& s) {
        s.background[0].autoX = 1, s.background[0].scrollX = 0.5, s.background[0].scrollY = 0.25;
        s.background[0].autoSpeedX = 2.5, s.background[0].show = 0, s.background[0].fill = 1;
        s.background[0].fillColor = 9;
    };
    // Each group pins a version boundary by testing the last version before a change and the first
    // one at it. Ranking switches at 180 read as {1,0,1,0,0} from the default file, {1,1,0,0,0}
    // from {1,1}, and {1,1,1,0,0} from an empty list. From 181 the file's {1,0,1,1,0} is kept.
    std::vector<OldCase> cases = {
        // Stage record gates.
        {154, none, [] {
             // A 154 file lacks the range fields, so the reader supplies these fixed sizes and
             // turns all four bottom switches off.
             EXPECT_EQ(g_Stage.m_nHeroRangeFlyW, 17); EXPECT_EQ(g_Stage.m_nHeroRangeFlyH, 25);
             EXPECT_EQ(g_Stage.m_nCharaRangeFlyW, 10); EXPECT_EQ(g_Stage.m_nCharaRangeFlyH, 27);
             EXPECT_EQ(g_Stage.m_bHeroRangeBottom + g_Stage.m_bHeroRangeFlyBottom + g_Stage.m_bCharaRangeBottom +
                           g_Stage.m_bCharaRangeFlyBottom, 0);
             EXPECT_EQ(g_Stage.m_nHeroShotRangeW, 11);  // fields after the gap still line up
         }},
        {155, none, [] {
             EXPECT_EQ(g_Stage.m_nHeroRangeFlyW, 18); EXPECT_EQ(g_Stage.m_nCharaRangeFlyH, 17);
             EXPECT_EQ(g_Stage.m_bCharaRangeFlyBottom, 1);
         }},
        {165, [](S& s) { s.Value("m_bBgmLoop") = 0; }, [] { EXPECT_EQ(g_Stage.m_bBgmLoop, 1); }},
        {166, [](S& s) { s.Value("m_bBgmLoop") = 0; }, [] { EXPECT_EQ(g_Stage.m_bBgmLoop, 0); }},
        {180, none, [] { EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({1, 0, 1, 0, 0})); }},
        {180, [](S& s) { s.ranking = {1, 1}; }, [] { EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({1, 1, 0, 0, 0})); }},
        {180, [](S& s) { s.ranking = {}; }, [] { EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({1, 1, 1, 0, 0})); }},
        {181, none, [] { EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({1, 0, 1, 1, 0})); }},
        {182, none, [] { EXPECT_EQ(g_Stage.m_bStatusPanel, 1); }},
        {183, none, [] { EXPECT_EQ(g_Stage.m_bStatusPanel, 0); EXPECT_EQ(g_Stage.m_bAutoClearEnd, 0); }},
        {184, none, [] { EXPECT_EQ(g_Stage.m_bAutoClearEnd, 1); }},
        {198, none, [] { EXPECT_EQ(g_Stage.m_bBgmKeep, 0); }},
        {199, none, heroBoxes(16, 24, 16, 16, 1, 0, 5, 16, 30, 16, 30, 1, 1)},
        {200, none, heroBoxes(14, 22, 13, 12, 0, 1, 3, 20, 26, 21, 23, 0, 1)},
        {224, none, [] { EXPECT_EQ(g_Stage.m_bReadySign2, 0); }},
        {225, none, [] { EXPECT_EQ(g_Stage.m_bReadySign2, 1); }},
        {753, [](S& s) { s.names = 3; }, [] { EXPECT_EQ(g_Stage.m_vecName.size(), 1000u); }},
        {753, [](S& s) { s.names = 1200; }, [] { EXPECT_EQ(g_Stage.m_vecName.size(), 1000u); }},
        {754, [](S& s) { s.names = 3; }, [] { EXPECT_EQ(g_Stage.m_vecName.size(), 3u); }},
        {967, none, [] { EXPECT_EQ(g_Stage.m_bReplaySave, 1); }},
        {968, none, [] { EXPECT_EQ(g_Stage.m_bReplaySave, 0); }},
        // Removal rules gained three switches at 125.
        {124, none, [] {
             // A 124 file has no right, top or bottom switches, so they read as off, but the
             // margins next to them are still read from the file.
             EXPECT_EQ(g_Stage.m_optItem.m_bRight + g_Stage.m_optItem.m_bTop + g_Stage.m_optItem.m_bBottom, 0);
             EXPECT_EQ(g_Stage.m_optItem.m_nRight, 4); EXPECT_EQ(g_Stage.m_optItem.m_nTop, 5);
             EXPECT_EQ(g_Stage.m_optShotEnemy.m_bRight, 1);  // the default of a new stage
         }},
        {125, none, [] { EXPECT_EQ(g_Stage.m_optItem.m_bRight + g_Stage.m_optItem.m_bTop, 2); }},
        // Background layers.
        {60, bgAuto, [] {
             const cBackground& b = g_Stage.m_vecBackground.at(0);
             EXPECT_EQ(b.m_bShow, 1); EXPECT_EQ(b.m_bFill, 1); EXPECT_EQ(b.m_nFillColor, 9);
             EXPECT_EQ(b.m_dScrollX, 0.1); EXPECT_EQ(b.m_bAutoX, 0); EXPECT_EQ(b.m_dAutoX, 0.0);
         }},
        {61, bgAuto, [] {
             const cBackground& b = g_Stage.m_vecBackground.at(0);
             EXPECT_EQ(b.m_bShow, 1); EXPECT_EQ(b.m_dScrollX, 1.0); EXPECT_EQ(b.m_dAutoX, 0.5);
             EXPECT_EQ(b.m_dScrollY, 0.25); EXPECT_EQ(b.m_dPosX, 0.0);
         }},
        {875, bgAuto, [] {
             const cBackground& b = g_Stage.m_vecBackground.at(0);
             EXPECT_EQ(b.m_bShow, 0); EXPECT_EQ(b.m_dScrollX, 1.0); EXPECT_EQ(b.m_dAutoX, 0.5);
             EXPECT_EQ(b.m_dScrollY, 0.25); EXPECT_EQ(b.m_dAutoY, 0.0);
         }},
        {876, bgAuto, [] {
             const cBackground& b = g_Stage.m_vecBackground.at(0);
             EXPECT_EQ(b.m_dScrollX, 0.5); EXPECT_EQ(b.m_dAutoX, 2.5);
         }},
        // The end mark: none before 173; 173 with or without it.
        {172, [](S& s) { s.endMark = false; }, [] { EXPECT_EQ(g_Stage.m_vecName.size(), 1000u); }},
        {173, [](S& s) { s.endMark = false; }, [] { EXPECT_EQ(g_Stage.m_vecName.size(), 1000u); }},
        {173, [](S& s) { s.endValue = 42; }, [] { EXPECT_EQ(g_Stage.m_nMapWidth, 30); }},
    };
    // SCOPED_TRACE adds the version to every failure, because many cases share a version and the
    // same checks.
    for (auto& c : cases) {
        SCOPED_TRACE(c.version);
        stagebytes::Stage st;
        c.edit(st);
        ASSERT_TRUE(Read(st.File(c.version))) << LastRecordError();
        EXPECT_EQ(g_Stage.m_nMapWidth, 30);
        EXPECT_EQ(g_Stage.FindHero(), 0);
        c.check();
        // Saved again, it reads back the same at the current version.
        ASSERT_EQ(g_Stage.Save("again.stgm"), 1);
        std::vector<uint8_t> first = ReadBytes("again.stgm");
        ASSERT_EQ(g_Stage.Load("again.stgm"), 1);
        ASSERT_EQ(g_Stage.Save("again.stgm"), 1);
        EXPECT_EQ(ReadBytes("again.stgm"), first);
    }
}

TEST_F(StageTest, CharacterDefinitionGates) {
    using S = stagebytes::Stage;
    // Stage-palette entry 1 carries the values under test; its flags count 0..36.
    auto set = [](std::function<void(stagebytes::Chara&)> f) {
        return [f](S& s) {
            // Each inheritance flag holds its own index, so the checks can see exactly where every
            // old flag ended up after insertions.
            for (int i = 0; i < 37; ++i) s.palChara[1].flags[size_t(i)] = uint8_t(i);
            f(s.palChara[1]);
        };
    };
    // Returns a copy of palette entry 1 as loaded.
    auto pal = [] { return g_Stage.m_vecPalChara.at(1); };
    std::vector<OldCase> cases = {
        {167, set([](auto& c) { c.defence = 7; }), [&] {
             cCharaDef d = pal();
             EXPECT_EQ(d.m_nDefence, 0);
             // Inserted at 27 (168), 24 (201) and 21 (210); the old flags move up.
             cVec<uint8_t> want(37);
             for (int i = 0; i < 21; ++i) want[size_t(i)] = uint8_t(i);
             // Each insertion has the value 1 and pushes the earlier ones up. The slot added at 27
             // by 168 ends at 29, and the slot added at 24 by 201 ends at 25. Old flags 0 to 20
             // stay in place, 21 to 23 move to 22 to 24, and 24 to 26 move to 26 to 28. The values
             // 34 to 36 do not appear.
             want[21] = 1, want[22] = 21, want[23] = 22, want[24] = 23, want[25] = 1;
             want[26] = 24, want[27] = 25, want[28] = 26, want[29] = 1;
             for (int i = 30; i < 37; ++i) want[size_t(i)] = uint8_t(i - 3);
             EXPECT_EQ(d.m_vecInherit, want);
         }},
        {168, set([](auto& c) { c.defence = 7; }), [&] { EXPECT_EQ(pal().m_nDefence, 7); }},
        {195, set([](auto& c) { c.startEffectA = 1; }), [&] { EXPECT_EQ(pal().m_cStartEffectA, 0); }},
        {196, set([](auto& c) { c.startEffectA = 1; }), [&] {
             // The defeat effect is also expected to be 1, although only the start effect was set.
             EXPECT_EQ(pal().m_cStartEffectA, 1); EXPECT_EQ(pal().m_cDefeatEffectA, 1);
         }},
        {200, set([](auto& c) { c.hitKind = 1; }), [&] {
             EXPECT_EQ(pal().m_cHitKind, 0);
             // Inserted at 24, then moved up by the insertion at 21 (210).
             EXPECT_EQ(pal().m_vecInherit[25], 1);
             EXPECT_EQ(pal().m_vecInherit[26], 24);
         }},
        {205, set([](auto& c) { c.hitKind = 2; }), [&] { EXPECT_EQ(pal().m_cHitKind, 3); }},
        {205, set([](auto& c) { c.hitKind = 1; }), [&] { EXPECT_EQ(pal().m_cHitKind, 1); }},
        {206, set([](auto& c) { c.hitKind = 2; }), [&] { EXPECT_EQ(pal().m_cHitKind, 2); }},
        {209, set([](auto& c) { c.scrollSync = 1; }), [&] {
             EXPECT_EQ(pal().m_bScrollSync, 0); EXPECT_EQ(pal().m_vecInherit[21], 1);
         }},
        {210, set([](auto& c) { c.scrollSync = 1; }), [&] {
             EXPECT_EQ(pal().m_bScrollSync, 1); EXPECT_EQ(pal().m_vecInherit[21], 21);
         }},
        {218, set([](auto& c) { c.graphicKind = 3, c.graphicNo = 119; }), [&] { EXPECT_EQ(pal().m_sGraphicNo, 119); }},
        {218, set([](auto& c) { c.graphicKind = 3, c.graphicNo = 50; }), [&] { EXPECT_EQ(pal().m_sGraphicNo, 51); }},
        {219, set([](auto& c) { c.graphicKind = 3, c.graphicNo = 50; }), [&] { EXPECT_EQ(pal().m_sGraphicNo, 50); }},
        {284, set([](auto&) {}), [&] { EXPECT_EQ(pal().m_cColorVar, 1); }},
        {285, set([](auto&) {}), [&] { EXPECT_EQ(pal().m_cColorVar, 0); }},
        // A player-side definition makes no copies; a computer-side one keeps them.
        {DATA_VERSION, set([](auto& c) { c.faction = 0, c.copies = 5; }), [&] { EXPECT_EQ(pal().m_cCopies, 0); }},
        {DATA_VERSION, set([](auto& c) { c.copies = 5; }), [&] { EXPECT_EQ(pal().m_cCopies, 5); }},
    };
    // Unlike the old-version test, these cases only read the file; they do not save it again.
    for (auto& c : cases) {
        SCOPED_TRACE(c.version);
        stagebytes::Stage st;
        c.edit(st);
        ASSERT_TRUE(Read(st.File(c.version))) << LastRecordError();
        c.check();
    }
}

TEST_F(StageTest, BlocksAndItemsOfOldFilesAndTheirChecks) {
    stagebytes::Stage st;
    // A graphic kind of 3 with number 50 read from a 218 file comes out as 51. This is the same
    // shift the character cases show.
    st.palBlock[1].graphicKind = 3, st.palBlock[1].graphicNo = 50;
    st.palBlock.push_back({});
    // The added entry has no picture, so its solidity, keep switch and item link must all read as
    // off.
    st.palBlock.back().graphicNo = 0, st.palBlock.back().hitMode = 1, st.palBlock.back().keep = 1;
    st.palBlock.back().itemKind = 2, st.palBlock.back().itemIndex = 5;
    st.palItem[1].graphicNo = 60, st.palItem[1].sound = 2, st.palItem[1].scale = 0;
    st.palItem.push_back({});
    // Version 218 is the last one at which the graphic-number shift applies.
    ASSERT_TRUE(Read(st.File(218)));
    EXPECT_EQ(g_Stage.m_vecPalBlock[1].m_sGraphicNo, 51);
    // No picture: never solid, never kept; an item link past the stage palette's items is off.
    EXPECT_EQ(g_Stage.m_vecPalBlock[2].m_cHitMode, 0);
    EXPECT_EQ(g_Stage.m_vecPalBlock[2].m_bKeep, 0);
    EXPECT_EQ(g_Stage.m_vecPalBlock[2].m_cItemKind, 0);
    EXPECT_EQ(g_Stage.m_vecPalBlock[2].m_sItemIndex, 0);
    // A sound equal to the table's length is repaired; scale 0 becomes 1.
    EXPECT_EQ(g_Stage.m_vecPalItem[1].m_sSound, 0);
    EXPECT_EQ(g_Stage.m_vecPalItem[1].m_cScale, 1);
    EXPECT_EQ(g_Stage.m_vecPalItem[1].m_sGraphicNo, 60);  // not a shot picture
}

TEST_F(StageTest, StagePaletteListsAndEntryZero) {
    stagebytes::Stage st;
    // One stored block palette entry and an empty character palette both read as two entries.
    // Entry 0 is read as cleared, whatever graphic and name were stored.
    st.palBlock.resize(1);
    st.palBlock[0].graphicNo = 9, st.palBlock[0].name = "stored";
    st.palChara.clear();
    st.palItem.resize(3);
    st.palItem[0].graphicNo = 4;
    ASSERT_TRUE(Read(st.File(DATA_VERSION)));
    ASSERT_EQ(g_Stage.m_vecPalBlock.size(), 2u);
    EXPECT_EQ(g_Stage.m_vecPalBlock[0].m_sGraphicNo, 0);
    EXPECT_EQ(g_Stage.m_vecPalBlock[0].m_strName, "");
    EXPECT_EQ(g_Stage.m_vecPalChara.size(), 2u);
    ASSERT_EQ(g_Stage.m_vecPalItem.size(), 3u);
    EXPECT_EQ(g_Stage.m_vecPalItem[0].m_sGraphicNo, 0);
    EXPECT_EQ(g_Stage.m_vecPalItem[2].m_sGraphicNo, 2);
}

TEST_F(StageTest, NormalizeClampsScrollAndMusic) {
    stagebytes::Stage st;
    // With a map width of 30, R is held to 29, one less than the width, and L to 10, twenty less.
    // T keeps its negative value.
    st.Value("m_nScrollL") = 15, st.Value("m_nScrollR") = 40, st.Value("m_nScrollT") = -3;
    st.Value("m_nBgm") = 2;  // the music table's length
    ASSERT_TRUE(Read(st.File(DATA_VERSION)));
    EXPECT_EQ(g_Stage.m_nScrollL, 10);
    EXPECT_EQ(g_Stage.m_nScrollR, 29);
    EXPECT_EQ(g_Stage.m_nScrollT, -3);  // only upper bounds
    EXPECT_EQ(g_Stage.m_nBgm, 0);
    // A music table of length 3 makes number 2 valid, so the same file now keeps it.
    g_DatabaseSizes.nBgm = 3;
    ASSERT_TRUE(Read(st.File(DATA_VERSION)));
    EXPECT_EQ(g_Stage.m_nBgm, 2);
}

TEST_F(StageTest, MapSizesAtTheInt32Limits) {
    // Width near the smallest int32: the ends of the scroll range stop at the smallest int32.
    struct Case { double width, height; int32_t l, r, t, b; };
    // With a width of INT32_MIN+19, R becomes width−1 = INT32_MIN+18. L's bound, width−20, would
    // go below INT32_MIN, so L stops there. At INT32_MAX every bound is far above 5 to 8, so the
    // stored values stay.
    for (Case c : {Case{INT32_MIN, INT32_MIN + 10, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN + 9},
                   Case{INT32_MIN + 19, INT32_MIN, INT32_MIN, INT32_MIN + 18, INT32_MIN, INT32_MIN},
                   Case{INT32_MAX, INT32_MAX, 5, 6, 7, 8}}) {
        stagebytes::Stage st;
        st.Value("m_nMapWidth") = c.width, st.Value("m_nMapHeight") = c.height;
        st.Value("m_nScrollL") = 5, st.Value("m_nScrollR") = 6, st.Value("m_nScrollT") = 7, st.Value("m_nScrollB") = 8;
        ASSERT_TRUE(Read(st.File(DATA_VERSION)));
        EXPECT_EQ(std::vector<int32_t>({g_Stage.m_nScrollL, g_Stage.m_nScrollR, g_Stage.m_nScrollT, g_Stage.m_nScrollB}),
                  std::vector<int32_t>({c.l, c.r, c.t, c.b}))
            << c.width << " x " << c.height;
    }
}

// The first file loads non-default switches and larger lists. The second file, at 124, carries
// none of those later fields, so each one must read as a new stage's value, not a leftover from
// the first file.
TEST_F(StageTest, SecondStageKeepsNothingOfTheFirst) {
    stagebytes::Stage first;
    first.Value("m_bReplaySave") = 0;
    first.Value("m_bBgmKeep") = 1;
    first.ranking = {0, 0, 0, 0, 0};
    first.opts[2] = {{1, 1, 1, 1, 3, 3, 3, 3}};
    first.palBlock.resize(5);
    first.block.resize(7);
    first.item.resize(2);
    first.background.resize(3);
    ASSERT_TRUE(Read(first.File(DATA_VERSION)));
    EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({0, 0, 0, 0, 0}));

    // An old file without the later fields and with no ranking switches.
    stagebytes::Stage second;
    second.ranking = {};
    second.names = 0;
    // Version 124 comes before the removal switches (125), m_bBgmKeep (198) and the m_bReplaySave
    // gate (968).
    ASSERT_TRUE(Read(second.File(124)));
    cStage fresh;
    EXPECT_EQ(g_Stage.m_vecRankingOn, cVec<int32_t>({1, 1, 1, 0, 0}));
    EXPECT_EQ(g_Stage.m_bBgmKeep, 0);
    EXPECT_EQ(g_Stage.m_bReplaySave, 1);
    EXPECT_EQ(g_Stage.m_optItem.m_bRight, fresh.m_optItem.m_bRight);
    // The palette, placed objects and backgrounds must shrink back to the second file's sizes, not
    // keep the first file's 5, 7, 2 and 3 entries.
    EXPECT_EQ(g_Stage.m_vecPalBlock.size(), 2u);
    EXPECT_TRUE(g_Stage.m_vecBlock.empty());
    EXPECT_TRUE(g_Stage.m_vecItem.empty());
    EXPECT_EQ(g_Stage.m_vecBackground.size(), 1u);

    // At the current version a count of 0 gives the switches of a new stage.
    ASSERT_TRUE(Read(first.File(DATA_VERSION)));
    // Reading the first file again sets the switches to all zeros, so the second file's read must
    // actively replace them with {1,1,1,1,1}.
    ASSERT_TRUE(Read(second.File(DATA_VERSION)));
    EXPECT_EQ(g_Stage.m_vecRankingOn, fresh.m_vecRankingOn);
}

TEST_F(StageTest, SpeedLevels) {
    // L is the speed level and b the steps per frame. b equals L up to 10, is L−10 from 11 to 19,
    // and is 20 at level 20. maxStep is max/b, and gravStep is 0.4/b². For example, at level 15, b
    // is 5, maxStep is 60/5 = 12, and gravStep is 0.4/25.
    struct Row { int32_t L, b; double max, maxStep, gravStep; };
    for (Row r : {Row{1, 1, 6.0, 6.0, 0.4}, Row{10, 10, 60.0, 6.0, 0.4 / 100}, Row{11, 1, 60.0, 60.0, 0.4},
                  Row{15, 5, 60.0, 12.0, 0.4 / 25}, Row{19, 9, 60.0, 60.0 / 9, 0.4 / 81},
                  Row{20, 20, 120.0, 6.0, 0.4 / 400}}) {
        SCOPED_TRACE(r.L);
        cStage s;
        s.SetSpeedLevel(r.L);
        EXPECT_EQ(s.m_nSpeedLevel, r.L);
        EXPECT_EQ(s.m_nStepsPerFrame, r.b);
        EXPECT_EQ(s.m_dStepsPerFrame, double(r.b));
        EXPECT_EQ(s.m_nCycle6, 6 * r.b);
        EXPECT_EQ(s.m_dStepsSquared, double(r.b * r.b));
        EXPECT_EQ(s.m_dSpeedMax, r.max);
        EXPECT_EQ(s.m_dSpeedMaxStep, r.maxStep);
        EXPECT_EQ(s.m_dGravityStep, r.gravStep);
        EXPECT_EQ(s.m_nStepsPer8, 8 * r.b);
    }
    // A level outside the data model read from a file is repaired; nothing divides by zero.
    stagebytes::Stage st;
    // A speed level of 0 read from a file is raised to 1, giving one step per frame, so none of
    // the values derived by division divide by zero.
    st.Value("m_nSpeedLevel") = 0;
    ASSERT_TRUE(Read(st.File(DATA_VERSION)));
    EXPECT_EQ(g_Stage.m_nSpeedLevel, 1);
    EXPECT_EQ(g_Stage.m_nStepsPerFrame, 1);
    cStage s;
    s.SetSpeedLevel(-5);
    EXPECT_EQ(s.m_nStepsPerFrame, 1);
    // Even for a huge level, the squared step count must stay positive.
    s.SetSpeedLevel(2000000000);
    EXPECT_GT(s.m_dStepsSquared, 0.0);
}

TEST_F(StageTest, RemovalRule) {
    // With the area extras set to 0, only the box, the scroll position and the margin decide
    // whether something is removed.
    g_Stage.m_nAreaExtraX = 0, g_Stage.m_nAreaExtraY = 0;
    cStageOpt o;
    // Only the first switch is on, with a margin of 2 cells of 32 pixels each.
    o.Set(1, 0, 0, 0, 2, 0, 0, 0);
    cOutBox box{0, 100, 100, 132, 132};
    // Scroll 200 with a margin of 2 cells: 200 - 64 = 136 >= 132.
    EXPECT_TRUE(o.IsOut(box, 200.0, 0.0));
    // 195.9 − 64 = 131.9, which is still below the box's right edge of 132, so the box stays.
    EXPECT_FALSE(o.IsOut(box, 195.9, 0.0));
    box.bOnScreen = 1;
    // Once bOnScreen is set, the switch does not remove the box even at a scroll of 500.
    EXPECT_FALSE(o.IsOut(box, 500.0, 0.0));
    // Outside the stage area, whatever the switches.
    cStageOpt off;
    // With all switches off, a box spanning 0 to 20, or one reaching 639, is still removed, while
    // one ending at 638 stays.
    EXPECT_TRUE(off.IsOut(cOutBox{0, 0, 50, 20, 70}, 0, 0));
    EXPECT_TRUE(off.IsOut(cOutBox{0, 600, 50, 639, 70}, 0, 0));
    EXPECT_FALSE(off.IsOut(cOutBox{0, 600, 50, 638, 70}, 0, 0));
}

TEST_F(StageTest, ReplayBodyTakesSettingsFromTheSource) {
    stagebytes::Stage st;
    st.block.resize(2);
    ASSERT_TRUE(Read(st.File(DATA_VERSION)));
    cStage snap;
    // The lists are assigned explicitly after CopyFrom, so the snapshot holds the loaded rankings
    // and backgrounds.
    snap.CopyFrom(g_Stage);
    snap.m_vecRankingOn = g_Stage.m_vecRankingOn;
    snap.m_vecBackground = g_Stage.m_vecBackground;
    g_Stage.m_nTimeLimit = 5;  // changed during play
    g_Stage.m_vecBackground.clear();

    FilePtr f = OpenSaveFile("replay.stgm");
    ASSERT_TRUE(f);
    // The settings come from snap, not from g_Stage. The file therefore has a time limit of 300
    // rather than the 5 set during play, and snap's one background rather than the cleared list.
    g_Stage.WriteForReplay(*f, snap);
    // CloseFile returns 1 only on success, and the write is not checked before that point.
    ASSERT_EQ(CloseFile(f), 1);
    cStage back;
    ASSERT_EQ(back.Load("replay.stgm"), 1);
    EXPECT_EQ(back.m_nTimeLimit, 300);
    EXPECT_EQ(back.m_vecBackground.size(), 1u);
    EXPECT_EQ(back.m_vecBlock.size(), 2u);
    EXPECT_EQ(back.m_vecName.size(), 0u);  // the source's names
}

}  // namespace

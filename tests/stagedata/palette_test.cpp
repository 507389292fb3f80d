#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/media.h"
#include "core/record.h"
#include "core/record_json.h"
#include "stagedata/dbrefs.h"
#include "stagedata/hooks.h"
#include "stagedata/labels.h"
#include "stagedata/palette.h"
#include "stagedata/sharedvec.h"
#include "stagedata/stage.h"
#include "stagedata/stage_bytes.h"
#include "support/testutil.h"

using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

class PaletteTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    void SetUp() override {
        ShellFixture::SetUp();
        g_Stage.SetDefaults();
        g_CommonPalette = cPalette();
        g_DatabaseSizes = cDatabaseSizes();
        g_bFromEditor = 0;
    }
    void TearDown() override {
        g_Stage.SetDefaults();
        g_CommonPalette = cPalette();
        SetStageDataServices(nullptr);
        SetMedia(nullptr);
        ShellFixture::TearDown();
    }
};

std::vector<uint8_t> Flags(int n, std::initializer_list<int> set) {
    std::vector<uint8_t> f(size_t(n), 0);
    for (int i : set) f[size_t(i)] = 1;
    return f;
}

cFlow FlowWithTrigger(uint8_t trigger) {
    cFlow f = cCharaDef::BlankFlow();
    f.m_cTrigger = trigger;
    return f;
}

// The common palette of these tests: block 1, character 1 and item 2 hold values to inherit.
void FillCommonPalette() {
    cPalette& p = g_CommonPalette;
    p.m_vecBlock.resize(2);
    p.m_vecBlock[1].m_strName = "common block";
    p.m_vecBlock[1].m_cHitMode = 2;
    p.m_vecBlock[1].m_sGraphicNo = 7;
    p.m_vecBlock[1].m_cPassLayer = 3;
    p.m_vecChara.resize(2);
    p.m_vecChara[1].m_nMaxHp = 50;
    p.m_vecChara[1].m_nDefence = 4;
    p.m_vecChara[1].m_vecFlow = {FlowWithTrigger(5), FlowWithTrigger(6)};
    p.m_vecItem.resize(3);
    p.m_vecItem[2].m_vecCmd.resize(2);
    p.m_vecItem[2].m_vecCmd[1].m_cKind = 9;
    p.m_vecItem[2].m_sSound = 1;
}

TEST_F(PaletteTest, InheritanceFromBothPalettes) {
    FillCommonPalette();
    stagebytes::Stage st;
    // Stage palette: block 1 and character 1 with values of their own; block 2 links forward
    // to entry 3, which is read after it and so still holds defaults.
    st.palBlock[1].name = "stage block", st.palBlock[1].graphicNo = 12, st.palBlock[1].graphicKind = 2;
    st.palBlock[1].effect = 3, st.palBlock[1].effectValue = 150;
    st.palBlock.resize(4);
    st.palBlock[2].linkKind = 2, st.palBlock[2].linkIndex = 3, st.palBlock[2].flags = Flags(11, {0});
    st.palBlock[3].name = "later";
    st.palChara[1].maxHp = 77;

    auto placed = [&](int kind, int index, std::vector<uint8_t> flags) {
        stagebytes::Block b;
        b.linkKind = kind, b.linkIndex = index, b.flags = std::move(flags), b.name = "own";
        st.block.push_back(b);
    };
    placed(1, 1, Flags(11, {0, 6, 7}));      // name, hit mode and passing group from the common palette
    placed(2, 1, Flags(11, {0, 2, 8}));      // name, picture and effect from the stage palette
    placed(2, 5, Flags(11, {0}));            // past the end of the stage palette: link off
    placed(1, 0, Flags(11, {0, 6}));         // entry 0 is no link
    placed(2, 1, Flags(14, {3, 12, 13}));    // flags past the 11 groups take no part
    stagebytes::Chara c;
    c.linkKind = 1, c.linkIndex = 1, c.flags = Flags(37, {23, 36});
    st.chara.push_back(c);
    c.linkKind = 2, c.flags = Flags(37, {23, 36});  // stage entry 1 has no flows
    st.chara.push_back(c);
    stagebytes::Item it;
    it.linkKind = 1, it.linkIndex = 2, it.flags = Flags(13, {11, 12});
    st.item.push_back(it);

    WriteBytes("s.stgm", st.File(DATA_VERSION));
    ASSERT_EQ(g_Stage.Load("s.stgm"), 1) << LastRecordError();

    EXPECT_EQ(g_Stage.m_vecPalBlock[2].m_strName, "");  // entry 3 was not read yet
    EXPECT_EQ(g_Stage.m_vecPalBlock[2].m_cLinkKind, 2);

    const auto& b = g_Stage.m_vecBlock;
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].m_strName, "common block");
    EXPECT_EQ(b[0].m_cHitMode, 2);
    EXPECT_EQ(b[0].m_cPassLayer, 3);
    EXPECT_EQ(b[0].m_sGraphicNo, 3);  // group 2 not flagged: its own picture
    EXPECT_EQ(b[1].m_strName, "stage block");
    EXPECT_EQ(b[1].m_sGraphicNo, 12);
    EXPECT_EQ(b[1].m_cGraphicKind, 2);
    EXPECT_EQ(b[1].m_cEffect, 3);
    EXPECT_EQ(b[1].m_nEffectValue, 150);
    EXPECT_EQ(b[1].m_cLinkKind, 2);
    EXPECT_EQ(b[2].m_strName, "own");
    EXPECT_EQ(b[2].m_cLinkKind, 0);
    EXPECT_EQ(b[2].m_sLinkIndex, 0);
    EXPECT_EQ(b[3].m_strName, "own");
    EXPECT_EQ(b[3].m_cHitMode, 1);
    EXPECT_EQ(b[4].m_sGraphicNo, 3);
    EXPECT_EQ(b[4].m_vecInherit.size(), 14u);

    const auto& ch = g_Stage.m_vecChara;
    ASSERT_EQ(ch.size(), 3u);
    EXPECT_EQ(ch[1].m_nMaxHp, 50);
    EXPECT_EQ(ch[1].m_nDefence, 0);  // group 29 not flagged
    ASSERT_EQ(ch[1].m_vecFlow.size(), 2u);
    EXPECT_EQ(ch[1].m_vecFlow[1].m_cTrigger, 6);
    EXPECT_EQ(ch[2].m_nMaxHp, 77);
    // Inheriting no flows gives one blank flow, which the check after reading drops as empty.
    EXPECT_TRUE(ch[2].m_vecFlow.empty());
    cCharaDef again = ch[2];
    again.Inherit();
    ASSERT_EQ(again.m_vecFlow.size(), 1u);
    EXPECT_EQ(again.m_vecFlow[0].m_cKeyInterval, 3);

    ASSERT_EQ(g_Stage.m_vecItem.size(), 1u);
    ASSERT_EQ(g_Stage.m_vecItem[0].m_vecCmd.size(), 2u);
    EXPECT_EQ(g_Stage.m_vecItem[0].m_vecCmd[1].m_cKind, 9);
    EXPECT_EQ(g_Stage.m_vecItem[0].m_sSound, 1);
}

// Registered fields at the current version: count and bytes.
template <class T>
std::pair<size_t, size_t> Registered(T rec) {
    rec.RegisterFields(DATA_VERSION);
    size_t bytes = 0;
    for (auto& f : rec.m_vecField) bytes += size_t(f.nSize) * size_t(f.nCount);
    return {rec.m_vecField.size(), bytes};
}

// A file may hold more inherit flags than a record has groups, or fewer: they are kept as read
// and written back so, and only the groups' own flags take part.
TEST_F(PaletteTest, FlagCountsOtherThanTheGroups) {
    FillCommonPalette();
    stagebytes::Stage st;
    auto block = [&](std::vector<uint8_t> flags) {
        stagebytes::Block b;
        b.linkKind = 1, b.linkIndex = 1, b.flags = std::move(flags), b.name = "own";
        st.block.push_back(b);
    };
    const std::vector<uint8_t> many = Flags(20, {0, 19});
    block(many);
    block(Flags(1, {0}));
    stagebytes::Chara c;
    c.linkKind = 1, c.linkIndex = 1, c.flags = Flags(45, {23, 44});
    st.chara.push_back(c);
    WriteBytes("s.stgm", st.File(DATA_VERSION));

    for (const char* file : {"s.stgm", "again.stgm"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(g_Stage.Load(file), 1) << LastRecordError();
        const auto& b = g_Stage.m_vecBlock;
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].m_vecInherit, many);
        EXPECT_EQ(b[0].m_strName, "common block");
        EXPECT_EQ(b[1].m_vecInherit, Flags(1, {0}));
        EXPECT_EQ(b[1].m_strName, "common block");
        ASSERT_EQ(g_Stage.m_vecChara.size(), 2u);  // after the hero
        EXPECT_EQ(g_Stage.m_vecChara[1].m_vecInherit, c.flags);
        EXPECT_EQ(g_Stage.m_vecChara[1].m_nMaxHp, 50);
        cPaletteObj copy = b[0];
        EXPECT_EQ(copy.m_vecInherit, many);
        copy = b[1];
        EXPECT_EQ(copy.m_vecInherit, Flags(1, {0}));
        ASSERT_EQ(g_Stage.Save("again.stgm"), 1);
    }

    // Old files get the flags of later groups inserted: the list takes the group count first.
    WriteBytes("old.stgm", st.File(167));
    ASSERT_EQ(g_Stage.Load("old.stgm"), 1) << LastRecordError();
    ASSERT_EQ(g_Stage.m_vecChara.size(), 2u);
    EXPECT_EQ(g_Stage.m_vecChara[1].m_vecInherit, Flags(37, {21, 24, 25, 29}));
}

TEST_F(PaletteTest, RecordSizes) {
    using P = std::pair<size_t, size_t>;
    EXPECT_EQ(Registered(cPaletteObj()), P(18, 26));
    EXPECT_EQ(Registered(cCharaDef()), P(53, 82));
    EXPECT_EQ(Registered(cItemDef()), P(17, 24));
    EXPECT_EQ(Registered(cStageOpt()), P(8, 32));
    EXPECT_EQ(Registered(cBackground()), P(12, 72));
    // New definitions.
    cItemDef item;
    EXPECT_EQ(item.m_cPickMode, 0);
    EXPECT_EQ(item.m_bPickMessage, 1);
    EXPECT_EQ(item.m_cGraphicKind, 2);
    EXPECT_EQ(item.m_cScale, 1);
    cPaletteObj block;
    EXPECT_EQ(block.m_cHitMode, 1);
    EXPECT_EQ(block.m_cPassLayer, 255);
    EXPECT_EQ(block.m_vecInherit, cVec<uint8_t>(11, 0));
    EXPECT_EQ(cCharaDef().m_vecInherit.size(), 37u);
}

TEST_F(PaletteTest, ItemLookup) {
    g_CommonPalette.m_vecItem.resize(2);
    g_Stage.m_vecPalItem.resize(3);
    EXPECT_EQ(GetPaletteItemDef(2, 3), nullptr);
    EXPECT_EQ(GetPaletteItemDef(2, 2), &g_Stage.m_vecPalItem[2]);
    EXPECT_EQ(GetPaletteItemDef(1, 0), &g_CommonPalette.m_vecItem[0]);
    EXPECT_EQ(GetPaletteItemDef(0, 1), nullptr);
    EXPECT_EQ(GetPaletteItemDef(1, -1), nullptr);
    EXPECT_EQ(GetPaletteItemDef(3, 1), nullptr);
}

TEST_F(PaletteTest, PaletteFileListsAndResolvedEntries) {
    layout::cBytes o;
    o.I32(DATA_VERSION), o.I32(0), o.I32(0);
    o.I32(0);  // no blocks
    o.I32(1);  // one character
    stagebytes::Chara c;
    c.maxHp = 99;
    c.Write(o, DATA_VERSION);
    o.I32(5);  // five items; entry 0 holds values and entry 3 a link with flags
    for (int i = 0; i < 5; ++i) {
        stagebytes::Item it;
        it.graphicNo = 10 + i;
        if (i == 3) it.linkKind = 1, it.linkIndex = 1, it.flags = Flags(13, {0, 4});
        it.Write(o);
    }
    WriteBytes("p.pltm", o.b);
    g_CommonPalette.m_vecItem.resize(2);
    cPalette pal;
    ASSERT_EQ(pal.Load("p.pltm"), 1) << LastRecordError();
    EXPECT_EQ(pal.m_vecBlock.size(), 2u);
    ASSERT_EQ(pal.m_vecChara.size(), 2u);
    EXPECT_EQ(pal.m_vecChara[0].m_nMaxHp, 10);  // entry 0 is the default whatever the file held
    ASSERT_EQ(pal.m_vecItem.size(), 5u);
    EXPECT_EQ(pal.m_vecItem[0].m_sGraphicNo, 0);
    EXPECT_EQ(pal.m_vecItem[3].m_vecInherit, cVec<uint8_t>(13, 0));
    EXPECT_EQ(pal.m_vecItem[3].m_cLinkKind, 1);
    // Inherited at read time from the common palette's default entry 1.
    EXPECT_EQ(pal.m_vecItem[3].m_sGraphicNo, 0);
    EXPECT_EQ(pal.m_vecItem[4].m_sGraphicNo, 14);

    // A palette written holds at least two entries per list and reads back the same.
    cPalette small;
    small.m_vecBlock.clear();
    ASSERT_EQ(small.Save("w.pltm"), 1);
    EXPECT_EQ(small.m_vecBlock.size(), 2u);
    cPalette back;
    ASSERT_EQ(back.Load("w.pltm"), 1);
    ASSERT_EQ(back.Save("w2.pltm"), 1);
    EXPECT_EQ(ReadBytes("w.pltm"), ReadBytes("w2.pltm"));
    // Header, empty base body, two blocks.
    auto bytes = ReadBytes("w.pltm");
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 16),
              std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(cPalette().m_vecBlock.size(), 1u);  // a fresh palette: one entry each
}

TEST_F(PaletteTest, DamagedPaletteFiles) {
    cPalette good;
    good.m_vecChara.resize(3);
    ASSERT_EQ(good.Save("g.pltm"), 1);
    std::vector<uint8_t> bytes = ReadBytes("g.pltm");
    for (size_t n = 4; n < bytes.size(); n += 7) {
        WriteBytes("t.pltm", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        cPalette p;
        EXPECT_EQ(p.Load("t.pltm"), 0) << n;
    }
    // A huge list count is refused before anything is made.
    std::vector<uint8_t> b = bytes;
    int32_t huge = 0x7FFFFFFF;
    std::memcpy(b.data() + 12, &huge, 4);
    WriteBytes("h.pltm", b);
    cPalette p;
    EXPECT_EQ(p.Load("h.pltm"), 0);
}

// Records the block-condition evaluations and answers from a switch.
struct FakeScene : cStageDataServices {
    int32_t nAnswer = 0;
    int nCalls = 0;
    int32_t EvalBlockCond(const cPaletteObj&, uint8_t& bHeld) override {
        ++nCalls;
        if (nAnswer) bHeld = 1;
        return nAnswer;
    }
    DDSURFACEDATA* SelectGraphic(int32_t nKind, int32_t nPattern, int32_t, int& sx, int& sy) override {
        sx = nKind * 100, sy = nPattern;
        return reinterpret_cast<DDSURFACEDATA*>(0x10);
    }
};

struct RecordingMedia : cMediaServices {
    struct Blt { DDSURFACEDATA* src; int sx, sy; };
    std::vector<Blt> blts;
    DDSURFACEDATA* Surface(int n) override { return reinterpret_cast<DDSURFACEDATA*>(intptr_t(0x1000 + n)); }
    int DDBltFast(DDSURFACEDATA*, int, int, int, int, DDSURFACEDATA* src, int sx, int sy, int) override {
        blts.push_back({src, sx, sy});
        return 1;
    }
};

TEST_F(PaletteTest, HitModeOfMapCells) {
    FakeScene scene;
    SetStageDataServices(&scene);
    cPaletteObj b;
    b.m_sGraphicNo = 1;
    b.m_cPassLayer = 2;
    uint8_t held = 0;
    EXPECT_EQ(b.GetHitMode(2, held), 0);
    EXPECT_EQ(b.GetHitMode(1, held), 1);
    b.m_cPassLayer = 255;
    for (int g = 0; g < 8; ++g) EXPECT_EQ(b.GetHitMode(g, held), 1);
    EXPECT_EQ(scene.nCalls, 0);  // no conditions: never evaluated
    b.m_vecCond.resize(1);
    EXPECT_EQ(b.GetHitMode(0, held), 0);
    scene.nAnswer = 1;
    EXPECT_EQ(b.GetHitMode(0, held), 1);
    EXPECT_EQ(held, 1);
}

TEST_F(PaletteTest, IconWithNumberOverlay) {
    FakeScene scene;
    SetStageDataServices(&scene);
    RecordingMedia media;
    SetMedia(&media);
    cPaletteObj b;
    b.m_cGraphicKind = 2, b.m_sGraphicNo = 5;
    b.m_bShowNumber = 1, b.m_sNumber = 17;
    b.DrawIcon(nullptr, 0, 0);
    ASSERT_EQ(media.blts.size(), 2u);
    EXPECT_EQ(media.blts[0].sx, 200);
    EXPECT_EQ(media.blts[0].sy, 5);
    EXPECT_EQ(media.blts[1].src, media.Surface(43));
    EXPECT_EQ(media.blts[1].sx, 32);
    EXPECT_EQ(media.blts[1].sy, 64);
    b.m_bShowNumber = 2;  // shown only in the editor
    b.DrawIcon(nullptr, 0, 0);
    EXPECT_EQ(media.blts.size(), 3u);
}

TEST_F(PaletteTest, CharacterChecksAndCopies) {
    g_DatabaseSizes.nBmpCharaExc = 3;
    cCharaDef d;
    d.m_cGraphicKind = 4, d.m_sGraphicNo = 3;
    d.m_cScale = 0;
    d.m_sAnimSet = 1, d.m_sStartEffect = -1, d.m_sHitEffect = 2;
    d.m_vecFlow = {cCharaDef::BlankFlow(), FlowWithTrigger(2), cCharaDef::BlankFlow()};
    d.Validate();
    EXPECT_EQ(d.m_sGraphicNo, 1);
    EXPECT_EQ(d.m_cScale, 1);
    EXPECT_EQ(d.m_sAnimSet, 0);
    EXPECT_EQ(d.m_sStartEffect, 0);
    EXPECT_EQ(d.m_sHitEffect, 0);
    ASSERT_EQ(d.m_vecFlow.size(), 1u);  // the empty flows are gone
    EXPECT_EQ(d.m_vecFlow[0].m_cTrigger, 2);

    cCharaDef c;
    c.m_sCopyBaseX = 8, c.m_sCopyStepX = 16, c.m_bCopyMirrorX = 1;
    EXPECT_EQ(c.GetCopyOffsetX(2, 1), -40.0);
    EXPECT_EQ(c.GetCopyOffsetX(2, 0), 40.0);
    EXPECT_EQ(c.GetCopyOffsetY(2, 1), 0.0);
}

TEST_F(PaletteTest, TestPlayFlowsOnlyInTestPlay) {
    cCharaDef d;
    d.m_sGraphicNo = 1;
    d.m_vecFlow = {FlowWithTrigger(1), FlowWithTrigger(2), FlowWithTrigger(3)};
    d.m_vecFlow[1].m_bTestPlayOnly = 1;
    cPalette pal;
    pal.m_vecChara.push_back(d);
    ASSERT_EQ(pal.Save("f.pltm"), 1);
    cPalette a;
    ASSERT_EQ(a.Load("f.pltm"), 1);
    ASSERT_EQ(a.m_vecChara.at(1).m_vecFlow.size(), 2u);
    EXPECT_EQ(a.m_vecChara[1].m_vecFlow[1].m_cTrigger, 3);
    g_bFromEditor = 1;
    cPalette b;
    ASSERT_EQ(b.Load("f.pltm"), 1);
    EXPECT_EQ(b.m_vecChara.at(1).m_vecFlow.size(), 3u);
}

// Inherited lists (conditions, flows, item commands) are held once by every record that takes
// them from one palette entry; a record that changes its list gets its own copy.

constexpr uint8_t GROUP_CHARA_COND = 4, GROUP_CHARA_FLOW = 36, GROUP_ITEM_CMD = 12;

std::vector<uint8_t> EmptyCondBody() {
    cCond c;
    return flowbytes::BaseBodyAt(c, DATA_VERSION).b;
}

// n placed characters after the hero, each linked to stage-palette character 1 and taking the
// groups flagged.
void AddLinkedCharas(stagebytes::Stage& st, int n, std::initializer_list<uint8_t> groups) {
    for (int i = 0; i < n; ++i) {
        stagebytes::Chara c;
        c.linkKind = 2, c.linkIndex = 1;
        c.cellX = i % 100, c.cellY = i / 100;
        for (uint8_t g : groups) c.flags[g] = 1;
        st.chara.push_back(c);
    }
}

constexpr int K = 2000;  // conditions of the palette entry, and characters linking to it

// The shape that used to cost k x k conditions: k placed characters linking to one palette
// character of k conditions.
void WriteManyLinksToManyConditions(const char* path, int k) {
    stagebytes::Stage st;
    st.palChara[1].conds.assign(size_t(k), EmptyCondBody());
    AddLinkedCharas(st, k, {GROUP_CHARA_COND});
    testutil::WriteBytes(path, st.File(DATA_VERSION));
}

int LoadManyLinksAndCount(const char* path, int k) {
    if (g_Stage.Load(path) != 1) return 2;
    if (g_Stage.m_vecChara.Size() != k + 1) return 3;
    for (int32_t i = 1; i <= k; ++i)
        if (std::as_const(g_Stage.m_vecChara[size_t(i)]).m_vecCond.Size() != k) return 4;
    return 0;
}

TEST_F(PaletteTest, ManyLinksToALongListLoadInLittleMemory) {
    WriteManyLinksToManyConditions("many.stgm", K);
    ASSERT_EQ(LoadManyLinksAndCount("many.stgm", K), 0) << LastRecordError();
    const cVec<cCharaDef>& placed = g_Stage.m_vecChara;
    for (int32_t i = 1; i <= K; ++i)
        ASSERT_TRUE(placed[size_t(i)].m_vecCond.SharesWith(g_Stage.m_vecPalChara[1].m_vecCond)) << i;

    if (!testutil::ADDRESS_LIMIT_WORKS) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    // Held once, the conditions take well under a megabyte; copied for each character they took
    // about 400 MB (K = 2000) and 2.4 GB (5000).
    WriteManyLinksToManyConditions("more.stgm", 5000);
    g_Stage.SetDefaults();
    EXPECT_EQ(testutil::RunWithAddressLimit(uint64_t(512) << 20, [] {
                  int rc = LoadManyLinksAndCount("many.stgm", K);
                  return rc != 0 ? rc : LoadManyLinksAndCount("more.stgm", 5000);
              }),
              0);
}

TEST_F(PaletteTest, CommonPaletteEntriesLinkingToOneEntryShareItsList) {
    layout::cBytes o;
    o.I32(DATA_VERSION), o.I32(0), o.I32(0);
    o.I32(0);  // no blocks
    o.I32(K);
    for (int i = 0; i < K; ++i) {
        stagebytes::Chara c;
        if (i == 1) c.conds.assign(K, EmptyCondBody());
        if (i >= 2) c.linkKind = 1, c.linkIndex = 1, c.flags[GROUP_CHARA_COND] = 1;
        c.Write(o, DATA_VERSION);
    }
    o.I32(0);  // no items
    WriteBytes("c.cpltm", o.b);
    ASSERT_EQ(LoadCommonPalette("c.cpltm"), 1) << LastRecordError();
    const cVec<cCharaDef>& ch = g_CommonPalette.m_vecChara;
    ASSERT_EQ(ch.Size(), K);
    for (int32_t i = 2; i < K; ++i) {
        ASSERT_EQ(ch[size_t(i)].m_vecCond.Size(), K) << i;
        ASSERT_TRUE(ch[size_t(i)].m_vecCond.SharesWith(ch[1].m_vecCond)) << i;
    }
}

TEST_F(PaletteTest, FlowsAndItemCommandsAreSharedUntilWritten) {
    stagebytes::Stage st;
    // A palette character whose get-item command points past the stage palette's items: the
    // reference repair changes the shared flows once, for every holder.
    flowbytes::cCmdSpec get = flowbytes::CmdOfKind(0, CMD_GET_ITEM);
    get.params = {1, 99};
    flowbytes::cCmdSpec wait = flowbytes::CmdOfKind(0, CMD_WAIT);
    wait.time = 7;
    st.palChara[1].flows = {flowbytes::FlowBody(DATA_VERSION, flowbytes::FlowOf(1, 0, {flowbytes::CmdBody(DATA_VERSION, get)})).b,
                            flowbytes::FlowBody(DATA_VERSION, flowbytes::FlowOf(2, 0, {flowbytes::CmdBody(DATA_VERSION, wait)})).b};
    AddLinkedCharas(st, 50, {GROUP_CHARA_FLOW});
    st.palItem[1].cmds = {flowbytes::CmdBody(DATA_VERSION, flowbytes::CmdOfKind(1, 2)).b};
    for (int i = 0; i < 50; ++i) {
        stagebytes::Item it;
        it.linkKind = 2, it.linkIndex = 1, it.cellX = i;
        it.flags[GROUP_ITEM_CMD] = 1;
        st.item.push_back(it);
    }
    testutil::WriteBytes("s.stgm", st.File(DATA_VERSION));
    ASSERT_EQ(g_Stage.Load("s.stgm"), 1) << LastRecordError();

    const cStage& s = g_Stage;
    const cCharaDef& entry = s.m_vecPalChara[1];
    ASSERT_EQ(entry.m_vecFlow.Size(), 2);
    EXPECT_EQ(entry.m_vecFlow[0].m_vecCmd[0].m_vecParam[1], 1);  // repaired
    for (int32_t i = 1; i <= 50; ++i) {
        ASSERT_TRUE(s.m_vecChara[size_t(i)].m_vecFlow.SharesWith(entry.m_vecFlow)) << i;
        ASSERT_TRUE(s.m_vecItem[size_t(i - 1)].m_vecCmd.SharesWith(s.m_vecPalItem[1].m_vecCmd)) << i;
    }
    nlohmann::ordered_json before = DumpRecord(g_Stage);

    // A write through one holder changes that holder alone.
    g_Stage.m_vecChara[3].m_vecFlow[1].m_vecCmd[0].m_sTime = 99;
    EXPECT_EQ(s.m_vecChara[3].m_vecFlow[1].m_vecCmd[0].m_sTime, 99);
    EXPECT_EQ(s.m_vecChara[4].m_vecFlow[1].m_vecCmd[0].m_sTime, 7);
    EXPECT_EQ(entry.m_vecFlow[1].m_vecCmd[0].m_sTime, 7);
    EXPECT_FALSE(s.m_vecChara[3].m_vecFlow.SharesWith(entry.m_vecFlow));
    g_Stage.m_vecChara[3].m_vecFlow[1].m_vecCmd[0].m_sTime = 7;

    // Written and read again, the stage is the same.
    ASSERT_EQ(g_Stage.Save("again.stgm"), 1);
    ASSERT_EQ(g_Stage.Load("again.stgm"), 1) << LastRecordError();
    EXPECT_EQ(DumpRecord(g_Stage), before);
}

TEST(SharedVecTest, RepairsRunOnceForEveryHolderOfAList) {
    cSharedVec<int32_t> a = cVec<int32_t>{1, 5, 9};
    cSharedVec<int32_t> b = a, c = a;
    int runs = 0;
    auto atMost4 = [&](cVec<int32_t>& v) {
        ++runs;
        for (int32_t& x : v) x = std::min(x, 4);
    };
    b.Apply(ROUTINE_NORMALIZE, 7, atMost4);
    c.Apply(ROUTINE_NORMALIZE, 7, atMost4);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(b.SharesWith(c));
    EXPECT_EQ(a.Get(), (cVec<int32_t>{1, 5, 9}));  // a holder that did not repair keeps its list
    EXPECT_EQ(c.Get(), (cVec<int32_t>{1, 4, 4}));

    c.Apply(ROUTINE_NORMALIZE, 7, atMost4);  // already repaired in this context
    EXPECT_EQ(runs, 1);
    c.Apply(ROUTINE_REFS, 7, atMost4);  // another repair runs
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(b.SharesWith(c));

    b[0] = 0;  // written: b's own copy
    EXPECT_EQ(b.Get(), (cVec<int32_t>{0, 4, 4}));
    EXPECT_EQ(c.Get(), (cVec<int32_t>{1, 4, 4}));
    b.Apply(ROUTINE_NORMALIZE, 7, atMost4);  // a written list is repaired again
    EXPECT_EQ(runs, 3);

    cSharedVec<int32_t> none;
    none.Apply(ROUTINE_NORMALIZE, 7, [](cVec<int32_t>& v) { v.push_back(3); });
    EXPECT_EQ(none.Get(), (cVec<int32_t>{3}));
}

}  // namespace

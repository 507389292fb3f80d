// mksample: the project it writes loads back file by file, through datadump and through the
// program's own loaders; its stages are found the ways the game looks for them and are laid out
// so that they can be played; every file its data names is there; a second run writes the same
// bytes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "core/fileutil.h"
#include "core/format.h"
#include "core/record.h"
#include "datadump_run.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/worldmap.h"
#include "platform/fs.h"
#include "stagedata/dbrefs.h"
#include "stagedata/flow.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "support/testutil.h"

namespace {

namespace fs = std::filesystem;
using datadumprun::DumpRun;
using datadumprun::RunTool;

using datadumprun::SampleProject;

SampleProject* s_project = nullptr;

class Mksample : public testutil::ShellFixture {
protected:
    static void SetUpTestSuite() { s_project = new SampleProject(); }
    static void TearDownTestSuite() {
        delete s_project;
        s_project = nullptr;
    }
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_EQ(s_project->run.rc, 0) << s_project->run.out;
        m_old = platform::CurrentDirectory();
        ASSERT_TRUE(platform::ChangeDirectory(s_project->dir));
        g_nDataVersion = DATA_VERSION;
        g_bStripCR = 1;
        g_bFromEditor = 0;
    }
    void TearDown() override {
        platform::ChangeDirectory(m_old);
        g_Database = cDatabase();
        g_DatabaseSizes = cDatabaseSizes();
        g_SystemData = cSystemData();
        g_WorldMap = cWorldMap();
        g_CommonPalette = cPalette();
        g_Stage.SetDefaults();
        g_StageSnap.SetDefaults();
        g_HeroDef = cCharaDef();
        ShellFixture::TearDown();
    }
    // What start-up loads before any stage, in its order.
    void LoadProject() {
        ASSERT_EQ(g_Database.Load(), 1);
        ASSERT_EQ(LoadSystemData(), 1);
        ASSERT_EQ(g_WorldMap.Load(g_strPath[PATH_WORLD_MAP]), 1);
        ASSERT_EQ(LoadCommonPalette(g_strPath[PATH_COMMON_PALETTE]), 1);
        EXPECT_TRUE(boxes.shown.empty());
    }
    // Loads the project, then each numbered stage in turn into g_Stage, and checks it.
    template <class Check>
    void ForEachStage(Check check) {
        LoadProject();
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(LoadStage(Numbered(n)), 1);
            check(g_Stage);
        }
    }
    // As the world map and the stage-number select load a stage: the newest numbered file.
    int LoadStage(const std::string& name) { return LoadStageFile(name, 1, &g_StageSnap, &g_HeroDef); }
    // The first file of numbered stage n as the stage-number select names it.
    static std::string Numbered(int n) {
        return FormatS("%s%02d-1.%s", g_strPath[PATH_STAGE_SERIES_PREFIX], n, g_strExt[EXT_STAGE]);
    }

    std::string m_old;
};

bool IsDataFile(const std::string& f) { return f.rfind("data/", 0) == 0 || f == "System.ini"; }

TEST_F(Mksample, EveryDataFileLoadsThroughDatadump) {
    std::vector<std::string> data;
    for (const std::string& f : s_project->Files())
        if (IsDataFile(f)) data.push_back(f);
    // System.ini, System.dat, ten tables, the common palette, the world map, two numbered stages
    // and the sign's stage.
    EXPECT_EQ(data.size(), 17u);
    for (const std::string& f : data) {
        DumpRun r = datadumprun::Datadump("--project '" + s_project->dir + "' '" + s_project->dir + "/" + f + "'");
        ASSERT_EQ(r.rc, 0) << f << ": " << r.out;
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << f;
        EXPECT_FALSE(j.empty()) << f;
        if (f == "data/System.dat") {
            EXPECT_EQ(j["m_nStageCount"], 2);
        }
        if (f.find(".stgm_") != std::string::npos) {
            EXPECT_EQ(j["m_vecChara"][0]["m_cFaction"], 0) << f;  // the hero first
            EXPECT_GT(j["m_vecItem"].size(), 1u) << f;
        }
    }
}

TEST_F(Mksample, StagesAreFoundByNumberAndFromTheWorldMap) {
    LoadProject();
    ASSERT_EQ(g_SystemData.m_nStageCount, 2);
    for (int n = 1; n <= g_SystemData.m_nStageCount; ++n) EXPECT_EQ(LoadStage(Numbered(n)), 1) << n;
    // No third stage: the load finds no file and says nothing.
    EXPECT_EQ(LoadStage(Numbered(3)), 0);

    ASSERT_EQ(g_WorldMap.m_vPoint.Size(), 2);
    std::set<std::string> files;
    for (const cMapPoint& p : g_WorldMap.m_vPoint) {
        EXPECT_TRUE(g_WorldMap.IsInside(p.m_nX, p.m_nY));
        ASSERT_EQ(p.m_vStageRef.Size(), 1);
        const cStageRef& ref = p.m_vStageRef.At(0);
        EXPECT_EQ(ref.m_nKind, 0);
        EXPECT_GT(ref.m_nClearFlag, 0);
        EXPECT_EQ(LoadStage(ref.m_strFile), 1) << ref.m_strFile;
        files.insert(ref.m_strFile);
    }
    EXPECT_EQ(files, (std::set<std::string>{Numbered(1), Numbered(2)}));
    // The road from the start reaches both points over passable cells.
    const cWorldMap& wm = g_WorldMap;
    for (int32_t x = wm.m_nStartX; x <= wm.m_vPoint.At(1).m_nX; ++x)
        EXPECT_EQ(wm.m_vTerrain.At(wm.Cell(x, wm.m_nStartY)).m_bBlock, 0) << x;
    EXPECT_TRUE(boxes.shown.empty());
}

// The command of a flow or an item that acts as character command kind k.
const cFlowCmd* FindCmd(const cVec<cFlowCmd>& cmds, int32_t k) {
    for (const cFlowCmd& c : cmds)
        if (CharaKindOf(c.m_cList, c.m_cKind) == k) return &c;
    return nullptr;
}

// Solid cells of a loaded stage, from its placed blocks.
std::set<std::pair<int, int>> SolidCells(const cStage& st) {
    std::set<std::pair<int, int>> solid;
    for (const cPaletteObj& b : st.m_vecBlock)
        if (b.m_cHitMode == 1 && b.m_sGraphicNo != 0) solid.insert({b.m_sCellX, b.m_sCellY});
    return solid;
}

TEST_F(Mksample, PlacedObjectsAndFlowsComeBack) {
    ForEachStage([](const cStage& st) {
        EXPECT_EQ(st.m_vecBackground.At(0).m_bFill, 0);
        EXPECT_TRUE(platform::Exists(st.m_vecBackground.At(0).m_strFile));
        EXPECT_NE(st.m_nBgm, 0);  // inside the music table
        EXPECT_GT(st.m_vecBlock.Size(), 2 * st.m_nMapWidth - 10);

        // The hero: player side, a picture, flows that walk both ways and jump on keys.
        int32_t nHero = st.FindHero();
        ASSERT_EQ(nHero, 0);
        EXPECT_EQ(g_HeroDef.m_cLinkKind, LINK_COMMON);  // the link into the common palette held
        std::set<int32_t> dirs;
        bool bJump = false;
        for (const cFlow& f : g_HeroDef.m_vecFlow) {
            EXPECT_EQ(f.m_vecKeyCond.Size(), 1);
            if (const cFlowCmd* c = FindCmd(f.m_vecCmd, CMD_MOVE_STRAIGHT)) {
                ASSERT_TRUE(c->m_pMove);
                dirs.insert(c->m_pMove->m_cDirChoice);
                EXPECT_GT(c->m_pMove->m_sSpeed, 0);
            }
            if (const cFlowCmd* c = FindCmd(f.m_vecCmd, CMD_JUMP)) {
                bJump = true;
                EXPECT_NE(c->m_sSound, 0);          // the jump sound and animation survived the
                EXPECT_NE(c->m_sAnime, 0);          // table checks
                EXPECT_GT(c->m_vecParam.At(2), 0);  // height in half blocks
            }
        }
        EXPECT_EQ(dirs, (std::set<int32_t>{2, 3}));
        EXPECT_TRUE(bJump);

        // Enemies: computer side, walking left and right in an always-flow.
        int32_t nEnemies = 0;
        for (const cCharaDef& c : st.m_vecChara) {
            if (c.m_cFaction != 1) continue;
            ++nEnemies;
            EXPECT_NE(c.m_sGraphicNo, 0);
            EXPECT_NE(c.m_cLayer, st.m_vecChara.At(nHero).m_cLayer);  // bodies of other groups hit
            ASSERT_FALSE(c.m_vecFlow.empty());
            const cFlow& walk = c.m_vecFlow.At(0);
            EXPECT_EQ(walk.m_cTrigger, TRIG_ALWAYS);
            ASSERT_EQ(walk.m_vecCmd.Size(), 2);
            EXPECT_EQ(walk.m_vecCmd.At(0).m_pMove->m_cDirChoice + walk.m_vecCmd.At(1).m_pMove->m_cDirChoice, 2 + 3);
        }
        EXPECT_GE(nEnemies, 1);

        // Items: coins that add to the score with the coin sound, and a goal that clears.
        int32_t nCoins = 0, nGoals = 0;
        for (const cItemDef& it : st.m_vecItem) {
            if (const cFlowCmd* c = FindCmd(it.m_vecCmd, CMD_STATUS_OP)) {
                ++nCoins;
                EXPECT_EQ(it.m_sSound, 2);
                EXPECT_EQ(c->m_vecParam.At(3), 5);  // system
                EXPECT_EQ(c->m_vecParam.At(4), 3);  // score
                EXPECT_EQ(c->m_vecParam.At(6), 1);  // add
                EXPECT_GT(c->m_vecParam.At(8), 0);
            }
            if (FindCmd(it.m_vecCmd, CMD_STAGE_CLEAR)) ++nGoals;
        }
        EXPECT_GE(nCoins, 1);
        EXPECT_EQ(nGoals, 1);
    });
    // The second stage's big coin comes from its own palette.
    const cItemDef* big = nullptr;
    for (const cItemDef& it : g_Stage.m_vecItem)
        if (it.m_cLinkKind == LINK_STAGE) big = &it;
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(FindCmd(big->m_vecCmd, CMD_STATUS_OP)->m_vecParam.At(8), 500);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Mksample, StagesAreLaidOutToBePlayed) {
    ForEachStage([](const cStage& st) {
        std::set<std::pair<int, int>> solid = SolidCells(st);
        auto onFloor = [&](int x, int y) { return !solid.count({x, y}) && solid.count({x, y + 1}); };
        const cCharaDef& hero = st.m_vecChara.At(st.FindHero());
        EXPECT_TRUE(onFloor(hero.m_sCellX, hero.m_sCellY));

        // A gap: a column of the hero's floor row without any block under it.
        int nFloor = hero.m_sCellY + 1;
        bool bGap = false;
        for (int x = hero.m_sCellX; x < st.m_nMapWidth; ++x) {
            bool bAny = false;
            for (int y = nFloor; y < st.m_nMapHeight; ++y) bAny = bAny || solid.count({x, y});
            bGap = bGap || !bAny;
        }
        EXPECT_TRUE(bGap);

        // Each enemy walks its way and back over floor: speed (tenths of a pixel per frame) x
        // time (tenths of a second, 6 frames each).
        for (const cCharaDef& c : st.m_vecChara) {
            if (c.m_cFaction != 1) continue;
            const cFlowCmd& out = c.m_vecFlow.At(0).m_vecCmd.At(0);
            double px = out.m_pMove->m_sSpeed * 0.1 * out.m_sTime * 6;
            int cells = int(std::ceil(px / 32));
            int dir = out.m_pMove->m_cDirChoice == 2 ? -1 : 1;
            for (int i = 0; i <= cells; ++i) EXPECT_TRUE(onFloor(c.m_sCellX + dir * i, c.m_sCellY)) << c.m_sCellX << "+" << i;
        }
        // Items sit in free cells; the goal stands on floor, ahead of the hero.
        for (const cItemDef& it : st.m_vecItem) {
            EXPECT_FALSE(solid.count({it.m_sCellX, it.m_sCellY}));
            if (FindCmd(it.m_vecCmd, CMD_STAGE_CLEAR)) {
                EXPECT_GT(it.m_sCellX, hero.m_sCellX);
                EXPECT_TRUE(onFloor(it.m_sCellX, it.m_sCellY));
            }
        }
    });
}

// Little-endian readers over a file's bytes.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                              : 0;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0; }
bool Starts(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return at + std::strlen(tag) <= b.size() && std::memcmp(b.data() + at, tag, std::strlen(tag)) == 0;
}

// Whether a media file holds what its extension says, with sizes that fit the file.
bool MediaOk(const std::string& name, const std::vector<uint8_t>& b) {
    std::string ext = fs::path(name).extension().string();
    if (ext == ".bmp") {
        int32_t w = int32_t(U32(b, 18)), h = int32_t(U32(b, 22));
        uint16_t bpp = U16(b, 28);
        uint64_t stride = (uint64_t(w) * bpp / 8 + 3) & ~uint64_t(3);
        return Starts(b, 0, "BM") && U32(b, 2) == b.size() && w > 0 && h != 0 && (bpp == 8 || bpp == 24) &&
               U32(b, 10) + stride * uint64_t(std::abs(h)) <= b.size();
    }
    if (ext == ".wav") {
        if (!Starts(b, 0, "RIFF") || U32(b, 4) != b.size() - 8 || !Starts(b, 8, "WAVE")) return false;
        for (size_t at = 12; at + 8 <= b.size(); at += 8 + U32(b, at + 4))
            if (Starts(b, at, "data")) return at + 8 + U32(b, at + 4) <= b.size() && U32(b, at + 4) > 0;
        return false;
    }
    if (ext == ".mid") return Starts(b, 0, "MThd") && b.size() > 22 && b[7] == 6 && Starts(b, 14, "MTrk");
    if (ext == ".ogg") return Starts(b, 0, "OggS") && Starts(b, 29, "vorbis");
    if (name.rfind("bmp/hbt/", 0) == 0) return b.size() == 65536;  // a blend table of the 8-bit display
    return false;
}

TEST_F(Mksample, EveryFileTheDataNamesIsThere) {
    LoadProject();
    std::vector<std::string> named = {
        "bmp\\plt\\Palette.bmp", "bmp\\Debug.bmp", "bmp\\Symbol.bmp", "bmp\\Loading.bmp",  // start-up
        g_WorldMap.m_strPicture,
    };
    for (const std::string& s : g_SystemData.m_vSeFile) named.push_back(s);
    // The 8-bit display's blend table of each colour setting of the options.
    for (int v = 0; v < 24; ++v) named.push_back((v < 10 ? "bmp\\hbt\\hbt0" : "bmp\\hbt\\hbt") + std::to_string(v) + ".dat");
    const cDatabase& db = g_Database;
    for (const auto& e : db.m_vBmpCharaExc) named.push_back(e.m_strFile);
    for (const auto& e : db.m_vSwordType) named.insert(named.end(), {e.m_strFileL, e.m_strFileR});
    for (const auto& e : db.m_vEffect) named.push_back(e.m_strFile);
    for (const auto& e : db.m_vPicture) named.push_back(e.m_strFile);
    for (const auto& e : db.m_vSound) named.push_back(e.m_strFile);
    for (const auto& e : db.m_vBgm) named.push_back(e.m_strFile);
    int32_t nChecked = 0;
    for (const std::string& f : named) {
        if (f.empty()) continue;  // entries 0 and the defaults name nothing
        EXPECT_TRUE(platform::Exists(f)) << f;
        ++nChecked;
    }
    EXPECT_GT(nChecked, 30);

    // Every picture, sound and tune written is a well-formed file of its kind.
    for (const std::string& f : s_project->Files()) {
        if (!IsDataFile(f)) {
            EXPECT_TRUE(MediaOk(f, testutil::ReadBytes(f))) << f;
        }
    }

    // System.ini reads to its end and starts without the renderer question.
    cSystemIni ini;
    ASSERT_EQ(ReadSystemIni("System.ini", ini, g_SystemData.m_vIniKey), 1);
    EXPECT_LT(ini.m_nDirect3D, 2);
}

TEST_F(Mksample, SummaryListsWhatTheLoadersRead) {
    DumpRun r = RunTool("mksample", "--summary '" + s_project->dir + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* s : {"Stage 1 ", "Stage 2 ", "World map ", "Common palette: "}) EXPECT_NE(r.out.find(s), std::string::npos) << s;
    EXPECT_EQ(r.out.find("cannot"), std::string::npos) << r.out;

    // A folder without a project: every part is reported missing, and the summary fails.
    r = RunTool("mksample", "--summary '" + s_project->root + "'");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("No numbered stage"), std::string::npos) << r.out;
}

TEST(MksampleArgs, UsageErrorsNameTheArgument) {
    datadumprun::ExpectCases("mksample", {
        {"", 2, "mksample: no DIR given\nusage: mksample DIR"},
        {"--summary", 2, "mksample: no DIR given"},
        {"-x", 2, "mksample: unknown option -x"},
        {"a b", 2, "mksample: unexpected argument b"},
    });
}

TEST_F(Mksample, WritesTheSameBytesAgain) {
    SampleProject again;
    ASSERT_EQ(again.run.rc, 0) << again.run.out;
    std::vector<std::string> files = s_project->Files();
    ASSERT_EQ(again.Files(), files);
    for (const std::string& f : files)
        EXPECT_EQ(testutil::ReadBytes(again.dir + "/" + f), testutil::ReadBytes(s_project->dir + "/" + f)) << f;
}

}  // namespace

// stageplay on data outside the records' ranges: a hero of group 50 plays as one of the last
// group, and a run that stops on the fatal path names its reason.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/record.h"
#include "datadump_run.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "platform/fs.h"
#include "stagedata/deflist.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

// Runs f in the project's folder with the database and the common palette loaded as the player
// loads them; false when they cannot be read or f fails.
template <class F>
bool InProject(const std::string& dir, F f) {
    const std::string back = platform::CurrentDirectory();
    if (!platform::ChangeDirectory(dir)) return false;
    g_nDataVersion = DATA_VERSION;
    const bool ok = g_Database.Load() && LoadCommonPalette(g_strPath[PATH_COMMON_PALETTE]) && f();
    platform::ChangeDirectory(back);
    return ok;
}

// The sample's first stage saved as data/stgm/NAME with its hero in group nGroup; the hero is cut
// from its palette entry, so that its own group holds.
bool WriteHeroGroupStage(const std::string& dir, const std::string& name, uint8_t nGroup) {
    return InProject(dir, [&] {
        auto st = std::make_unique<cStage>();
        if (!st->Load("data\\stgm\\c01-1.stgm_997")) return false;
        const int32_t nHero = st->FindHero();
        if (nHero < 0) return false;
        cCharaDef& hero = st->m_vecChara[size_t(nHero)];
        hero.m_cLinkKind = LINK_NONE;
        hero.m_cLayer = nGroup;
        return st->Save("data\\stgm\\" + name) != 0;
    });
}

std::string Play(const std::string& dir, const std::string& args) { return "--project '" + dir + "' " + args; }

// The group indexes the stage's eight group lists: 50 is taken as 7, as for the other
// characters, where it used to stop set-up on the checked list with an empty reason.
TEST(StageplayFatal, AHeroOfGroup50PlaysAsOneOfGroup7) {
    const datadumprun::SampleProject& p = datadumprun::SharedSampleProject();
    ASSERT_EQ(p.run.rc, 0) << p.run.out;
    ASSERT_TRUE(WriteHeroGroupStage(p.dir, "g50.stgm_997", 50));
    ASSERT_TRUE(WriteHeroGroupStage(p.dir, "g7.stgm_997", 7));
    const std::string keys = std::string(" --input '") + PLAYER_REPLAYS_DIR + "/c01-clear.txt'";
    const DumpRun g50 = RunTool("stageplay", Play(p.dir, "data/stgm/g50.stgm_997" + keys));
    const DumpRun g7 = RunTool("stageplay", Play(p.dir, "data/stgm/g7.stgm_997" + keys));
    EXPECT_EQ(g50.rc, 0) << LastLine(g50.out);
    EXPECT_EQ(LastLine(g50.out).rfind("outcome=", 0), 0u) << LastLine(g50.out);
    EXPECT_TRUE(g50.out == g7.out) << LastLine(g50.out) << "\n" << LastLine(g7.out);
}

// An animation set with only its first animation: the hero, facing the other way, asks the
// checked list for its third on the first frame. That path shows no box; stageplay prints the
// line the logs get, headless and in the window alike.
TEST(StageplayFatal, TheFatalPathNamesItsReason) {
    datadumprun::SampleProject p;
    ASSERT_EQ(p.run.rc, 0) << p.run.out;
    ASSERT_TRUE(InProject(p.dir, [] {
        g_Database.m_vAnimeSet.At(0).m_vAnim.resize(1);
        return SaveTableFile(g_Database.m_vAnimeSet, g_strPath[PATH_DB_ANIME_SET]) != 0;
    }));
    for (const char* mode : {"", " --window"}) {
        const DumpRun r = RunTool("stageplay", Play(p.dir, std::string("data/stgm/c01-1.stgm_997 --frames 30") + mode));
        EXPECT_EQ(r.rc, 1) << mode;
        EXPECT_NE(r.out.find("stageplay: err V[2] ( 1 , "), std::string::npos) << mode << "\n" << r.out;
    }
}

}  // namespace

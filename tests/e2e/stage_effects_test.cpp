// Every screen effect and every character effect played by a stage's flow through stageplay: the
// sample project with effect tables of every kind at their editor defaults and a stage whose hero
// runs them one after the other. Two runs print the same lines and dump the same frames, and the
// frames show the effects.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/record.h"
#include "gamedata/database.h"
#include "gamedata/effect_params.h"
#include "gamedata/paths.h"
#include "platform/fs.h"
#include "stagedata/charadef.h"
#include "stagedata/dbrefs.h"
#include "stagedata/flow.h"
#include "stagedata/flowcmd.h"
#include "stagedata/stage.h"
#include "support/testutil.h"
#include "tools/datadump_run.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::RunTool;

constexpr int32_t RUN_TENTHS = 5;   // each effect's running time
constexpr int16_t WAIT_TENTHS = 6;  // the flow's wait before the next effect
constexpr int32_t FRAMES_PER_EFFECT = WAIT_TENTHS * 6;
constexpr int32_t EFFECTS = (SCR_EFFECT_KINDS - 1) + (CHARA_EFFECT_KINDS - 1);
constexpr int32_t FIRST_PLAY_FRAME = 94;  // after the sample stage's banners
constexpr int32_t DUMP_AT = 10;            // frames into each effect
const char SAMPLE_STAGE[] = "data/stgm/c01-1.stgm_997";
const char EFFECTS_STAGE[] = "data/stgm/effects.stgm_997";

// Entry k of kind k for kinds 1 to n - 1, each parameter at the editor's default, running
// RUN_TENTHS.
template <class Data, class Desc>
cVec<Data> EveryKind(int32_t nKinds, Desc desc) {
    cVec<Data> table;
    table.resize(size_t(nKinds));
    for (int32_t k = 0; k < nKinds; ++k) {
        Data& d = table[size_t(k)];
        d.m_nKind = k;
        for (int32_t n = 0; n < EFFECT_PARAMS; ++n) d.m_nParam[n] = desc(k, n).m_sDefault;
        d.m_nParam[0] = RUN_TENTHS;
    }
    return table;
}

cFlowCmd Command(uint8_t cKind, int32_t nParam0) {
    cFlowCmd c;
    c.m_cKind = cKind;
    c.Normalize();
    if (c.m_vecParam.Size() > 0) c.m_vecParam.At(0) = nParam0;
    return c;
}

cFlowCmd Wait(int16_t nTenths) {
    cFlowCmd c = Command(CMD_WAIT, 0);
    c.m_sTime = nTenths;
    return c;
}

// In the sample project: the effect tables and a copy of the first stage with its hero alone,
// running every screen effect and then every character effect, each for WAIT_TENTHS.
void WriteEffectsProject() {
    cDatabase db;
    ASSERT_EQ(db.Load(), 1);
    db.m_vCharaEffect = EveryKind<cCharaEffectData>(CHARA_EFFECT_KINDS, CharaEffectParamDesc);
    db.m_vScrEffect = EveryKind<cScrEffectData>(SCR_EFFECT_KINDS, ScrEffectParamDesc);
    ASSERT_EQ(SaveTableFile(db.m_vCharaEffect, g_strPath[PATH_DB_ANIME_SET + 10]), 1);
    ASSERT_EQ(SaveTableFile(db.m_vScrEffect, g_strPath[PATH_DB_ANIME_SET + 12]), 1);
    UpdateDatabaseSizes(db);  // the stage keeps references inside the tables

    cStage& st = g_Stage;
    ASSERT_EQ(st.Load(SAMPLE_STAGE), 1);
    cVec<cCharaDef> hero;
    for (const cCharaDef& c : st.m_vecChara)
        if (c.m_cFaction == 0) hero.push_back(c);
    ASSERT_EQ(hero.Size(), 1);
    cFlow f = cCharaDef::BlankFlow();
    f.m_cTrigger = TRIG_ALWAYS;
    for (int32_t k = 1; k < SCR_EFFECT_KINDS; ++k) {
        f.m_vecCmd.push_back(Command(CMD_RUN_SCREEN_EFFECT, k));
        f.m_vecCmd.push_back(Wait(WAIT_TENTHS));
    }
    for (int32_t k = 1; k < CHARA_EFFECT_KINDS; ++k) {
        f.m_vecCmd.push_back(Command(CMD_RUN_CHARA_EFFECT, k));
        f.m_vecCmd.push_back(Wait(WAIT_TENTHS));
    }
    hero[0].m_vecFlow.push_back(f);
    st.m_vecChara = hero;
    ASSERT_EQ(st.Save(EFFECTS_STAGE), 1);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StageEffects : public testutil::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_EQ(project.run.rc, 0) << project.run.out;
        old = platform::CurrentDirectory();
        ASSERT_TRUE(platform::ChangeDirectory(project.dir));
        g_nDataVersion = DATA_VERSION;
    }
    void TearDown() override {
        platform::ChangeDirectory(old);
        g_Database = cDatabase();
        g_DatabaseSizes = cDatabaseSizes();
        g_Stage.SetDefaults();
        ShellFixture::TearDown();
    }
    datadumprun::SampleProject project;
    std::string old;
};

TEST_F(StageEffects, EveryEffectPlaysTheSameOnEveryRunAndShows) {
    WriteEffectsProject();
    if (HasFatalFailure()) return;
    // A frame of each effect while it runs.
    std::vector<int32_t> frames;
    const int32_t nFrames = FIRST_PLAY_FRAME + FRAMES_PER_EFFECT * EFFECTS;
    for (int32_t e = 0; e < EFFECTS; ++e) frames.push_back(FIRST_PLAY_FRAME + FRAMES_PER_EFFECT * e + DUMP_AT);
    auto run = [&](const std::string& tag) {
        std::string args = FormatS("--project '%s' %s --frames %d", project.dir.c_str(), EFFECTS_STAGE, nFrames);
        for (int32_t f : frames) args += FormatS(" --dump-frame '%d:%s/%s-%d.ppm'", f, project.root.c_str(), tag.c_str(), f);
        return RunTool("stageplay", args);
    };
    const DumpRun a = run("a"), b = run("b");
    ASSERT_EQ(a.rc, 0) << a.out.substr(0, 400) << a.out.substr(a.out.size() > 400 ? a.out.size() - 400 : 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find(FormatS("outcome=QUIT frame=%d ", nFrames)), std::string::npos) << a.out.substr(a.out.size() - 200);

    // The status bar (the top 20 rows) stays as it is; below it each screen effect shows its
    // own picture.
    const size_t nHeader = std::string("P6\n640 480\n255\n").size(), nBar = size_t(640 * 20 * 3);
    std::string bar;
    std::set<std::string> pictures;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int32_t f = frames[i];
        const std::string pa = ReadAll(FormatS("%s/a-%d.ppm", project.root.c_str(), f));
        ASSERT_EQ(pa.size(), nHeader + size_t(640 * 480 * 3)) << f;
        EXPECT_EQ(pa.rfind("P6\n640 480\n255\n", 0), 0u) << f;
        EXPECT_EQ(pa, ReadAll(FormatS("%s/b-%d.ppm", project.root.c_str(), f))) << f;
        if (bar.empty()) bar = pa.substr(nHeader, nBar);
        EXPECT_EQ(pa.substr(nHeader, nBar), bar) << "the status bar untransformed in frame " << f;
        if (i + 1 < size_t(SCR_EFFECT_KINDS)) pictures.insert(pa.substr(nHeader + nBar));
    }
    EXPECT_EQ(pictures.size(), size_t(SCR_EFFECT_KINDS - 1));
}

}  // namespace

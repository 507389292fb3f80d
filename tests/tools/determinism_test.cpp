// worldsim plays a stage the same way however the C library hands out memory: characters are
// defeated, vanish and end their lifetimes while sword swings and piercing shots that hit them
// live on, and summons take their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datadump_run.h"
#include "floor_stage.h"
#include "mksample/records.h"
#include "stagedata/charadef.h"
#include "stagedata/edmove.h"
#include "stagedata/edshot.h"
#include "stagedata/flow.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "support/testutil.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::RunTool;

// A small generator of numbers that gives the same sequence everywhere.
class cDice {
public:
    explicit cDice(uint64_t nSeed) : m_n(nSeed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        m_n ^= m_n << 13;
        m_n ^= m_n >> 7;
        m_n ^= m_n << 17;
        return uint32_t(m_n >> 16);
    }
    int32_t In(int32_t lo, int32_t hi) { return lo + int32_t(Next() % uint32_t(hi - lo + 1)); }
    bool Chance(int32_t nPercent) { return In(0, 99) < nPercent; }

private:
    uint64_t m_n;
};

cFlowCmd Cmd(uint8_t kind, std::initializer_list<std::pair<int, int32_t>> params = {}, int16_t sTenths = 1) {
    cFlowCmd c = mksample::Command(0, kind, params);
    c.m_sTime = sTenths;
    return c;
}

cFlowCmd Wait(int16_t sTenths) { return Cmd(CMD_WAIT, {}, sTenths); }

// A walk in direction 2 (left) or 3 (right).
cFlowCmd Walk(uint8_t cDir, int16_t sSpeed, int16_t sTenths) {
    cFlowCmd c = Cmd(CMD_MOVE_STRAIGHT, {}, sTenths);
    c.m_pMove.CreateDefault();
    c.m_pMove->m_cDirChoice = cDir;
    c.m_pMove->m_sSpeed = sSpeed;
    return c;
}

// Shots of power 1 that pierce every character, fired ahead in a row of nCount (or a ring of
// them), flying at sSpeed tenths of a pixel a frame for sLife tenths of a second.
cFlowCmd PiercingShot(uint8_t nCount, bool bRing, int16_t sSpeed, int16_t sLife, uint8_t cScale) {
    cFlowCmd c = Cmd(CMD_SHOT);
    c.m_pShot.CreateDefault();
    cEdShot& s = *c.m_pShot;
    s.m_cCount = nCount;
    s.m_cPattern = bRing ? 4 : 0;
    s.m_sSpeed = sSpeed;
    s.m_bLife = 1;
    s.m_sLife = sLife;
    s.m_bPassBlocks = 1;
    s.m_cHitFlag1 = s.m_cHitFlag2 = 1;
    s.m_nPower = 1;
    s.m_cScale = cScale;
    return c;
}

// One swing of the sample's sword, cScale times its size, of power 1.
cFlowCmd Sword(uint8_t cScale) {
    cFlowCmd c = Cmd(CMD_SWORD);
    c.m_pShot.CreateDefault();
    c.m_pShot->m_cCourse = 0;
    c.m_pShot->m_cScale = cScale;
    c.m_pShot->m_nPower = 1;
    return c;
}

// Stage palette character sEntry, sOffsetX pixels ahead, living sLife tenths of a second (0 for
// ever).
cFlowCmd Summon(int16_t sEntry, int16_t sOffsetX, int16_t sLife) {
    cFlowCmd c = Cmd(CMD_SUMMON_CHARA);
    c.m_pShot.CreateDefault();
    cEdShot& s = *c.m_pShot;
    s.m_cCount = 1;
    s.m_cSummonPalette = 1;
    s.m_sSummon = sEntry;
    s.m_sOffsetX = int16_t(-sOffsetX);  // mirrored for a summoner facing right
    s.m_bDistance = sLife > 0 ? 1 : 0;
    s.m_sDistance = sLife;
    return c;
}

// Every character of a group vanishes (those off the screen too).
cFlowCmd VanishGroup(int32_t nGroup) { return Cmd(CMD_VANISH, {{0, 0}, {1, nGroup}, {2, 1}}); }

// The character's own HP become 0.
cFlowCmd DefeatSelf() { return Cmd(CMD_STATUS_OP, {{3, 0}, {4, 1}, {6, 0}, {8, 0}}); }

cFlow FlowOf(uint8_t cTrigger, std::vector<cFlowCmd> cmds) {
    cFlow f = cCharaDef::BlankFlow();
    f.m_cTrigger = cTrigger;
    f.m_vecCmd.assign(cmds.begin(), cmds.end());
    return f;
}

cCharaDef Fighter(uint8_t cGroup, int16_t sCellX, int32_t nHp, int32_t nAttack, uint8_t cDir) {
    cCharaDef c = Placed(1, cGroup, sCellX);
    c.m_nMaxHp = nHp;
    c.m_nAttack = nAttack;
    c.m_cDir = cDir;
    return c;
}

// A stage of fighters in four groups made from a seed: at least one shooter of piercing shots,
// one swordsman and one summoner, and more of these or characters that make a group vanish. The
// summoned ones (of the stage palette) walk, turn back when a shot hits them, end their lives or
// defeat themselves, fire rings of piercing shots, and summon others when defeated.
cStage BattleStage(uint64_t nSeed) {
    cDice d(nSeed);
    cStage st;
    LayFloorStage(st);  // stage palette entry 0 is the blank one
    cCharaDef hero = Placed(0, 0, 0);
    hero.m_nMaxHp = 9999;
    hero.m_cInvincible = 2;
    st.m_vecChara.push_back(hero);
    const int32_t nEntries = 3;
    for (int32_t k = 1; k <= nEntries; ++k) {
        const uint8_t cDir = uint8_t(d.In(0, 1));
        cCharaDef c = Fighter(uint8_t(d.In(1, 4)), 0, d.In(1, 3), d.Chance(50) ? 1 : 0, cDir);
        std::vector<cFlowCmd> steps;
        if (d.Chance(50)) steps.push_back(Walk(uint8_t(2 + cDir), int16_t(d.In(5, 30)), int16_t(d.In(2, 10))));
        if (d.Chance(40)) {
            steps.push_back(Wait(int16_t(d.In(2, 12))));
            steps.push_back(DefeatSelf());
        }
        if (d.Chance(30)) steps.push_back(PiercingShot(1, true, int16_t(d.In(0, 20)), int16_t(d.In(3, 20)), 1));
        steps.push_back(Wait(int16_t(d.In(1, 5))));
        c.m_vecFlow = {FlowOf(TRIG_ALWAYS, steps), FlowOf(TRIG_HIT_SHOT, {Walk(uint8_t(3 - cDir), 20, 3)})};
        if (d.Chance(60))
            c.m_vecFlow.push_back(FlowOf(
                TRIG_DEATH, {Summon(int16_t(d.In(1, nEntries)), int16_t(d.In(0, 64)), int16_t(d.In(2, 20)))}));
        st.m_vecPalChara.push_back(c);
    }
    const int32_t nFighters = d.In(4, 7);
    for (int32_t i = 0; i < nFighters; ++i) {
        cCharaDef c = Fighter(uint8_t(d.In(1, 4)), int16_t(d.In(3, 19)), 50, d.Chance(30) ? 1 : 0, uint8_t(d.In(0, 1)));
        std::vector<cFlowCmd> steps;
        switch (i < 3 ? i : d.In(0, 3)) {
        case 0:
            steps = {PiercingShot(uint8_t(d.In(1, 3)), d.Chance(30), int16_t(d.In(0, 30)), int16_t(d.In(5, 40)),
                                  uint8_t(d.In(1, 3)))};
            break;
        case 1: steps = {Sword(uint8_t(d.In(1, 3)))}; break;
        case 2:
            steps = {Summon(int16_t(d.In(1, nEntries)), int16_t(d.In(0, 96)), int16_t(d.Chance(70) ? d.In(2, 30) : 0))};
            break;
        default: steps = {Wait(int16_t(d.In(5, 30))), VanishGroup(d.In(1, 4))}; break;
        }
        steps.push_back(Wait(int16_t(d.In(1, 10))));
        c.m_vecFlow = {FlowOf(TRIG_ALWAYS, steps)};
        st.m_vecChara.push_back(c);
    }
    return st;
}

// Saves the stage as the stage in play (saving checks palette references against its palettes).
bool SaveStage(const cStage& st, const std::string& path) {
    g_Stage = st;
    const bool bSaved = g_Stage.Save(path) == 1;
    g_Stage.SetDefaults();
    SyncPaletteSizes();
    return bSaved;
}

// How the runs of a stage hand out memory: the environment put before worldsim's command.
struct Allocation {
    const char* name;
    std::string env;
};

// The line without its world digest.
std::string Shown(const std::string& line) {
    const size_t at = line.find(" hash="), end = line.find(' ', at + 1);
    return at == std::string::npos ? line : line.substr(0, at) + (end == std::string::npos ? "" : line.substr(end));
}

// Where a run's output differs from another's: how many lines differ, the first of them in both,
// and the first that differs in more than the world digest; empty when they are the same.
std::string Difference(const std::string& first, const std::string& other) {
    std::vector<std::string> a, b;
    for (auto [text, lines] : {std::pair{&first, &a}, std::pair{&other, &b}}) {
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) lines->push_back(line);
    }
    const size_t n = std::max(a.size(), b.size());
    auto at = [](const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : "(none)"; };
    size_t nDiffer = 0, nFirst = n, nShown = n;
    for (size_t i = 0; i < n; ++i) {
        if (at(a, i) == at(b, i)) continue;
        ++nDiffer;
        nFirst = std::min(nFirst, i);
        if (nShown == n && Shown(at(a, i)) != Shown(at(b, i))) nShown = i;
    }
    if (!nDiffer) return "";
    std::string text = std::to_string(nDiffer) + " of " + std::to_string(n) + " lines differ, from\n  " + at(a, nFirst) +
                       "\n  " + at(b, nFirst);
    if (nShown < n) text += "\nbeyond the digest from\n  " + at(a, nShown) + "\n  " + at(b, nShown);
    return text;
}

// Stages that played another game with freed memory reused than without while a shot's hit list
// named characters by address (94 of the generator's first 1000 did): these three did so with
// every way of reuse tried, on project paths of several lengths and after memory of 20 patterns
// had been taken before the start.
constexpr uint64_t BATTLE_SEEDS[] = {563, 652, 320};

// Each stage is played by worldsim as the allocator comes, and again with freed memory handed
// out in other ways: in the plain build without the C library's per-thread cache of small
// blocks, and never again (a preloaded free that keeps every block); under AddressSanitizer with
// freed memory held back (its quarantine) and reused at once. Every frame line is the same.
TEST(Determinism, WorldsimFramesAreTheSameHoweverMemoryIsReused) {
    datadumprun::SampleProject p;
    ASSERT_EQ(p.run.rc, 0) << p.run.out;
    std::vector<Allocation> ways;
    if (testutil::UnderAddressSanitizer()) {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(inherited ? inherited : "") + (inherited && *inherited ? ":" : "");
        ways = {{"held back", "ASAN_OPTIONS='" + options + "quarantine_size_mb=256' "},
                {"reused at once", "ASAN_OPTIONS='" + options + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0' "}};
    } else {
        const char* tools = std::getenv("PLAYER_TOOLS_DIR");
        const std::string keep = std::string(tools ? tools : "tools") + "/../tests/libkeepfreed.so";
        ASSERT_TRUE(std::filesystem::exists(keep)) << keep;
        ways = {{"as it comes", ""},
                {"no per-thread cache", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0 "},
                {"never reused", "LD_PRELOAD='" + keep + "' "}};
    }
    for (uint64_t nSeed : BATTLE_SEEDS) {
        const std::string stage = "battle" + std::to_string(nSeed) + ".stgm";
        ASSERT_TRUE(SaveStage(BattleStage(nSeed), p.dir + "/" + stage));
        const std::string args = "--project '" + p.dir + "' " + stage + " --frames 600";
        std::vector<DumpRun> runs;
        for (const Allocation& way : ways) {
            runs.push_back(RunTool("worldsim", args, way.env));
            ASSERT_EQ(runs.back().rc, 0) << stage << ", " << way.name << "\n" << runs.back().out;
        }
        EXPECT_NE(runs[0].out.find("frame=600 "), std::string::npos) << stage << "\n" << runs[0].out;
        for (size_t i = 1; i < runs.size(); ++i) {
            const std::string difference = Difference(runs[0].out, runs[i].out);
            EXPECT_TRUE(difference.empty())
                << stage << ", memory " << ways[0].name << " against " << ways[i].name << ": " << difference;
        }
    }
}

}  // namespace

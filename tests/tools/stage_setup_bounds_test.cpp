// Stage data that never let the set-up or play go on: loop commands that copy one another (in a
// character's flow, in a placed item's list and in a stage-palette item's list taken in play), and
// before-start flows that each start every other one. Each stage is played by the player on a copy
// of the sample; it finishes, and its report log names the stage file, the character or item and
// the flow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "datadump_run.h"
#include "floor_stage.h"
#include "stagedata/charadef.h"
#include "stagedata/flow.h"
#include "stagedata/flowcmd.h"
#include "stagedata/itemdef.h"
#include "stagedata/stage.h"
#include "support/testutil.h"

namespace {

cFlowCmd BoundsCmd(uint8_t cList, uint8_t cKind, std::initializer_list<int32_t> params, bool bWithNext = false) {
    cFlowCmd c;
    c.m_cList = cList;
    c.m_cKind = cKind;
    c.m_vecParam.assign(params.begin(), params.end());
    c.m_bRunWithNext = bWithNext ? 1 : 0;
    return c;
}
cFlowCmd CharaLoop(int32_t R, int32_t N) { return BoundsCmd(0, CMD_LOOP, {R, N}); }
cFlowCmd ItemLoop(int32_t R, int32_t N) { return BoundsCmd(1, CMD_LOOP - ITEM_CMD_KIND_OFFSET, {R, N}); }
cFlowCmd WaitTenths(int16_t nTenths) {
    cFlowCmd c = BoundsCmd(0, CMD_WAIT, {});
    c.m_sTime = nTenths;
    return c;
}

cFlow FlowOn(uint8_t cTrigger, std::vector<cFlowCmd> cmds) {
    cFlow f = cCharaDef::BlankFlow();
    f.m_cTrigger = cTrigger;
    f.m_vecCmd.assign(cmds.begin(), cmds.end());
    return f;
}

cCharaDef CharaAt(const char* pszName, uint8_t cFaction, int16_t x, std::vector<cFlow> flows) {
    cCharaDef c = Placed(cFaction, 1, x);
    c.m_strName = pszName;
    c.m_vecFlow = flows;
    return c;
}

cItemDef ItemNamed(const char* pszName, int16_t x, std::vector<cFlowCmd> cmds) {
    cItemDef d;
    d.m_strName = pszName;
    d.m_sGraphicNo = 1;
    d.m_sCellX = x;
    d.m_sCellY = 3;
    d.m_vecCmd.Mut().assign(cmds.begin(), cmds.end());
    return d;
}

// The floor stage with the hero "Hero" and its flows; more characters and items are added.
cStage FloorStage(std::vector<cFlow> heroFlows) {
    cStage st;
    LayFloorStage(st);
    st.m_vecChara.push_back(CharaAt("Hero", 0, 2, heroFlows));
    return st;
}

struct BoundsCase {
    const char* file;  // in data\stgm
    cStage stage;
    std::vector<std::string> lines;  // each once in the report log, in this order
};

std::vector<BoundsCase> Cases() {
    const std::string loops = ": loops that do not end within 65536 commands; the loop commands left are removed";
    std::vector<BoundsCase> v;
    // Three commands: the first loop copies the second over the place it leaves.
    v.push_back({"copies.stgm_997",
                 FloorStage({FlowOn(TRIG_ALWAYS, {CharaLoop(2, 1), CharaLoop(2, 1), WaitTenths(1)})}),
                 {"data\\stgm\\copies.stgm_997 : chara \"Hero\" flow 1 of 1" + loops}});
    // A loop of 3 x 3 before four more: the list grows without end. The walker's second flow.
    cStage grows = FloorStage({FlowOn(TRIG_ALWAYS, {WaitTenths(1)})});
    grows.m_vecChara.push_back(CharaAt("Walker", 1, 8,
                                       {FlowOn(TRIG_ALWAYS, {WaitTenths(1)}),
                                        FlowOn(TRIG_ALWAYS, {CharaLoop(3, 3), CharaLoop(3, 3), CharaLoop(3, 3),
                                                             CharaLoop(3, 3), CharaLoop(3, 3), WaitTenths(1)})}));
    v.push_back({"grows.stgm_997", grows, {"data\\stgm\\grows.stgm_997 : chara \"Walker\" flow 2 of 2" + loops}});
    // Item lists: a placed item at the set-up, and a stage-palette item that the hero's flow takes
    // in play (once: the flow waits after it). Entry 0 of a palette is the blank one.
    cStage placed = FloorStage({FlowOn(TRIG_ALWAYS, {WaitTenths(1)})});
    placed.m_vecItem.push_back(ItemNamed("Placed", 12, {ItemLoop(2, 1), ItemLoop(2, 1)}));
    v.push_back({"placed.stgm_997", placed, {"data\\stgm\\placed.stgm_997 : item \"Placed\"" + loops}});
    cStage taken = FloorStage({FlowOn(TRIG_ALWAYS, {BoundsCmd(0, CMD_GET_ITEM, {1, 1}), WaitTenths(100)})});
    taken.m_vecPalItem.push_back(ItemNamed("Taken", 0, {ItemLoop(3, 1), ItemLoop(3, 1)}));
    v.push_back({"taken.stgm_997", taken, {"data\\stgm\\taken.stgm_997 : item \"Taken\"" + loops}});
    // Fourteen before-start flows, each starting every flow but itself.
    std::vector<cFlow> nest;
    for (int32_t i = 0; i < 14; ++i)
        nest.push_back(FlowOn(TRIG_BEFORE_STAGE_START, {BoundsCmd(0, CMD_FLOW_OP, {0, 1, 0, 0, 0}, true)}));
    v.push_back({"nest.stgm_997", FloorStage(nest),
                 {"data\\stgm\\nest.stgm_997 : chara \"Hero\" flow 1 of 14: before-start flows that start one another "
                  "more than 10000 times; the starts past that are skipped"}});
    return v;
}

TEST(StageSetupBounds, EndlessLoopsAndNestedStartsPlayOnAndAreReported) {
    datadumprun::SampleProject p;
    ASSERT_EQ(p.run.rc, 0) << p.run.out;
    const char* tools = std::getenv("PLAYER_TOOLS_DIR");
    const std::string player = std::string(tools ? tools : "tools") + "/../src/app/player";
    for (BoundsCase& c : Cases()) {
        SCOPED_TRACE(c.file);
        // Saved as the stage being played: writing checks palette references against its palettes.
        g_Stage = c.stage;
        ASSERT_EQ(g_Stage.Save(p.Native(std::string("data\\stgm\\") + c.file)), 1);
        g_Stage.SetDefaults();
        // The time limit only keeps a stage that hangs from holding the test for ever.
        const testutil::CommandResult r = testutil::RunCommand(
            testutil::HangGuard(120) + player + " --project '" + p.dir + "' --test-play 'data\\stgm\\" + c.file +
            "' --seed 1 --fast --frames 120 --summary 2>/dev/null");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(std::string("stage data\\stgm\\") + c.file + ": QUIT"), std::string::npos) << r.out;
        const std::string text = testutil::ReadText(p.dir + "/Report_Game.txt");
        std::istringstream log(text);
        std::vector<std::string> found;
        for (std::string line; std::getline(log, line);)
            if (line.find("data\\stgm\\") == 0) found.push_back(line);
        EXPECT_EQ(found, c.lines) << text;
    }
}

}  // namespace

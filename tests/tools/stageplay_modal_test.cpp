// stageplay over the modal phases: the sample's hero, given one more flow, asks a question with
// two choices, waits, shows a picture and runs an effect, then adds the chosen value to the
// score. Button 1 closes the message and the picture; the score shows what the flow saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "core/record.h"
#include "datadump_run.h"
#include "flow/status.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "mksample/records.h"
#include "platform/fs.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palette.h"
#include "support/message_settings.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

// Picture and effect command settings.
enum : int { PIC_SCALE = 7, PIC_WAIT = 10, FX_MODE = 1, FX_SCALE = 7, FX_WAIT = 8 };

// Button 2 starts the talk once per press.
cFlow TalkFlow() {
    using namespace mksample;
    cFlowCmd msg = Command(0, CMD_MESSAGE, {{MSG_X, 200}, {MSG_Y, 120}, {MSG_UNTIL, 0}, {MSG_MODAL, 1},
                                            {MSG_WINDOW, 1}, {MSG_CHOICES, 1}, {MSG_TO_VAR_A, 1}});
    msg.m_strText = "どちらにする？\n#R100 はい\n#R300 いいえ";
    const cFlowCmd wait = Command(0, CMD_GAME_WAIT, {{0, 5}});  // half a second
    const cFlowCmd picture = Command(0, CMD_SHOW_PICTURE, {{0, 1}, {PIC_SCALE, 100}, {PIC_WAIT, 1}});
    const cFlowCmd effect = Command(0, CMD_RUN_EFFECT, {{0, 1}, {FX_MODE, 1}, {FX_SCALE, 100}, {FX_WAIT, 1}});
    const cFlowCmd score = Command(0, CMD_STATUS_OP, {{SOP_TARGET_KIND, TK_STATUS}, {SOP_TARGET_OBJECT, STATUS_OBJ_SYSTEM},
                                                      {SOP_TARGET_STATUS, SS_SCORE}, {SOP_OPERATION, 1},
                                                      {SOP_SOURCE, VS_FLOW_VAR}, {SOP_SOURCE_FLOW_VAR, 1}});
    const cKeyCond b = AnyKeyDown({KEY_BUTTON2});
    return Flow("話す", TRIG_ALWAYS, {msg, wait, picture, effect, score}, &b, false);
}

// The sample with the talk added to the hero of the common palette: every placed hero links to
// it.
struct TalkProject {
    datadumprun::SampleProject sample;
    bool ok = false;
    TalkProject() {
        const std::string back = platform::CurrentDirectory();
        if (sample.run.rc != 0 || !platform::ChangeDirectory(sample.dir)) return;
        g_nDataVersion = DATA_VERSION;
        cPalette pal;
        ok = g_Database.Load() && pal.Load(g_strPath[PATH_COMMON_PALETTE]) && pal.m_vecChara.InRange(1);
        if (ok) {
            pal.m_vecChara[1].m_vecFlow.push_back(TalkFlow());
            ok = pal.Save(g_strPath[PATH_COMMON_PALETTE]) != 0;
        }
        platform::ChangeDirectory(back);
    }
};

TalkProject& Talk() {
    static TalkProject p;
    return p;
}

std::string PlayTalk(const std::string& script, const std::string& extra = "") {
    const DumpRun r = RunTool("stageplay", "--project '" + Talk().sample.dir + "' data/stgm/c01-1.stgm_997 --frames 400 --input '" +
                                               script + "' " + extra);
    EXPECT_EQ(r.rc, 0) << r.out.substr(r.out.size() > 400 ? r.out.size() - 400 : 0);
    return r.out;
}

// The script counts polled frames: the banners before play poll nothing. B starts the talk on
// poll 101; the question ignores keys for 20 frames (it is not a continued message), then takes
// Down (second script) and A; the half-second wait runs; A closes the picture; the effect runs.
std::string TalkScript(bool bSecond) {
    return bSecond ? "100 -\n1 B\n24 -\n1 Down\n3 -\n1 A\n40 -\n1 A\n" : "100 -\n1 B\n28 -\n1 A\n40 -\n1 A\n";
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StageplayModal, TheChosenValueReachesTheFlow) {
    ASSERT_TRUE(Talk().ok);
    const std::string first = Talk().sample.Script("first.txt", TalkScript(false));
    const std::string second = Talk().sample.Script("second.txt", TalkScript(true));
    const std::string a = PlayTalk(first), b = PlayTalk(first), c = PlayTalk(second);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(LastLine(a), "outcome=QUIT frame=400 time=999 score=100");
    EXPECT_EQ(LastLine(c), "outcome=QUIT frame=400 time=999 score=300");
}

TEST(StageplayModal, TheDumpedQuestionShowsItsCursor) {
    ASSERT_TRUE(Talk().ok);
    // Frame 220 is inside the question in both runs, after the Down of the second.
    const std::string p1 = Talk().sample.root + "/q1.ppm", p2 = Talk().sample.root + "/q2.ppm";
    PlayTalk(Talk().sample.Script("first.txt", TalkScript(false)), "--dump-frame '220:" + p1 + "'");
    PlayTalk(Talk().sample.Script("second.txt", TalkScript(true)), "--dump-frame '220:" + p2 + "'");
    const std::string q1 = Read(p1), q2 = Read(p2);
    ASSERT_EQ(q1.size(), 15u + 640 * 480 * 3);
    ASSERT_EQ(q2.size(), q1.size());
    // The stage is frozen under the window: only the cursor differs, one row lower.
    int x0 = 640, x1 = -1, y0 = 480, y1 = -1;
    for (size_t i = 15; i < q1.size(); i += 3) {
        if (q1.compare(i, 3, q2, i, 3) == 0) continue;
        const int p = int((i - 15) / 3), x = p % 640, y = p / 640;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    ASSERT_GE(x1, 0) << "the cursor did not move";
    EXPECT_LE(x1 - x0, 16);
    EXPECT_GT(y1 - y0, 16);
    EXPECT_LE(y1 - y0, 32);
}

TEST(StageplayModal, ARecordedChoicePlaysBackAndVerifies) {
    ASSERT_TRUE(Talk().ok);
    const std::string replay = Talk().sample.root + "/talk.rplm_997";
    PlayTalk(Talk().sample.Script("second.txt", TalkScript(true)), "--record '" + replay + "'");
    const DumpRun r = RunTool("stageplay", "--project '" + Talk().sample.dir + "' --replay '" + replay + "' --verify");
    EXPECT_EQ(r.rc, 0) << r.out.substr(r.out.size() > 400 ? r.out.size() - 400 : 0);
    EXPECT_NE(LastLine(r.out).find(" score=300"), std::string::npos) << LastLine(r.out);
}

}  // namespace

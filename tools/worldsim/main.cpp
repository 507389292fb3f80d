// worldsim [--project DIR] STAGEFILE --frames N [--seed S] [--input SCRIPT] [--stand-in] [--trace]
// Runs a stage's world headless and prints one line per frame with a digest of the world, then
// the outcome. The keys fill player 1's input record and the flows run; --stand-in moves the hero
// by the keys directly instead. --trace adds a line per command begun and per presentation
// request. The same arguments print the same bytes on every run.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/args.h"
#include "common/headless.h"
#include "core/format.h"
#include "core/media.h"
#include "flow/code_host_world.h"
#include "flow/flowscene.h"
#include "flow/recording_presenter.h"
#include "media/input/input_record.h"
#include "media/input/keyscript.h"
#include "platform/encoding.h"
#include "stagedata/flowcmd.h"
#include "stagedata/keycond.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "world/actors.h"
#include "world/hash.h"
#include "world/services.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {

const char USAGE[] =
    "usage: worldsim [--project DIR] STAGEFILE --frames N [--seed S] [--input SCRIPT] [--stand-in] [--trace]\n";

// Stands in for the flow engine: the hero has one running flow whose every step sets its speed
// and facing from Left and Right (3 pixels a frame) and runs the jump command (kind 1, held key
// A, 8 half blocks).
class cKeyFlows : public cFlowServices {
public:
    cScriptKeys m_Keys;

    void Attach(cHero& hero) {
        m_Cmd.m_vecParam.assign(1, 1);  // jump kind 1: as long as the key is held
        m_Run = cFlowRun();
        m_Run.m_bRunning = 1;
        m_Run.m_vecpKeyCond.push_back(&m_Jump);
        cCmdRun cmd;
        cmd.m_pCmd = &m_Cmd;
        cmd.m_dSpeed = hero.JumpSpeedForHbl(8);
        cmd.Delay() = cChara::JumpHoldSteps(cmd.m_dSpeed);
        m_Run.m_vecCmdRun.push_back(cmd);
        hero.m_vecFlowRun.assign(1, m_Run);
    }
    int32_t Step(cChara& chara, cFlowRun& run) override {
        const double v = 3.0 / StepsD();
        if ((m_Keys.wDir & DIR_LEFT) && !(m_Keys.wDir & DIR_RIGHT)) {
            chara.m_dSpeedX -= v;
            chara.m_nDir = 0;
        } else if ((m_Keys.wDir & DIR_RIGHT) && !(m_Keys.wDir & DIR_LEFT)) {
            chara.m_dSpeedX += v;
            chara.m_nDir = 1;
        }
        if (!run.m_vecCmdRun.empty()) chara.StartJump(run.m_vecCmdRun[0]);
        return 0;
    }
    int32_t CheckKeyCond(cChara&, cInputRecord*, const cKeyCond&) override { return (m_Keys.wButton & SCRIPT_A) ? 1 : 0; }

private:
    cFlowCmd m_Cmd;
    cKeyCond m_Jump;
    cFlowRun m_Run;
};

// The input records of the players, and sounds into the presenter's log.
class cSimMedia : public cMediaServices {
public:
    explicit cSimMedia(cRecordingPresenter& log) : m_Log(log) {}
    cInputRecord* InputRecord(int nPlayer) override {
        return nPlayer >= 0 && nPlayer < g_InputRecord.Size() ? &g_InputRecord[size_t(nPlayer)] : nullptr;
    }
    void PlaySe(int n) override { m_Log.Log("se " + std::to_string(n)); }

private:
    cRecordingPresenter& m_Log;
};

// The --trace lines; the step is the count of logic steps since set-up.
class cTrace : public cCmdObserver {
public:
    explicit cTrace(const cStageWorld& w) : m_World(w) {}
    void FlowCmdBegun(const cChara& chara, int32_t nRun, int32_t nCmd, int32_t nKind) override {
        std::printf("step=%d chara=%d flow=%d cmd=%d kind=%d\n", m_World.m_nLogicStepTotal, chara.m_nId, nRun, nCmd,
                    nKind);
    }
    void ItemCmdBegun(const cChara& hero, const cItem& item, int32_t nCmd, int32_t nKind) override {
        std::printf("step=%d chara=%d item=%d cmd=%d kind=%d\n", m_World.m_nLogicStepTotal, hero.m_nId, item.m_nId,
                    nCmd, nKind);
    }
    void Request(const std::string& line) {
        std::printf("step=%d req=%s\n", m_World.m_nLogicStepTotal, platform::Cp932ToUtf8(line).c_str());
    }

private:
    const cStageWorld& m_World;
};

}  // namespace

int main(int argc, char** argv) {
    std::string stage;
    toolheadless::cRunOptions run;
    bool bStandIn = false, bTrace = false;
    toolargs::cArgs args(argc, argv, "worldsim", USAGE);
    while (args.Next()) {
        if (const int taken = toolheadless::TakeRunOption(args, run)) {
            if (taken < 0) return toolargs::EXIT_USAGE;
        } else if (args.Is("--stand-in")) {
            bStandIn = true;
        } else if (args.Is("--trace")) {
            bTrace = true;
        } else if (args.IsOption() || !stage.empty()) {
            return args.Unexpected();
        } else {
            stage = args.Arg();
        }
    }
    if (stage.empty()) return args.Fail("no STAGEFILE given");
    if (run.nFrames < 0) return args.Fail("--frames N is required");
    const int64_t nFrames = run.nFrames, nSeed = run.nSeed;

    // The script is read from where the tool was started.
    cKeyScript script;
    if (!toolheadless::LoadKeyScript(run.input, script)) return toolargs::EXIT_USAGE;
    // Boxes are recorded, not shown: a failed load prints the loader's message.
    toolheadless::cProject proj;
    if (!proj.Open("worldsim", run.project)) return 1;
    if (!LoadStageFile(platform::Utf8ToCp932(stage), 0, &g_StageSnap, &g_HeroDef)) {
        std::fprintf(stderr, "%s\n", proj.LoadError("the stage could not be loaded").c_str());
        return 1;
    }

    // The flow engine's scene, as in play: stage variables, the time and the clear's requests.
    static cFlowScene world;
    g_lpStageScene = &world;
    cKeyFlows flows;
    cRecordingPresenter presenter;
    cSimMedia media(presenter);
    cTrace trace(world);
    if (bStandIn) {
        SetFlowServices(&flows);
    } else {
        InstallFlowEngine(1);
        // Modal phases end at once and key waits take the first choice.
        presenter.m_nChosen = 0;
        presenter.Install();
        SetMedia(&media);
        if (bTrace) {
            presenter.onRequest = [&trace](const std::string& line) { trace.Request(line); };
            SetCmdObserver(&trace);
        }
    }
    SeedRand(uint32_t(nSeed));
    world.SetupWorld();
    cHero* pHero = HeroChecked();
    if (bStandIn) {
        if (pHero) flows.Attach(*pHero);
    } else {
        NewCodeStage();
        for (cInputRecord& rec : g_InputRecord) rec.ResetState();
        world.StartStageFlows();
    }
    cInputRecord& rec0 = g_InputRecord.At(0);

    const char* outcome = "RUNNING";
    int64_t nFrame = 0;
    for (int64_t f = 1; f <= nFrames; ++f) {
        nFrame = f;
        const cScriptKeys keys = script.NextFrame();
        if (bStandIn) {
            flows.m_Keys = keys;
        } else {
            rec0.m_wDir = keys.wDir;
            rec0.m_wButton = keys.wButton;
            GetDirCode(rec0);
            rec0.PushHistory();
            rec0.UpdateCmdBuffers();
        }

        int32_t r = cStageWorld::STEP_GO_ON;
        if (world.TickTimer(-1) && pHero && !pHero->m_bDying) {
            world.HeroLost();
            outcome = "TIMEUP";
        } else {
            world.BeginFrame();
            r = world.RunFrameSteps();
        }
        if (r == cStageWorld::STEP_CLEAR) outcome = "CLEARED";
        else if (r == cStageWorld::STEP_HERO_LOST) outcome = "DEAD";

        const cHero* h = HeroChecked();
        std::printf("frame=%" PRId64 " hash=%016" PRIx64 " hero_x=%.3f hero_y=%.3f hp=%d chars=%zu shots=%zu\n", f,
                    HashWorld(world), h ? h->m_rcBox.left : 0.0, h ? h->m_rcBox.top : 0.0, h ? h->m_nHp : 0,
                    g_listChara.size(), world.m_listShot.size());
        if (std::string(outcome) != "RUNNING") break;
    }
    std::printf("outcome=%s frame=%" PRId64 "\n", outcome, nFrame);
    std::fflush(stdout);
    world.ClearObjects();
    g_lpStageScene = nullptr;
    SetCmdObserver(nullptr);
    SetMedia(nullptr);
    presenter.Uninstall();
    InstallFlowEngine(0);
    SetFlowServices(nullptr);
    return 0;
}

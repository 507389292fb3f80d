// worldsim [--project DIR] STAGEFILE --frames N [--seed S] [--input SCRIPT] [--stand-in] [--trace]
// Runs a stage's world headless and prints one line per frame with a digest of the world, then
// the outcome. The keys fill player 1's input record and the flows run; --stand-in moves the hero
// by the keys directly instead. --trace adds a line per command begun and per presentation
// request. The same arguments print the same bytes on every run.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/media.h"
#include "flow/code_host_world.h"
#include "flow/flowscene.h"
#include "flow/recording_presenter.h"
#include "gamedata/prereqs.h"
#include "media/input/input_record.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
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

// Direction word bits and button word bits of the key script.
enum : uint32_t { KEY_LEFT = 1, KEY_RIGHT = 2, KEY_UP = 4, KEY_DOWN = 8 };
enum : uint32_t { BTN_A = 1, BTN_B = 2, BTN_C = 4, BTN_D = 8 };

struct cKeys {
    uint32_t dir = 0, buttons = 0;
};

struct cScriptLine {
    int64_t frames = 0;
    cKeys keys;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: worldsim [--project DIR] STAGEFILE --frames N [--seed S] [--input SCRIPT] [--stand-in] "
                 "[--trace]\n");
    return 2;
}

bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "Left+A", "-"; empty on success, else the reason.
std::string ParseKeys(const std::string& s, cKeys& keys) {
    keys = cKeys();
    if (s == "-") return "";
    static const struct {
        const char* name;
        uint32_t dir, buttons;
    } names[] = {
        {"Left", KEY_LEFT, 0}, {"Right", KEY_RIGHT, 0}, {"Up", KEY_UP, 0}, {"Down", KEY_DOWN, 0},
        {"A", 0, BTN_A},       {"B", 0, BTN_B},         {"C", 0, BTN_C},   {"D", 0, BTN_D},
    };
    size_t pos = 0;
    while (true) {
        const size_t plus = s.find('+', pos);
        const std::string name = s.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
        bool found = false;
        for (const auto& n : names)
            if (name == n.name) {
                keys.dir |= n.dir;
                keys.buttons |= n.buttons;
                found = true;
            }
        if (!found) return "unknown key '" + name + "' (Left Right Up Down A B C D joined by +, - for none)";
        if (plus == std::string::npos) return "";
        pos = plus + 1;
    }
}

// The script's lines; on an error, "SCRIPT:LINE: reason" in err.
bool ReadScript(const std::string& path, std::vector<cScriptLine>& lines, std::string& err) {
    std::ifstream in(path);
    if (!in) {
        err = path + ":0: cannot be read";
        return false;
    }
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream ss(text);
        std::string frames, keys, extra;
        if (!(ss >> frames)) continue;  // a blank line
        if (!(ss >> keys)) {
            err = path + ":" + std::to_string(n) + ": expected FRAMES KEYS";
            return false;
        }
        if (ss >> extra) {
            err = path + ":" + std::to_string(n) + ": unexpected '" + extra + "' after the keys";
            return false;
        }
        cScriptLine line;
        if (!ParseInt(frames, 1, 1000000000, line.frames)) {
            err = path + ":" + std::to_string(n) + ": frame count '" + frames + "' is not a number from 1";
            return false;
        }
        if (std::string why = ParseKeys(keys, line.keys); !why.empty()) {
            err = path + ":" + std::to_string(n) + ": " + why;
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

// Stands in for the flow engine: the hero has one running flow whose every step sets its speed
// and facing from Left and Right (3 pixels a frame) and runs the jump command (kind 1, held key
// A, 8 half blocks).
class cKeyFlows : public cFlowServices {
public:
    cKeys m_Keys;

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
        if ((m_Keys.dir & KEY_LEFT) && !(m_Keys.dir & KEY_RIGHT)) {
            chara.m_dSpeedX -= v;
            chara.m_nDir = 0;
        } else if ((m_Keys.dir & KEY_RIGHT) && !(m_Keys.dir & KEY_LEFT)) {
            chara.m_dSpeedX += v;
            chara.m_nDir = 1;
        }
        if (!run.m_vecCmdRun.empty()) chara.StartJump(run.m_vecCmdRun[0]);
        return 0;
    }
    int32_t CheckKeyCond(cChara&, cInputRecord*, const cKeyCond&) override { return (m_Keys.buttons & BTN_A) ? 1 : 0; }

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
    std::string project, stage, input;
    int64_t nFrames = -1, nSeed = 0;
    bool bStandIn = false, bTrace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool bValue = i + 1 < argc;
        if (a == "--project" && bValue) {
            project = argv[++i];
        } else if (a == "--frames" && bValue) {
            if (!ParseInt(argv[++i], 0, INT32_MAX, nFrames)) return Usage();
        } else if (a == "--seed" && bValue) {
            if (!ParseInt(argv[++i], 0, UINT32_MAX, nSeed)) return Usage();
        } else if (a == "--input" && bValue) {
            input = argv[++i];
        } else if (a == "--stand-in") {
            bStandIn = true;
        } else if (a == "--trace") {
            bTrace = true;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (stage.empty()) {
            stage = a;
        } else {
            return Usage();
        }
    }
    if (stage.empty() || nFrames < 0) return Usage();

    std::vector<cScriptLine> script;
    if (!input.empty()) {
        std::string err;
        if (!ReadScript(input, script, err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 2;
        }
    }
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "worldsim: cannot enter %s\n", project.c_str());
        return 1;
    }

    // Boxes are recorded, not shown: a failed load prints the loader's message.
    platform::cScriptedBoxes boxes;
    platform::SetMessageBoxService(&boxes);
    for (const std::string& note : LoadProjectPrerequisites())
        std::fprintf(stderr, "worldsim: %s\n", platform::Cp932ToUtf8(note).c_str());
    if (!LoadStageFile(platform::Utf8ToCp932(stage), 0, &g_StageSnap, &g_HeroDef)) {
        std::string why = boxes.shown.empty() ? "the stage could not be loaded" : boxes.shown.front().text;
        std::fprintf(stderr, "%s\n", platform::Cp932ToUtf8(why).c_str());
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

    size_t nLine = 0;
    int64_t nUsed = 0;  // frames of the current script line done
    const char* outcome = "RUNNING";
    int64_t nFrame = 0;
    for (int64_t f = 1; f <= nFrames; ++f) {
        nFrame = f;
        while (nLine < script.size() && nUsed >= script[nLine].frames) {
            ++nLine;
            nUsed = 0;
        }
        const cKeys keys = nLine < script.size() ? script[nLine].keys : cKeys();
        ++nUsed;
        if (bStandIn) {
            flows.m_Keys = keys;
        } else {
            rec0.m_wDir = uint16_t(keys.dir);
            rec0.m_wButton = uint16_t(keys.buttons);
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
    platform::SetMessageBoxService(nullptr);
    return 0;
}

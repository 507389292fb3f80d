// inputprobe --keys SCRIPT --frames N: plays a key script through the input path of the game
// (SDL key events, the keyboard snapshot, the input record) under the dummy video driver and
// prints, per frame, the polled words, the direction code and what the menu filters let pass.
// SCRIPT: events "F+KEY" (press before frame F) and "F-KEY" (release), KEY an SDL key name,
// separated by spaces or new lines; "@FILE" reads the script from FILE. N is at most 1000000;
// SIGINT or SIGTERM ends the run after the frame it arrives in (exit 1).
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/args.h"
#include "media/input/input_poll.h"
#include "media/input/keyconfig.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"

namespace {

struct KEYEVENT {
    long nFrame = 0;
    bool bDown = false;
    std::string key;
};

const char USAGE[] = "usage: inputprobe --keys SCRIPT|@FILE --frames N\n";
constexpr int64_t MAX_FRAMES = 1000000;
constexpr size_t MAX_SCRIPT_BYTES = size_t(16) << 20;

bool ParseScript(const std::string& text, std::vector<KEYEVENT>& out) {
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        size_t i = 0;
        while (i < tok.size() && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i;
        if (i == 0 || i > 9 || i + 1 >= tok.size() || (tok[i] != '+' && tok[i] != '-')) {
            std::fprintf(stderr, "inputprobe: bad event \"%s\" (expected F+KEY or F-KEY)\n", tok.c_str());
            return false;
        }
        out.push_back(KEYEVENT{std::strtol(tok.substr(0, i).c_str(), nullptr, 10), tok[i] == '+', tok.substr(i + 1)});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script;
    int64_t nFrames = -1;
    toolargs::cArgs args(argc, argv, "inputprobe", USAGE);
    while (args.Next()) {
        if (args.Is("--keys")) {
            if (!args.Value(script, "a script")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--frames")) {
            if (!args.Int(0, MAX_FRAMES, nFrames, "a count")) return toolargs::EXIT_USAGE;
        } else {
            return args.Unexpected();
        }
    }
    if (nFrames < 0) return args.Fail("--frames N is required");
    if (!script.empty() && script[0] == '@') {
        const std::string file = script.substr(1);
        if (!platform::ReadWholeFile(platform::Utf8ToCp932(file), script, MAX_SCRIPT_BYTES)) {
            std::fprintf(stderr, "inputprobe: %s: cannot be read\n", file.c_str());
            return 2;
        }
    }
    std::vector<KEYEVENT> events;
    if (!ParseScript(script, events)) return 2;

    if (!platform::InputSubsystemsInit()) {
        std::fprintf(stderr, "inputprobe: SDL could not start\n");
        return 1;
    }
    // As start-up: one reset record, key repeat, joystick buttons, the key configuration.
    g_InputRecord.assign(1, cInputRecord());
    InitInputRepeat(g_InputRecord);
    InitInputConfig(g_InputRecord);

    int rc = 0;
    int32_t bEnumerated = 0;
    for (int64_t f = 0; f < nFrames; ++f) {
        for (const KEYEVENT& e : events) {
            if (e.nFrame != f) continue;
            if (!platform::PushKeyEvent(e.key, e.bDown)) {
                std::fprintf(stderr, "inputprobe: unknown key \"%s\"\n", e.key.c_str());
                rc = 2;
            }
        }
        if (rc) break;
        // What the window thread does after each pump; SIGINT and SIGTERM arrive as a quit.
        if (!platform::PumpInputEvents()) {
            std::fprintf(stderr, "inputprobe: stopped by a quit request after %" PRId64 " frames\n", f);
            rc = 1;
            break;
        }
        PollSceneInput(g_InputRecord, 60, false, false, bEnumerated);
        cInputRecord& r = g_InputRecord[0];
        const unsigned dir = r.m_wDir, button = r.m_wButton;
        const int code = r.m_nDirCode;
        r.PushHistory();
        r.UpdateCmdBuffers();
        r.RepeatDir();
        r.TriggerButtons(0);
        std::printf("frame=%" PRId64 " dir=%u button=%u code=%d repeat=%u trigger=%u\n", f, dir, button, code,
                    unsigned(r.m_wDir), unsigned(r.m_wButton));
    }
    platform::JoyCloseAll();
    platform::InputSubsystemsQuit();
    return rc;
}

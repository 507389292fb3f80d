// inputprobe --keys SCRIPT --frames N: plays a key script through the input path of the game
// (SDL key events, the keyboard snapshot, the input record) under the dummy video driver and
// prints, per frame, the polled words, the direction code and what the menu filters let pass.
// SCRIPT: events "F+KEY" (press before frame F) and "F-KEY" (release), KEY an SDL key name,
// separated by spaces or new lines; "@FILE" reads the script from FILE.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/input/input_poll.h"
#include "media/input/keyconfig.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"

namespace {

struct KEYEVENT {
    long nFrame = 0;
    bool bDown = false;
    std::string key;
};

int Usage() {
    std::fprintf(stderr, "usage: inputprobe --keys SCRIPT|@FILE --frames N\n");
    return 2;
}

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
    long nFrames = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keys" && i + 1 < argc) {
            script = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            nFrames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || nFrames < 0) return Usage();
        } else {
            return Usage();
        }
    }
    if (nFrames < 0) return Usage();
    if (!script.empty() && script[0] == '@') {
        std::ifstream f(script.substr(1), std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "inputprobe: cannot read %s\n", script.c_str() + 1);
            return 1;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        script = ss.str();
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
    for (long f = 0; f < nFrames; ++f) {
        for (const KEYEVENT& e : events) {
            if (e.nFrame != f) continue;
            if (!platform::PushKeyEvent(e.key, e.bDown)) {
                std::fprintf(stderr, "inputprobe: unknown key \"%s\"\n", e.key.c_str());
                rc = 2;
            }
        }
        if (rc) break;
        platform::PumpInputEvents();  // what the window thread does after each pump
        PollSceneInput(g_InputRecord, 60, false, false, bEnumerated);
        cInputRecord& r = g_InputRecord[0];
        const unsigned dir = r.m_wDir, button = r.m_wButton;
        const int code = r.m_nDirCode;
        r.PushHistory();
        r.UpdateCmdBuffers();
        r.RepeatDir();
        r.TriggerButtons(0);
        std::printf("frame=%ld dir=%u button=%u code=%d repeat=%u trigger=%u\n", f, dir, button, code,
                    unsigned(r.m_wDir), unsigned(r.m_wButton));
    }
    platform::JoyCloseAll();
    platform::InputSubsystemsQuit();
    return rc;
}

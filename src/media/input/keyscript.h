// Key scripts of headless runs: one line per run of frames, "FRAMES KEYS", KEYS the names Left
// Right Up Down A B C D Space F1 F2 joined by '+' ('-' for none); blank lines are skipped. The
// direction keys and buttons are the input record's words (A is button 1); Space, F1 and F2 are
// keyboard keys that a screen reads from the keyboard snapshot. Reading checks the whole script
// before any frame runs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The script's buttons in the button word: buttons 1 to 4.
enum : uint16_t { SCRIPT_A = 1, SCRIPT_B = 2, SCRIPT_C = 4, SCRIPT_D = 8 };

// The script's keyboard keys.
enum : uint16_t { SCRIPT_SPACE = 1, SCRIPT_F1 = 2, SCRIPT_F2 = 4 };

struct cScriptKeys {
    uint16_t wDir = 0;     // DIR_* bits
    uint16_t wButton = 0;  // SCRIPT_A.. bits
    uint16_t wKeys = 0;    // SCRIPT_SPACE.. bits

    // Whether the script holds the key of a virtual-key code (Space, F1, F2) down.
    bool KeyDown(int nVirtKey) const;
};

class cKeyScript {
public:
    static constexpr int64_t MAX_FRAMES = 1000000000;  // frames of one line
    static constexpr size_t MAX_BYTES = size_t(16) << 20;

    // The script at a program path. False when the file cannot be read (nErrLine 0) or a line
    // is wrong (nErrLine from 1, why the reason); the script is then empty.
    bool Load(std::string_view path, int& nErrLine, std::string& why);
    bool Parse(std::string_view text, int& nErrLine, std::string& why);

    // The keys of the next frame: each line's keys for its frames, then none.
    cScriptKeys NextFrame();

private:
    struct cLine {
        int64_t nFrames = 0;
        cScriptKeys keys;
    };
    std::vector<cLine> m_vecLine;
    size_t m_nLine = 0;
    int64_t m_nUsed = 0;  // frames of the current line done
};

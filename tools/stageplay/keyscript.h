// The headless runs' key script: lines "FRAMES KEYS", key names joined by '+', '-' for none.
// The direction keys and the four buttons fill a player's input record; Space, F1 and F2 are
// read from the keyboard snapshot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t { SCRIPT_KEY_SPACE = 1, SCRIPT_KEY_F1 = 2, SCRIPT_KEY_F2 = 4 };

struct cScriptKeys {
    uint32_t dir = 0, buttons = 0;  // direction word (1 left, 2 right, 4 up, 8 down), button word
    uint32_t keys = 0;              // SCRIPT_KEY_*
};

struct cScriptLine {
    int64_t frames = 0;
    cScriptKeys keys;
};

// A whole decimal number within [lo, hi].
bool ParseInteger(const std::string& s, int64_t lo, int64_t hi, int64_t& out);

// "Left+A", "-"; empty on success, else the reason.
std::string ParseScriptKeys(const std::string& s, cScriptKeys& keys);
// The script's lines; on an error, "SCRIPT:LINE: reason" in err.
bool ReadKeyScript(const std::string& path, std::vector<cScriptLine>& lines, std::string& err);

// Walks a script frame by frame; no keys after its end.
class cKeyScriptCursor {
public:
    explicit cKeyScriptCursor(const std::vector<cScriptLine>& lines) : m_Lines(lines) {}
    // The keys of the next frame.
    cScriptKeys Next();

private:
    const std::vector<cScriptLine>& m_Lines;
    size_t m_nLine = 0;
    int64_t m_nUsed = 0;
};

/*
 * Reads a key script file into a list of lines, each a frame count and a set of held keys, then
 * replays it one frame at a time. ReadKeyScript splits each text line into two
 * whitespace-separated fields. It checks the count with ParseInteger and the key list with
 * ParseScriptKeys, and stops at the first bad line with a "path:line: reason" message.
 * cKeyScriptCursor keeps a reference to the resulting vector, so the vector must outlive the
 * cursor. Each line's keys are returned by that many calls to Next.
 */
#include "keyscript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool ParseInteger(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // errno catches an out-of-range value, and a non-null *end rejects trailing text: "12x" fails,
    // and so does "0" when lo is 1.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::string ParseScriptKeys(const std::string& s, cScriptKeys& keys) {
    // Resetting first makes "-" mean all-zero words and keeps an earlier value from being ORed
    // into.
    keys = cScriptKeys();
    if (s == "-") return "";
    static const struct {
        const char* name;
        uint32_t dir, buttons, keys;
    } names[] = {
        {"Left", 1, 0, 0}, {"Right", 2, 0, 0}, {"Up", 4, 0, 0}, {"Down", 8, 0, 0},
        {"A", 0, 1, 0},    {"B", 0, 2, 0},     {"C", 0, 4, 0},  {"D", 0, 8, 0},
        {"Space", 0, 0, SCRIPT_KEY_SPACE},     {"F1", 0, 0, SCRIPT_KEY_F1},       {"F2", 0, 0, SCRIPT_KEY_F2},
    };
    size_t pos = 0;
    while (true) {
        const size_t plus = s.find('+', pos);
        // For "Left+A" the first pass takes "Left" (pos 0, plus 4) and the second takes "A" from
        // pos 5 to the end. An empty piece such as in "A++B", or after a trailing '+', matches no
        // name and is reported as unknown.
        const std::string name = s.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
        bool found = false;
        for (const auto& n : names)
            if (name == n.name) {
                keys.dir |= n.dir;
                keys.buttons |= n.buttons;
                keys.keys |= n.keys;
                found = true;
            }
        if (!found)
            return "unknown key '" + name + "' (Left Right Up Down A B C D Space F1 F2 joined by +, - for none)";
        if (plus == std::string::npos) return "";
        pos = plus + 1;
    }
}

bool ReadKeyScript(const std::string& path, std::vector<cScriptLine>& lines, std::string& err) {
    std::ifstream in(path);
    if (!in) {
        err = path + ":0: cannot be read";
        return false;
    }
    std::string text;
    // n counts every line from 1, blank ones included, so error positions match the file.
    for (int n = 1; std::getline(in, text); ++n) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream ss(text);
        std::string frames, keys, extra;
        if (!(ss >> frames)) continue;  // a blank line
        const std::string where = path + ":" + std::to_string(n) + ": ";
        if (!(ss >> keys)) {
            err = where + "expected FRAMES KEYS";
            return false;
        }
        if (ss >> extra) {
            err = where + "unexpected '" + extra + "' after the keys";
            return false;
        }
        cScriptLine line;
        // Zero is refused, so every stored line lasts at least one frame.
        if (!ParseInteger(frames, 1, 1000000000, line.frames)) {
            err = where + "frame count '" + frames + "' is not a number from 1";
            return false;
        }
        if (std::string why = ParseScriptKeys(keys, line.keys); !why.empty()) {
            err = where + why;
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

cScriptKeys cKeyScriptCursor::Next() {
    // The loop skips lines that are used up, and any line with a zero count. With lines {2 A, 1
    // B}, calls return A, A, B, then empty keys.
    while (m_nLine < m_Lines.size() && m_nUsed >= m_Lines[m_nLine].frames) {
        ++m_nLine;
        m_nUsed = 0;
    }
    // Past the end the cursor stays put and keeps returning all-zero keys.
    if (m_nLine >= m_Lines.size()) return cScriptKeys();
    ++m_nUsed;
    return m_Lines[m_nLine].keys;
}

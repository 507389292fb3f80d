/*
 * Turns a key script's text into a list of lines, each a frame count and a key set, and hands the
 * keys out one frame at a time. Parse checks each row with ParseFrames and ParseKeys; on the first
 * bad row it empties the list and reports that row's number. Load reads the file first, capped at
 * MAX_BYTES. NextFrame walks the list with a line index and a count of frames used on that line.
 * Only assigning a fresh script resets these, which Load and Parse both do.
 */
#include "media/input/keyscript.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "media/input/input_record.h"
#include "platform/fs.h"

namespace {

// "Left+A", "-"; empty on success, else the reason.
std::string ParseKeys(const std::string& s, cScriptKeys& keys) {
    // Cleared first so that '-' yields no keys and the names below are OR-ed onto zero.
    keys = cScriptKeys();
    if (s == "-") return "";
    // Each name sets one bit in just one of the three words, so OR-ing all three words of an entry
    // changes nothing else.
    static const struct {
        const char* name;
        uint16_t wDir, wButton, wKeys;
    } names[] = {
        {"Left", DIR_LEFT, 0, 0},        {"Right", DIR_RIGHT, 0, 0}, {"Up", DIR_UP, 0, 0},
        {"Down", DIR_DOWN, 0, 0},        {"A", 0, SCRIPT_A, 0},      {"B", 0, SCRIPT_B, 0},
        {"C", 0, SCRIPT_C, 0},           {"D", 0, SCRIPT_D, 0},      {"Space", 0, 0, SCRIPT_SPACE},
        {"F1", 0, 0, SCRIPT_F1},         {"F2", 0, 0, SCRIPT_F2},
    };
    size_t pos = 0;
    while (true) {
        // Splits at each '+': for "Left+A" the first pass takes "Left" (pos 0, plus 4), the second
        // "A" from pos 5, where npos takes the rest.
        const size_t plus = s.find('+', pos);
        const std::string name = s.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
        bool found = false;
        for (const auto& n : names)
            if (name == n.name) {
                // A repeated name, as in "A+A", only sets the same bit again.
                keys.wDir |= n.wDir;
                keys.wButton |= n.wButton;
                keys.wKeys |= n.wKeys;
                found = true;
            }
        // An empty piece, as from a leading, trailing or doubled '+', matches no name and fails
        // here.
        if (!found) return "unknown key '" + name + "' (Left Right Up Down A B C D Space F1 F2 joined by +, - for none)";
        // No '+' followed this piece, so every piece matched.
        if (plus == std::string::npos) return "";
        pos = plus + 1;
    }
}

// Accepts only a whole decimal number from 1 to MAX_FRAMES: *end rejects trailing text such as
// "5x", and errno rejects a number too large for long long.
bool ParseFrames(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno only on a range error, so a stale value must be cleared or a good number
    // would be rejected.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < 1 || v > cKeyScript::MAX_FRAMES) return false;
    out = v;
    return true;
}

// Virtual-key codes of the script's keyboard keys.
constexpr int VK_SPACE_CODE = 0x20, VK_F1_CODE = 0x70, VK_F2_CODE = 0x71;

}  // namespace

// Only the three keyboard keys of the script are known; any other code reads as not down.
bool cScriptKeys::KeyDown(int nVirtKey) const {
    switch (nVirtKey) {
    case VK_SPACE_CODE: return wKeys & SCRIPT_SPACE;
    case VK_F1_CODE: return wKeys & SCRIPT_F1;
    case VK_F2_CODE: return wKeys & SCRIPT_F2;
    default: return false;
    }
}

bool cKeyScript::Load(std::string_view path, int& nErrLine, std::string& why) {
    std::string text;
    // On a read failure the script is emptied here, since Parse, which would empty it, is not
    // reached.
    if (!platform::ReadWholeFile(path, text, MAX_BYTES)) {
        *this = cKeyScript();
        nErrLine = 0;
        why = "cannot be read";
        return false;
    }
    return Parse(text, nErrLine, why);
}

bool cKeyScript::Parse(std::string_view text, int& nErrLine, std::string& why) {
    *this = cKeyScript();
    std::istringstream in{std::string(text)};
    std::string row;
    // n counts every row, blank ones included, so nErrLine is the file's own line number.
    for (int n = 1; std::getline(in, row); ++n) {
        // Drops the '\r' that a CRLF line end leaves after getline.
        if (!row.empty() && row.back() == '\r') row.pop_back();
        std::istringstream ss(row);
        std::string frames, keys, extra;
        if (!(ss >> frames)) continue;  // a blank line
        // Set before the checks so a failing row reports its own number; success resets it to 0 at
        // the end.
        nErrLine = n;
        cLine line;
        if (!(ss >> keys)) {
            why = "expected FRAMES KEYS";
        } else if (ss >> extra) {
            why = "unexpected '" + extra + "' after the keys";
        } else if (!ParseFrames(frames, line.nFrames)) {
            why = "frame count '" + frames + "' is not a number from 1";
        } else {
            why = ParseKeys(keys, line.keys);
        }
        // Any reason discards the lines kept so far, so a failed parse leaves nothing to play.
        if (!why.empty()) {
            m_vecLine.clear();
            return false;
        }
        m_vecLine.push_back(line);
    }
    nErrLine = 0;
    return true;
}

cScriptKeys cKeyScript::NextFrame() {
    // Skips lines whose frames are used up: a line "3 A" gives A on three calls (m_nUsed 1, 2, 3),
    // and the fourth call moves to the next line.
    while (m_nLine < m_vecLine.size() && m_nUsed >= m_vecLine[m_nLine].nFrames) {
        ++m_nLine;
        m_nUsed = 0;
    }
    // Past the last line, and for an empty script, every call returns no keys.
    if (m_nLine == m_vecLine.size()) return cScriptKeys();
    ++m_nUsed;
    return m_vecLine[m_nLine].keys;
}

// The limits of an edit box: total length, line length and line count, applied after every
// change of its text. Texts are CP932; lines are separated by "\r\n".
#pragma once
#include <cstdint>
#include <string>

struct cEditLimits {
    int32_t nMaxText = 4096;     // the read buffer's size in characters (bytes without bCountChars)
    int32_t nMaxLineLen = 1024;  // 0 or less: no line-length limit
    int32_t nMaxLines = 32;      // 0 or less: no line-count limit
    bool bCountChars = false;    // lengths in characters (a double-byte pair is one) instead of bytes
};

struct cEditText {
    std::string text;
    int32_t nSelStart = 0, nSelEnd = 0;  // byte offsets
    bool operator==(const cEditText&) const = default;
};

// The box's text after a change: typed holds the text and selection the box reports, last the
// text accepted before the change. Over-long lines are wrapped, a change that makes too many lines
// is refused (the last text, with the selection the box had before), and a Backspace that would
// join a line onto a full one is refused. bBeingSet: the text comes from the program, which is cut
// to fit instead of refused. Cuts never split a double-byte character.
cEditText ApplyEditLimits(const cEditText& typed, const std::string& last, bool bBackspaceDown,
                          const cEditLimits& limits, bool bBeingSet);

// The number of lines of a text: 0 when empty, else 1 + its line feeds.
int32_t CountLines(const std::string& text);

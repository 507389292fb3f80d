#include "app/framework/editlimits.h"

#include <algorithm>

#include "core/format.h"

namespace {

constexpr size_t READ_BUFFER = 5120;

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of s[from, to) in the limits' unit: characters without line feeds, or bytes.
int32_t Measure(const std::string& s, size_t from, size_t to, bool bCountChars) {
    if (!bCountChars) return int32_t(to - from);
    return CountChars(s.substr(from, to - from).c_str());
}

// The largest character boundary of s not above pos (a pair is never split).
size_t BoundaryBefore(const std::string& s, size_t pos) {
    size_t last = 0;
    for (size_t i = 0; i < s.size() && i <= pos;) {
        last = i;
        const size_t step = IsLead((unsigned char)s[i]) && i + 1 < s.size() ? 2 : 1;
        if (i + step > pos) break;
        i += step;
        last = i;
    }
    return std::min(last, pos);
}

// Shortens s[from, end) from its end, a character at a time, until it measures at most nMax; the
// new end.
size_t CutToFit(const std::string& s, size_t from, size_t end, int32_t nMax, bool bCountChars) {
    while (end > from && Measure(s, from, end, bCountChars) > nMax) end = BoundaryBefore(s, end - 1);
    return end;
}

}  // namespace

int32_t CountLines(const std::string& text) {
    return text.empty() ? 0 : 1 + int32_t(std::count(text.begin(), text.end(), '\n'));
}

cEditText ApplyEditLimits(const cEditText& typed, const std::string& last, bool bBackspaceDown,
                          const cEditLimits& lim, bool bBeingSet) {
    // The text as the box gives it through a buffer of the limit's size.
    size_t nRead = size_t(std::max(lim.bCountChars ? 2 * lim.nMaxText - 1 : lim.nMaxText, 1));
    nRead = std::min(nRead, READ_BUFFER);
    std::string t = typed.text;
    if (t.size() > nRead - 1) t.resize(BoundaryBefore(t, nRead - 1));
    const int32_t nLen = int32_t(t.size());
    int32_t s = std::clamp(typed.nSelStart, 0, nLen), e = std::clamp(typed.nSelEnd, 0, nLen);
    const int32_t s0 = s, e0 = e;
    const bool bLineLimit = lim.nMaxLineLen > 0, bCountLimit = lim.nMaxLines > 0;
    if (!bLineLimit && !bCountLimit) return {t, s, e};

    // Backspace over a line break onto a line that is already full: the join is refused.
    if (bLineLimit && bBackspaceDown && s == e && last.size() == t.size() + 2 && CountLines(t) < CountLines(last)) {
        const std::string before = last.substr(0, std::min(size_t(e), last.size()));
        const size_t lf = before.rfind('\n');
        const size_t from = lf == std::string::npos ? 0 : lf;
        const int32_t n = lim.bCountChars ? CountChars(before.c_str() + from) : int32_t(before.size() - from);
        if (n >= lim.nMaxLineLen) return {last, s, e};
    }

    // Over-long lines wrap; the tail joins the next line.
    if (bLineLimit) {
        size_t start = 0;
        for (int32_t line = 0; (!bCountLimit || line < lim.nMaxLines) && start <= t.size(); ++line) {
            size_t end = t.find('\r', start);
            if (end == std::string::npos) end = t.size();
            if (Measure(t, start, end, lim.bCountChars) > lim.nMaxLineLen) {
                size_t cut = CutToFit(t, start, end, lim.nMaxLineLen, lim.bCountChars);
                // A character wider than the whole line still takes a line of its own.
                if (cut == start) cut = std::min(end, start + (IsLead((unsigned char)t[start]) ? 2 : 1));
                t.insert(cut, "\r\n");
                if (size_t(s) >= cut) s += 2;
                if (size_t(e) >= cut) e += 2;
                end += 2;
                if (t.compare(end, 2, "\r\n") == 0) t.erase(end, 2);
                start = cut + 2;
                continue;
            }
            if (end >= t.size()) break;
            start = end + (t.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    }

    // Too many lines: a typed change is refused, a program's text is cut.
    if (bCountLimit && CountLines(t) > lim.nMaxLines) {
        if (bBeingSet) {
            t = last;
            if (bLineLimit) t.resize(CutToFit(t, 0, t.size(), lim.nMaxLineLen, lim.bCountChars));
        } else {
            t = last;
            s = s0, e = e0;
        }
    }

    // A selection end on a line feed moves past it.
    const int32_t n = int32_t(t.size());
    if (s < n && t[size_t(s)] == '\n') ++s;
    if (e < n && t[size_t(e)] == '\n') ++e;
    return {t, std::min(s, n), std::min(e, n)};
}

/*
 * Implements the tools' argument reader. Next walks argv, and Value consumes the argument that
 * follows. Int and Number go through Checked, which takes that value, parses it and, on failure,
 * names the option, the range and the refused text through Fail.
 */
#include "common/args.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace toolargs {

bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // A set errno catches a value outside long long, and a non-null *end catches trailing text, so
    // "12x" is refused; "-5" with lo 0 fails the range test.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseNumber(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // isfinite refuses "inf" and "nan", which strtod reads whole.
    if (errno || *end || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

cArgs::cArgs(int argc, char** argv, const char* tool, std::string usage)
    : m_nArgc(argc), m_ppArgv(argv), m_pTool(tool), m_strUsage(std::move(usage)) {}

bool cArgs::Next() {
    // m_nAt starts at 0, so the first call skips argv[0], the program name.
    if (++m_nAt >= m_nArgc) return false;
    m_strArg = m_ppArgv[m_nAt];
    return true;
}

bool cArgs::Value(std::string& v, const char* what) {
    if (m_nAt + 1 >= m_nArgc) {
        Fail(m_strArg + " needs " + what);
        return false;
    }
    // The value is consumed, so the next call to Next moves past it.
    v = m_ppArgv[++m_nAt];
    return true;
}

bool cArgs::Checked(const char* what, const std::string& range, const std::function<bool(const std::string&)>& parse) {
    const std::string option = m_strArg;
    std::string v;
    if (!Value(v, what)) return false;
    if (parse(v)) return true;
    Fail(option + " needs " + what + " from " + range + ", not '" + v + "'");
    return false;
}

bool cArgs::Int(int64_t lo, int64_t hi, int64_t& out, const char* what) {
    return Checked(what, std::to_string(lo) + " to " + std::to_string(hi),
                   [&](const std::string& v) { return ParseInt(v, lo, hi, out); });
}

bool cArgs::Number(double lo, double hi, double& out, const char* what) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", lo, hi);
    return Checked(what, range, [&](const std::string& v) { return ParseNumber(v, lo, hi, out); });
}

int cArgs::Fail(const std::string& why) const {
    std::fprintf(stderr, "%s: %s\n%s", m_pTool, why.c_str(), m_strUsage.c_str());
    return EXIT_USAGE;
}

int cArgs::Unexpected() const { return Fail((IsOption() ? "unknown option " : "unexpected argument ") + m_strArg); }

}  // namespace toolargs

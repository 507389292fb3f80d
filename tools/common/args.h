// The tools' command lines: options with their values, numbers read whole and checked against
// their range, and usage errors that name the argument at fault ("TOOL: WHY", then the usage,
// exit code 2).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace toolargs {

constexpr int EXIT_USAGE = 2;

// The whole of s as a decimal integer in [lo, hi].
bool ParseInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out);
// The whole of s as a finite decimal number in [lo, hi].
bool ParseNumber(const std::string& s, double lo, double hi, double& out);

class cArgs {
public:
    cArgs(int argc, char** argv, const char* tool, std::string usage);

    // Moves to the next argument; false after the last.
    bool Next();
    const std::string& Arg() const { return m_strArg; }
    bool Is(const char* option) const { return m_strArg == option; }
    // An option: "-" and a character ("-" alone names standard input or output).
    bool IsOption() const { return m_strArg.size() > 1 && m_strArg[0] == '-'; }

    // The value after the current option, what describing it ("a folder"). On failure each
    // prints the usage error and returns false; the caller returns EXIT_USAGE.
    bool Value(std::string& v, const char* what);
    bool Int(int64_t lo, int64_t hi, int64_t& out, const char* what);
    bool Number(double lo, double hi, double& out, const char* what);

    // Prints the usage error and returns EXIT_USAGE.
    int Fail(const std::string& why) const;
    // "unknown option A" or "unexpected argument A".
    int Unexpected() const;

private:
    // The value after the current option, parsed; on failure "OPTION needs WHAT from RANGE, not 'V'".
    bool Checked(const char* what, const std::string& range, const std::function<bool(const std::string&)>& parse);

    int m_nArgc;
    char** m_ppArgv;
    int m_nAt = 0;
    const char* m_pTool;
    std::string m_strUsage, m_strArg;
};

}  // namespace toolargs

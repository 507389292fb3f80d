// datadump: loads a data or user file with the program's own loader and prints it as JSON.
// Each file kind registers itself from its own source file with DATADUMP_KIND.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace datadump {

struct Kind {
    const char* name;  // for --kind
    // True when the file name (CP932, folder stripped, lower case) is of this kind.
    bool (*match)(const std::string& lowerName);
    // Loads path (a program path, CP932) into out; when resave is not empty, also writes the
    // loaded record there. Returns the loader's message on failure, "" on success.
    std::string (*load)(const std::string& path, nlohmann::ordered_json& out, const std::string& resave);
};

// What loaders depend on (database, system data, common palette), loaded from the project
// folder where it exists before any kind loads; run in order of registration priority.
struct Prereq {
    int order;
    const char* name;
    void (*load)();
};

std::vector<Kind>& Kinds();
std::vector<Prereq>& Prereqs();

struct Registrar {
    explicit Registrar(const Kind& k) { Kinds().push_back(k); }
    explicit Registrar(const Prereq& p) { Prereqs().push_back(p); }
};

// Helpers for matchers.
bool EndsWith(const std::string& s, const char* suffix);
bool StartsWith(const std::string& s, const char* prefix);

}  // namespace datadump

#define DATADUMP_CAT2(a, b) a##b
#define DATADUMP_CAT(a, b) DATADUMP_CAT2(a, b)
#define DATADUMP_REGISTER(...) \
    static ::datadump::Registrar DATADUMP_CAT(s_datadumpReg, __COUNTER__)(__VA_ARGS__)

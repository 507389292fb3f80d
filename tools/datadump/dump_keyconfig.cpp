// The key configuration "user_data\KeyConfig.dat", read as the player reads it. The player never
// writes it, so there is nothing to resave it with.
#include "datadump/datadump.h"
#include "media/input/keyconfig.h"

namespace {

std::string LoadKeyConfig(const std::string& path, nlohmann::ordered_json& out, const std::string& resave) {
    KEYCONFIG config;
    if (!ReadKeyConfig(path, config)) return path + ": cannot be read";
    if (!resave.empty()) return "KeyConfig.dat is only read by the player: it has no writer to resave with";
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const KEYENTRY& k : config.Key)
        keys.push_back({{"nDevice", k.nDevice}, {"sCode", k.sCode}, {"sUnused", k.sUnused}});
    out = {{"Key", keys}, {"nKeys", config.nKeys}, {"nPlayers", config.nPlayers}, {"bUse", config.bUse}};
    return std::string();
}

}  // namespace

DATADUMP_REGISTER(datadump::Kind{"keyconfig", [](const std::string& n) { return n == "keyconfig.dat"; },
                                 LoadKeyConfig});

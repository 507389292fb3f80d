#include "gamedata/prereqs.h"

#include <utility>

#include "core/format.h"
#include "core/record.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "platform/fs.h"
#include "stagedata/palette.h"

std::vector<std::string> LoadProjectPrerequisites() {
    std::vector<std::string> notes;
    if (platform::IsDirectory("data\\database") && !g_Database.Load())
        notes.push_back("the database could not be read; later tables keep their defaults");
    // The flows start effects by their prepared records.
    PrepareEffectTables();
    // After the database: the music numbers are checked against its Bgm table.
    if (const char* path = g_strPath[PATH_SYSTEM_DATA]; platform::Exists(path)) {
        cSystemData sd;
        if (sd.Load(path)) g_SystemData = std::move(sd);
        else notes.push_back(FormatS("%s: using the defaults", LastRecordError().c_str()));
    }
    // After the database (table lengths) and the system data.
    if (const char* path = g_strPath[PATH_COMMON_PALETTE]; platform::Exists(path)) LoadCommonPalette(path);
    return notes;
}

#include "gamedata/recordutil.h"

#include "core/log.h"
#include "core/services.h"

int SaveOrReport(cFileData& rec, std::string_view path) {
    if (rec.Save(path)) return 1;
    if (g_bAbort) return 0;  // saving is refused after a fatal error, as it should be
    std::string why = LastRecordError();
    if (why.empty()) why = std::string(path) + ": not saved";
    ReportLogF("%s の保存に失敗！", why.c_str());
    return 0;
}

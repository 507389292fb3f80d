#include "gamedata/recordutil.h"

#include "core/log.h"
#include "core/services.h"

void ReportSaveFailure(const std::string& why, std::string_view path) {
    // The player is told as well: play goes on, but not as if the game had been saved.
    const std::string text = FormatS("%s の保存に失敗！", why.empty() ? std::string(path).c_str() : why.c_str());
    ReportLog(text);
    ErrorBox(text);
}

int SaveOrReport(cFileData& rec, std::string_view path) {
    if (rec.Save(path)) return 1;
    if (g_bAbort) return 0;  // saving is refused after a fatal error, as it should be
    ReportSaveFailure(LastRecordError(), path);
    return 0;
}

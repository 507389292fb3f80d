// Helpers shared by the user-data records.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/record.h"

// A save of path that failed, why naming the file and the reason (empty: the path alone): the
// run log and a box get the same text, and the caller goes on.
void ReportSaveFailure(const std::string& why, std::string_view path);
// Saves a record atomically; a failure is reported as above.
int SaveOrReport(cFileData& rec, std::string_view path);

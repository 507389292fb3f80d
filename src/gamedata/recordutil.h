// Helpers shared by the user-data records.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/record.h"

// Saves a record atomically; a failure goes to the run log with its reason.
int SaveOrReport(cFileData& rec, std::string_view path);

// What the data loaders depend on, loaded from the project folder (the current directory) for
// the tools that read single files or run stages headless.
#pragma once
#include <string>
#include <vector>

// The database, the system data and the common palette, each where it exists; a missing or
// unreadable one keeps the defaults; the prepared effect tables follow the database. Returns
// notes (CP932) on what could not be read.
std::vector<std::string> LoadProjectPrerequisites();

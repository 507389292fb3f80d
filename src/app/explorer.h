// Showing a file's folder in the desktop's file manager.
#pragma once
#include <string>
#include <vector>

// The folder part of a program path: up to its last backslash (or slash), a 0x5C that is the
// trail byte of a double-byte character not counting; "." when there is none.
std::string FolderOfPath(const std::string& path);
// The command line that ShowInExplorer starts for path: the file manager and the native folder.
std::vector<std::string> ExplorerArgv(const std::string& path);
// Opens the folder that holds path (a program path); a file manager that cannot be started is
// written to the report log.
void ShowInExplorer(const std::string& path);

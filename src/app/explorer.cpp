/*
 * Finds the folder that holds a program path, turns it into a native path and opens it in the
 * desktop's file manager; a failure to start the file manager is only logged.
 */
#include "app/explorer.h"

#include "core/format.h"
#include "core/log.h"
#include "platform/fs.h"
#include "platform/process.h"

// Walks the bytes and skips the second byte of each double-byte pair, so it keeps the last real
// separator: "a\b\c.txt" gives "a\b", "\x" gives "\", and "c.txt" gives ".".
std::string FolderOfPath(const std::string& path) {
    size_t cut = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsDoubleByteChar(path.c_str() + i)) {
            ++i;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/') cut = i;
    }
    if (cut == std::string::npos) return ".";
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

namespace {

std::string NativeFolderOf(const std::string& path) { return platform::NativePath(FolderOfPath(path)); }

}  // namespace

std::vector<std::string> ExplorerArgv(const std::string& path) {
    return platform::OpenFolderArgv(NativeFolderOf(path));
}

void ShowInExplorer(const std::string& path) {
    std::string why;
    if (!platform::OpenFolder(NativeFolderOf(path), &why))
        ReportLogF("ShowInExplorer : xdg-open cannot be started (%s)", why.c_str());
}

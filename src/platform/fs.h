// File system over the program's paths: CP932 bytes, backslash separators (a 0x5C that is the
// trail byte of a double-byte character is not a separator; '/' also separates), each existing
// component matched without regard to case. Native names are UTF-8.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a program path into its components (empty components dropped). pbAbsolute tells
// whether it starts at the root ('/' or '\' first).
std::vector<std::string> SplitPath(std::string_view path, bool* pbAbsolute = nullptr);

// Native UTF-8 path for a program path. Components that exist under another case are
// replaced by the existing name; the first component that does not exist and everything after
// it are converted as they stand. An empty path gives "".
std::string NativePath(std::string_view path);
// Program path (CP932, '/' separators kept) for a native UTF-8 path.
std::string ProgramPath(std::string_view native);

FILE* OpenFile(std::string_view path, const char* mode);
bool Exists(std::string_view path);       // file or folder
bool IsDirectory(std::string_view path);
bool IsLink(std::string_view path);       // a symbolic link itself (not followed)
bool MakeDirectory(std::string_view path);   // false when it exists already or cannot be made
bool RemoveFile(std::string_view path);      // a file or a link, never followed
bool RemoveEmptyDirectory(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);  // replaces 'to' atomically
// As RenameFile, but an existing 'to' is never replaced: false, and 'from' stays.
bool RenameNoReplace(std::string_view from, std::string_view to);
bool SetReadOnly(std::string_view path);  // takes the write permissions away
// Copies a regular file's bytes and last write time to a new file 'to' (which must not exist),
// synced to disk. A link, folder or special file as 'from' is refused. False on any failure
// (a partial 'to' is removed).
bool CopyFile(std::string_view from, std::string_view to);
bool SyncFile(FILE* fp);                  // fflush + fsync; false on any failure
// A whole file's bytes into out. False when it cannot be opened or read (a folder is refused,
// not read as empty) or holds more than nMaxBytes.
bool ReadWholeFile(std::string_view path, std::string& out, size_t nMaxBytes = SIZE_MAX);
// Writes bytes as the whole file, created or emptied first. False when any step fails (a
// full disk shows when the file is closed), with the system's reason in *pWhy.
bool WriteWholeFile(std::string_view path, std::string_view bytes, std::string* pWhy = nullptr);
int64_t FileSize(std::string_view path);  // -1 when it does not exist
// Last write time in seconds since 1970; false when the file cannot be read.
bool FileTimes(std::string_view path, int64_t* pCreate, int64_t* pAccess, int64_t* pWrite);
// Sets the last access and write times (seconds since 1970); false when that fails.
bool SetFileTimes(std::string_view path, int64_t nAccess, int64_t nWrite);

struct DirEntry {
    std::string name;  // CP932
    bool bDir = false;
    bool bLink = false;
    // With bWriteTimes: the last write time (seconds since 1970, of a link's target) as
    // FileTimes gives it; -1 for a folder (or a link to one) and where FileTimes fails.
    int64_t nWrite = -1;
};
// Entries of a folder except "." and "..", sorted by name; false when it cannot be listed.
// bWriteTimes fills nWrite as well, cheaper than FileTimes on each entry.
bool ListDirectory(std::string_view path, std::vector<DirEntry>& out, bool bWriteTimes = false);

std::string CurrentDirectory();  // program path with '/' separators, no trailing separator
bool ChangeDirectory(std::string_view path);
// A new empty folder "PREFIX-XXXXXX" under $TMPDIR (else /tmp), only the caller's to use; its
// program path, or "" when none could be made.
std::string MakeTempDirectory(std::string_view prefix);
// Free bytes available to the caller on the file system that holds path; -1 on failure.
int64_t DiskFree(std::string_view path);

}  // namespace platform

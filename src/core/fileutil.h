// File and path helpers over the program's paths: Shift-JIS bytes, backslash separators ('/'
// separates too; a 0x5C that is the trail byte of a double-byte character does not).
// An absolute path starts with '/' (or '\'); a relative one is relative to the current
// directory. Buffer forms work on a MAX_PATH-byte buffer, so a path holds at most 259 bytes:
// a longer path or result is refused (result 0, path unchanged). String forms keep the same
// limit. Results are 1 for success and 0 for failure.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int MAX_PATH = 260;

// Whether the byte at i separates components: '/' always, '\' unless it is the trail byte of a
// double-byte character.
bool IsPathSeparatorAt(std::string_view path, size_t i);
bool IsAbsolutePath(std::string_view path);

// Windows file-name wildcards: '*' any run of characters, '?' one character (a double-byte
// character counts one). ASCII letters match without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Equality of two names without regard to ASCII case (double-byte characters compare exactly).
bool EqualNoCase(std::string_view a, std::string_view b);

int FileExists(const char* path);  // an existing file or folder
inline int FileExists(const std::string& path) { return FileExists(path.c_str()); }
// Times in seconds since 1970 (UTC); any output may be null. 0 when the file cannot be opened
// for reading (a folder included). Where the file system keeps no creation time, the time of
// the last status change stands for it.
int GetFileTimes(const char* path, int64_t* pCreate, int64_t* pAccess, int64_t* pWrite);

// Deletes the folder and everything in it. Links are deleted themselves, never followed (a
// link given as the path is removed as a link). Stops at the first failure: 0, and what was
// deleted stays deleted.
int DeleteDirectory(const char* path);
inline int DeleteDirectory(const std::string& path) { return DeleteDirectory(path.c_str()); }
// Copies the folder 'from' with its files and subfolders into the new folder 'to' (which must
// not exist). Links are skipped and logged, so nothing outside the tree is copied. Stops at the
// first failure with 0, leaving what was copied; the caller removes it.
int CopyDirectory(const char* from, const char* to);

int ToRelativePath(char (&path)[MAX_PATH], int strip);
int ToRelativePath(std::string& path, int strip);
int ToAbsolutePath(char (&path)[MAX_PATH]);
int ToAbsolutePath(std::string& path);
void StripDirectory(char (&path)[MAX_PATH]);
void StripDirectory(std::string& path);
void StripFileName(char (&path)[MAX_PATH]);
void StripFileName(std::string& path);

// The extension is the text after the last '.' of the file name (the part after the last
// separator); a dot in a folder name does not count.
int ChangeExtension(char (&dest)[MAX_PATH], const char* src, const char* ext);
int ChangeExtension(std::string& dest, const std::string& src, const char* ext);
int RemoveExtension(char (&path)[MAX_PATH]);
int RemoveExtension(std::string& path);
int GetExtension(char (&dest)[MAX_PATH], const char* path);
int GetExtension(std::string& dest, const std::string& path);

// Appends folder + name of the entries matching "*." + ext (ext may hold wildcards), in listing
// order (sorted by name). A backslash is added to the folder unless it ends with a separator.
// 0 when nothing matches or the folder cannot be listed.
int ListFiles(std::vector<std::string>& out, const char* folder, const char* ext);
// A listed file with its last write time as GetFileTimes gives it (0 when that would fail).
struct cListedFile {
    std::string path;
    int64_t nWrite = 0;
    int bTimes = 0;  // GetFileTimes would succeed
};
// ListFiles with the write times, read in one pass over the folder.
int ListFiles(std::vector<cListedFile>& out, const char* folder, const char* ext);

// "%s (%d).%s": the source without its extension, " (n)." and the extension (at most 28 bytes).
int MakeNumberedFileName(char (&dest)[MAX_PATH], const char* src, int32_t n);
int MakeNumberedFileName(std::string& dest, const std::string& src, int32_t n);

// The existing file path-with-ext "_" ddd with the highest three-digit number, 999 down to 000;
// 0 (dest unchanged) when none exists.
int FindLatestVersionFile(char (&dest)[MAX_PATH], const char* path, const char* ext);
int FindLatestVersionFile(std::string& dest, const std::string& path, const char* ext);

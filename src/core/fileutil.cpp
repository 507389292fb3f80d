/*
 * Path and folder helpers for paths held as byte strings whose double-byte characters are told
 * apart by their Shift-JIS lead and trail bytes, with both '\\' and '/' as separators. Every scan
 * steps over whole characters, so a trail byte equal to '\\' is never read as a separator. The
 * real work is done by the *Str routines on std::string. Each public function comes as a MAX_PATH
 * buffer overload and a std::string overload, and both go through FromBuf/ToBuf or
 * EditBuf/EditString, which refuse any path or result that leaves no room for the terminating NUL.
 * Folder listing, existence, copying and removal are delegated to the platform layer.
 */
#include "core/fileutil.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace {

constexpr size_t NPOS = std::string_view::npos;

// Length of the character at i: 2 for a double-byte character, else 1.
size_t CharLen(std::string_view s, size_t i) {
    // A lead byte counts as double-byte only when a valid trail byte follows it, so a lone lead
    // byte at the very end counts as one byte.
    return i + 1 < s.size() && platform::IsSjisLead(uint8_t(s[i])) && platform::IsSjisTrail(uint8_t(s[i + 1])) ? 2 : 1;
}

// Only ASCII letters are folded; every other byte, including both bytes of a double-byte
// character, is compared exactly.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// Whether the characters of a at i and b at j are the same without regard to ASCII case.
bool SameChar(std::string_view a, size_t i, std::string_view b, size_t j) {
    size_t n = CharLen(a, i);
    // Different lengths mean one side is a double-byte character and the other is not, so they
    // never match.
    if (n != CharLen(b, j)) return false;
    if (n == 1) return FoldCase(a[i]) == FoldCase(b[j]);
    return a[i] == b[j] && a[i + 1] == b[j + 1];
}

// Position of the last separator among the bytes [0, end), scanning whole characters from the
// start so that a 0x5C trail byte is never taken for one; NPOS when there is none.
size_t LastSeparator(std::string_view p, size_t end) {
    size_t last = NPOS;
    for (size_t i = 0; i < end && i < p.size(); i += CharLen(p, i))
        if (p[i] == '\\' || p[i] == '/') last = i;
    return last;
}

// Goes through IsPathSeparatorAt, so a final 0x5C that is the trail byte of a double-byte
// character does not count.
bool EndsWithSeparator(std::string_view p) { return !p.empty() && IsPathSeparatorAt(p, p.size() - 1); }

// Position of the dot that starts the file name's extension; NPOS when there is none.
size_t ExtensionDot(std::string_view p) {
    size_t sep = LastSeparator(p, p.size());
    size_t dot = p.rfind('.');
    // A dot before the last separator belongs to a folder name: "a.b/c" has no extension, while
    // "a/b." has an empty one.
    if (dot == NPOS || (sep != NPOS && dot < sep)) return NPOS;
    return dot;
}

// Components with "." and ".." resolved; ".." at the root stays at the root.
std::vector<std::string> Normalize(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (const std::string& s : parts) {
        if (s == ".") continue;
        if (s == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(s);
    }
    return out;
}

// At most MAX_PATH - 1 bytes, leaving room for the NUL.
bool FitsPath(std::string_view s) { return s.size() < size_t(MAX_PATH); }

// The text of a path buffer; false when it holds no terminating NUL.
bool FromBuf(const char* buf, std::string& s) {
    if (!buf) return false;
    // strnlen stops at MAX_PATH, so an unterminated buffer is never read past its end.
    size_t n = strnlen(buf, MAX_PATH);
    if (n >= size_t(MAX_PATH)) return false;
    s.assign(buf, n);
    return true;
}

int ToBuf(char (&buf)[MAX_PATH], const std::string& s) {
    if (!FitsPath(s)) return 0;
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = '\0';
    return 1;
}

// Runs an edit on a path buffer or string; refused when the path or the result is too long.
template <class F>
int EditBuf(char (&buf)[MAX_PATH], F edit) {
    std::string s;
    // The buffer is written only when the text can be read, the edit succeeds and the result fits;
    // otherwise it keeps its old contents.
    if (!FromBuf(buf, s) || !edit(s)) return 0;
    return ToBuf(buf, s);
}

template <class F>
int EditString(std::string& str, F edit) {
    if (!FitsPath(str)) return 0;
    // The edit works on a copy, so str is untouched when the edit fails or the result is too long.
    std::string s = str;
    if (!edit(s) || !FitsPath(s)) return 0;
    str = std::move(s);
    return 1;
}

bool MakeAbsolute(std::string& s) {
    if (IsAbsolutePath(s)) return true;
    if (s.empty()) return false;
    std::string cwd = platform::CurrentDirectory();
    if (cwd.empty()) return false;
    // Example: cwd "/home/u" and s "a/../b/" give the parts home, u, a, .., b, which normalise to
    // home, u, b and produce "/home/u/b/". The result uses '/', keeps a trailing separator, and
    // becomes "/" when no parts remain.
    std::vector<std::string> parts = platform::SplitPath(cwd), rel = platform::SplitPath(s);
    parts.insert(parts.end(), rel.begin(), rel.end());
    parts = Normalize(parts);
    std::string r;
    for (const std::string& p : parts) r += "/" + p;
    if (r.empty() || EndsWithSeparator(s)) r += '/';
    s = std::move(r);
    return true;
}

bool MakeRelative(std::string& s, int strip) {
    if (!IsAbsolutePath(s)) return true;
    std::string cwd = platform::CurrentDirectory();
    if (cwd.empty()) return false;
    std::vector<std::string> from = Normalize(platform::SplitPath(cwd)), to = Normalize(platform::SplitPath(s));
    size_t k = 0;
    while (k < from.size() && k < to.size() && EqualNoCase(from[k], to[k])) ++k;
    // Example: cwd /a/b/c and s /a/x share k = 1, which gives "..", then "..\..", then "..\..\x".
    // When cwd is a prefix, as with cwd /a and s /a/b, the result starts with "." and gives ".\b".
    std::string r = k == from.size() ? "." : "..";
    for (size_t i = k + 1; i < from.size(); ++i) r += "\\..";
    for (size_t i = k; i < to.size(); ++i) r += "\\" + to[i];
    if (to.size() > k && EndsWithSeparator(s)) r += '\\';
    // Only a leading ".\" is stripped, so ".\b" becomes "b"; a path starting with "..\" keeps it
    // because r[1] is '.'.
    if (strip && r.size() > 1 && r[0] == '.' && r[1] == '\\') r.erase(0, 2);
    s = std::move(r);
    return true;
}

void StripDirectoryStr(std::string& s) {
    if (s.size() < 2) return;
    // Skipping the last byte keeps a trailing separator from being the cut point: "a\b\" becomes
    // "b\". Strings shorter than two bytes are left as they are.
    size_t sep = LastSeparator(s, s.size() - 1);  // the last byte is not examined
    if (sep != NPOS) s.erase(0, sep + 1);
}

void StripFileNameStr(std::string& s) {
    // The separator itself is kept: "a\b.txt" becomes "a\". A name with no folder becomes empty.
    size_t sep = LastSeparator(s, s.size());
    if (sep == NPOS) s.clear();
    else s.resize(sep + 1);
}

// dest = src with its extension replaced (or cut with a null ext); false when src has none
// (dest is then the copy).
bool ChangeExtensionStr(std::string& dest, std::string_view src, const char* ext) {
    size_t dot = ExtensionDot(src);
    if (dot == NPOS) {
        dest.assign(src);
        return false;
    }
    // With ext, the dot stays and ext follows it: "a\b.txt" with "bak" gives "a\b.bak". A null ext
    // cuts the dot as well, giving "a\b".
    dest.assign(src.substr(0, ext ? dot + 1 : dot));
    if (ext) dest += ext;
    return true;
}

bool RemoveExtensionStr(std::string& s) {
    size_t dot = ExtensionDot(s);
    if (dot == NPOS) return false;
    s.resize(dot);
    return true;
}

bool GetExtensionStr(std::string& dest, std::string_view path) {
    size_t dot = ExtensionDot(path);
    if (dot == NPOS) return false;
    dest.assign(path.substr(dot + 1));
    return true;
}

constexpr size_t MAX_NUMBERED_EXT = 28;

bool MakeNumberedStr(std::string& dest, std::string_view src, int32_t n) {
    std::string ext, stem(src);
    // A name without an extension, or with one longer than MAX_NUMBERED_EXT bytes, is refused.
    if (!GetExtensionStr(ext, src) || ext.size() > MAX_NUMBERED_EXT) return false;
    RemoveExtensionStr(stem);
    char num[16];
    // Example: "save.dat" with n = 3 gives "save (3).dat".
    std::snprintf(num, sizeof num, " (%d).", int(n));
    dest = stem + num + ext;
    return FitsPath(dest);
}

std::string VersionSuffix(int n) {
    char buf[16];
    // Always three digits for n from 0 to 999: 7 gives "_007" and 42 gives "_042".
    std::snprintf(buf, sizeof buf, "_%d%d%d", n / 100, n / 10 % 10, n % 10);
    return buf;
}

bool FindLatestStr(std::string& dest, std::string_view path, const char* ext) {
    std::string base;
    // Example: "dir\data.ini" with ext "sav" gives base "dir\data.sav", and the candidates run
    // from "dir\data.sav_999" down to "dir\data.sav_000".
    ChangeExtensionStr(base, path, ext);  // used as it is when it has no extension
    // Every candidate has the length of base + "_000", so a single check covers them all.
    if (!FitsPath(base + "_000")) return false;
    // One listing of the folder narrows the thousand probes to the names present; without a
    // listing every name is probed.
    std::string dir = base;
    StripFileNameStr(dir);
    // dir keeps its trailing separator, so what follows it is the bare file name.
    std::string_view file = std::string_view(base).substr(dir.size());
    std::vector<platform::DirEntry> entries;
    bool listed = platform::ListDirectory(dir, entries);
    bool present[1000] = {};
    for (const platform::DirEntry& e : entries) {
        std::string_view name = e.name;
        // A candidate is exactly the file name plus four bytes, with the name compared without
        // regard to ASCII case.
        if (name.size() != file.size() + 4 || !EqualNoCase(name.substr(0, file.size()), file)) continue;
        std::string_view d = name.substr(file.size());
        if (d[0] != '_') continue;
        int n = 0;
        bool digits = true;
        for (size_t i = 1; i < 4; ++i) {
            digits = digits && d[i] >= '0' && d[i] <= '9';
            // n is also built from non-digits, but it indexes present only when all three bytes
            // are digits, which keeps the index between 0 and 999.
            n = n * 10 + (d[i] - '0');
        }
        if (digits) present[n] = true;
    }
    // The highest number is tried first, so the first file that exists is the latest. The listing
    // only filters the probes, and FileExists still confirms each one.
    for (int n = 999; n >= 0; --n) {
        if (listed && !present[n]) continue;
        std::string name = base + VersionSuffix(n);
        if (FileExists(name)) {
            dest = std::move(name);
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsPathSeparatorAt(std::string_view path, size_t i) {
    if (i >= path.size()) return false;
    // A separator at i counts only when a whole-character scan from the start lands on i.
    return LastSeparator(path, i + 1) == i;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

// '*' matches any run of characters and '?' matches one whole character, two bytes for a
// double-byte one. Letters match without regard to ASCII case, so "*.dat" matches "A.DAT".
bool WildcardMatch(std::string_view pat, std::string_view name) {
    size_t p = 0, n = 0, starP = NPOS, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pat.size() && (pat[p] == '?' || SameChar(pat, p, name, n))) {
            p += pat[p] == '?' ? 1 : CharLen(pat, p);
            n += CharLen(name, n);
            continue;
        }
        // A mismatch with no earlier '*' to fall back on ends the match.
        if (starP == NPOS) return false;
        // Let the last '*' take one more character and try again.
        starN += CharLen(name, starN);
        n = starN;
        p = starP;
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The loop steps by a's character lengths; SameChar rejects any position where b splits
    // differently.
    for (size_t i = 0; i < a.size(); i += CharLen(a, i))
        if (!SameChar(a, i, b, i)) return false;
    return true;
}

int FileExists(const char* path) { return path && platform::Exists(path) ? 1 : 0; }

int GetFileTimes(const char* path, int64_t* pCreate, int64_t* pAccess, int64_t* pWrite) {
    // A directory gives 0 even when it exists.
    if (!path || platform::IsDirectory(path)) return 0;
    return platform::FileTimes(path, pCreate, pAccess, pWrite) ? 1 : 0;
}

int DeleteDirectory(const char* path) {
    if (!path || !*path) return 0;  // never the current directory by accident
    // A link is removed as an entry of its own and is not followed.
    if (platform::IsLink(path)) return platform::RemoveFile(path) ? 1 : 0;
    std::string dir = path;
    if (!EndsWithSeparator(dir)) dir += '\\';
    std::vector<platform::DirEntry> entries;
    if (!platform::ListDirectory(dir, entries)) return 0;
    for (const platform::DirEntry& e : entries) {
        std::string full = dir + e.name;
        // Only real subfolders are descended into; links and files are removed directly. The first
        // failure stops the walk and leaves whatever was already deleted gone.
        bool ok = e.bDir && !e.bLink ? DeleteDirectory(full.c_str()) != 0 : platform::RemoveFile(full);
        if (!ok) return 0;
    }
    // The folder itself is removed last, once it is empty.
    return platform::RemoveEmptyDirectory(path) ? 1 : 0;
}

int CopyDirectory(const char* from, const char* to) {
    if (!from || !*from || !to || !*to) return 0;
    std::string src = from, dst = to;
    if (!EndsWithSeparator(src)) src += '\\';
    if (!EndsWithSeparator(dst)) dst += '\\';
    // List before making the target, so that a target inside the source is not copied into
    // itself.
    std::vector<platform::DirEntry> entries;
    if (!platform::ListDirectory(src, entries) || !platform::MakeDirectory(to)) {
        ReportLogF("CopyDirectory: %s could not be copied to %s", from, to);
        return 0;
    }
    for (const platform::DirEntry& e : entries) {
        std::string a = src + e.name, b = dst + e.name;
        // A link is logged and skipped without failing the copy.
        if (e.bLink) {
            ReportLogF("CopyDirectory: link %s skipped", a.c_str());
            continue;
        }
        if (e.bDir) {
            // A failure deeper down stops the whole copy, and nothing already copied is removed.
            if (!CopyDirectory(a.c_str(), b.c_str())) return 0;
        } else if (!platform::CopyFile(a, b)) {
            ReportLogF("CopyDirectory: %s could not be copied to %s", a.c_str(), b.c_str());
            return 0;
        }
    }
    return 1;
}

int ToRelativePath(char (&path)[MAX_PATH], int strip) {
    return EditBuf(path, [&](std::string& s) { return MakeRelative(s, strip); });
}
int ToRelativePath(std::string& path, int strip) {
    return EditString(path, [&](std::string& s) { return MakeRelative(s, strip); });
}
int ToAbsolutePath(char (&path)[MAX_PATH]) { return EditBuf(path, MakeAbsolute); }
int ToAbsolutePath(std::string& path) { return EditString(path, MakeAbsolute); }

void StripDirectory(char (&path)[MAX_PATH]) {
    EditBuf(path, [](std::string& s) { return StripDirectoryStr(s), true; });
}
void StripDirectory(std::string& path) {
    EditString(path, [](std::string& s) { return StripDirectoryStr(s), true; });
}
void StripFileName(char (&path)[MAX_PATH]) {
    EditBuf(path, [](std::string& s) { return StripFileNameStr(s), true; });
}
void StripFileName(std::string& path) {
    EditString(path, [](std::string& s) { return StripFileNameStr(s), true; });
}

int ChangeExtension(char (&dest)[MAX_PATH], const char* src, const char* ext) {
    std::string s, d;
    if (!FromBuf(src, s)) return 0;
    bool found = ChangeExtensionStr(d, s, ext);
    // When src has no extension, dest still receives the unchanged copy if it fits, but the result
    // is 0.
    return ToBuf(dest, d) && found ? 1 : 0;
}
int ChangeExtension(std::string& dest, const std::string& src, const char* ext) {
    std::string d;
    // As with the buffer overload, dest receives the copy but the result is 0 when src has no
    // extension.
    if (!FitsPath(src)) return 0;
    bool found = ChangeExtensionStr(d, src, ext);
    if (!FitsPath(d)) return 0;
    dest = std::move(d);
    return found ? 1 : 0;
}

int RemoveExtension(char (&path)[MAX_PATH]) { return EditBuf(path, RemoveExtensionStr); }
int RemoveExtension(std::string& path) { return EditString(path, RemoveExtensionStr); }

int GetExtension(char (&dest)[MAX_PATH], const char* path) {
    std::string s, ext;
    if (!FromBuf(path, s) || !GetExtensionStr(ext, s)) return 0;
    return ToBuf(dest, ext);
}
int GetExtension(std::string& dest, const std::string& path) {
    if (!FitsPath(path)) return 0;
    // The extension is never longer than a path that fits, so its length is not checked again.
    return GetExtensionStr(dest, path) ? 1 : 0;
}

namespace {

// The entries of folder matching "*." + ext, each given to add with its program path.
template <class Add>
int ForListedFiles(const char* folder, const char* ext, bool bWriteTimes, Add add) {
    std::string dir = folder ? folder : "";
    if (!dir.empty() && !EndsWithSeparator(dir)) dir += '\\';
    // A null ext gives the pattern "*.", and names are matched without regard to ASCII case.
    std::string pattern = std::string("*.") + (ext ? ext : "");
    std::vector<platform::DirEntry> entries;
    if (!platform::ListDirectory(dir, entries, bWriteTimes)) return 0;
    int found = 0;
    for (const platform::DirEntry& e : entries) {
        if (!WildcardMatch(pattern, e.name)) continue;
        add(dir + e.name, e);
        found = 1;
    }
    // An empty match gives 0, the same as a folder that could not be listed.
    return found;
}

}  // namespace

int ListFiles(std::vector<std::string>& out, const char* folder, const char* ext) {
    return ForListedFiles(folder, ext, false,
                          [&](std::string&& path, const platform::DirEntry&) { out.push_back(std::move(path)); });
}

int ListFiles(std::vector<cListedFile>& out, const char* folder, const char* ext) {
    return ForListedFiles(folder, ext, true, [&](std::string&& path, const platform::DirEntry& e) {
        // A negative write time is taken to mean no time: it is stored as 0 with its flag cleared.
        const int bTimes = e.nWrite >= 0 ? 1 : 0;
        out.push_back({std::move(path), bTimes ? e.nWrite : 0, bTimes});
    });
}

int MakeNumberedFileName(char (&dest)[MAX_PATH], const char* src, int32_t n) {
    std::string s, d;
    if (!FromBuf(src, s) || !MakeNumberedStr(d, s, n)) return 0;
    return ToBuf(dest, d);
}
int MakeNumberedFileName(std::string& dest, const std::string& src, int32_t n) {
    std::string d;
    if (!FitsPath(src) || !MakeNumberedStr(d, src, n)) return 0;
    dest = std::move(d);
    return 1;
}

int FindLatestVersionFile(char (&dest)[MAX_PATH], const char* path, const char* ext) {
    std::string s, d;
    if (!FromBuf(path, s) || !FindLatestStr(d, s, ext)) return 0;
    return ToBuf(dest, d);
}
int FindLatestVersionFile(std::string& dest, const std::string& path, const char* ext) {
    std::string d;
    if (!FitsPath(path) || !FindLatestStr(d, path, ext)) return 0;
    dest = std::move(d);
    return 1;
}

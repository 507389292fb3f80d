/*
 * Maps the program's CP932, backslash-separated paths onto native UTF-8 paths and runs POSIX file
 * calls on the result. NativePath splits a path with SplitPath, which keeps each double-byte
 * character whole, converts each component to UTF-8, and replaces each existing component with its
 * name on disk as FindComponent finds it regardless of ASCII case. Every public operation first
 * goes through NativePath, and an empty native path counts as failure. Renames sync the target
 * folder, and copies sync the new file, so that they survive a crash.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"

namespace platform {

namespace {

// ASCII case folding is what matters for authored names; other bytes compare as they are.
bool SameNoCase(const std::string& a, const std::string& b) {
    // Only A-Z are folded, by adding 32 ('A' 65 becomes 'a' 97); every other byte, including UTF-8
    // bytes, must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (x >= 'A' && x <= 'Z') x = uint8_t(x + 32);
        if (y >= 'A' && y <= 'Z') y = uint8_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

// An empty native path counts as missing, so a failed NativePath needs no separate check;
// follow=false uses lstat so that a link itself is examined.
bool StatPath(const std::string& native, struct stat& st, bool follow = true) {
    if (native.empty()) return false;
    return (follow ? ::stat(native.c_str(), &st) : ::lstat(native.c_str(), &st)) == 0;
}

// The name under which a component exists in a folder: the exact name when it exists, else the
// first entry (in sorted order) equal to it without regard to case, else "".
std::string FindComponent(const std::string& dir, const std::string& name) {
    // An empty dir means the name alone, relative to the current folder; the root case avoids a
    // doubled "//".
    std::string full = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
    struct stat st;
    // The exact name is tried first with lstat, so that no folder scan is needed and a dangling
    // link still counts as existing.
    if (::lstat(full.c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::string();
    std::vector<std::string> hits;
    while (dirent* e = ::readdir(d))
        if (SameNoCase(e->d_name, name)) hits.emplace_back(e->d_name);
    ::closedir(d);
    if (hits.empty()) return std::string();
    // Sorting makes the choice among several case variants stable: of "Data" and "DATA", byte
    // order puts "DATA" first.
    std::sort(hits.begin(), hits.end());
    return hits.front();
}

}  // namespace

std::vector<std::string> SplitPath(std::string_view path, bool* pbAbsolute) {
    std::vector<std::string> parts;
    if (pbAbsolute) *pbAbsolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    std::string cur;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = uint8_t(path[i]);
        // A lead byte followed by a trail byte is copied as a pair, so a trail byte of 0x5C never
        // splits the component.
        if (IsSjisLead(c) && i + 1 < path.size() && IsSjisTrail(uint8_t(path[i + 1]))) {
            cur += path[i];
            cur += path[i + 1];
            ++i;
            continue;
        }
        // Consecutive separators leave cur empty and add nothing, so "a\\\\b" gives {"a", "b"}.
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
            continue;
        }
        cur += char(c);
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

std::string NativePath(std::string_view path) {
    if (path.empty()) return std::string();
    bool abs = false;
    std::vector<std::string> parts = SplitPath(path, &abs);
    std::string out = abs ? "/" : "";
    // Once a component is missing, nothing below it can exist, so the remaining components skip
    // the folder lookups and are appended as converted.
    bool exists = true;
    for (const std::string& p : parts) {
        std::string name = Cp932ToUtf8(p);
        if (exists && name != "." && name != "..") {
            std::string found = FindComponent(out, name);
            if (found.empty()) exists = false;
            else name = found;
        }
        // No separator goes after the root "/" or before the first relative component.
        if (!out.empty() && out != "/") out += '/';
        out += name;
    }
    // A path of only separators, such as "\\", has no components and becomes "/".
    if (out.empty()) out.assign(1, abs ? '/' : '.');
    return out;
}

std::string ProgramPath(std::string_view native) { return Utf8ToCp932(native); }

FILE* OpenFile(std::string_view path, const char* mode) {
    std::string n = NativePath(path);
    if (n.empty()) return nullptr;
    return std::fopen(n.c_str(), mode);
}

bool Exists(std::string_view path) {
    struct stat st;
    return StatPath(NativePath(path), st);
}

bool IsDirectory(std::string_view path) {
    struct stat st;
    return StatPath(NativePath(path), st) && S_ISDIR(st.st_mode);
}

bool IsLink(std::string_view path) {
    struct stat st;
    return StatPath(NativePath(path), st, false) && S_ISLNK(st.st_mode);
}

bool MakeDirectory(std::string_view path) {
    std::string n = NativePath(path);
    return !n.empty() && ::mkdir(n.c_str(), 0777) == 0;
}

bool RemoveFile(std::string_view path) {
    std::string n = NativePath(path);
    return !n.empty() && ::unlink(n.c_str()) == 0;
}

bool RemoveEmptyDirectory(std::string_view path) {
    std::string n = NativePath(path);
    return !n.empty() && ::rmdir(n.c_str()) == 0;
}

namespace {

// Makes a rename into the folder of the native path b durable.
void SyncFolderOf(const std::string& b) {
    // The folder is everything before the last '/'; a bare name gives "" and syncs the current
    // folder.
    std::string dir = b.substr(0, b.find_last_of('/') == std::string::npos ? 0 : b.find_last_of('/'));
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool RenameFile(std::string_view from, std::string_view to) {
    std::string a = NativePath(from), b = NativePath(to);
    // rename replaces an existing target atomically; the folder sync makes the new entry durable.
    if (a.empty() || b.empty() || ::rename(a.c_str(), b.c_str()) != 0) return false;
    SyncFolderOf(b);
    return true;
}

bool RenameNoReplace(std::string_view from, std::string_view to) {
    std::string a = NativePath(from), b = NativePath(to);
    if (a.empty() || b.empty()) return false;
    // RENAME_NOREPLACE makes the call fail with EEXIST when 'to' exists, which the errno check
    // below returns as false.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag: a second link fails when 'to' exists.
        if (errno != EINVAL && errno != ENOSYS) return false;
        // link fails when 'to' exists, so it is never replaced; only then is the old name dropped,
        // which leaves both names for a moment.
        if (::link(a.c_str(), b.c_str()) != 0) return false;
        ::unlink(a.c_str());
    }
    SyncFolderOf(b);
    return true;
}

bool SetReadOnly(std::string_view path) {
    std::string n = NativePath(path);
    struct stat st;
    if (n.empty() || ::stat(n.c_str(), &st) != 0) return false;
    // Only the three write bits are cleared, so 0644 becomes 0444 and execute bits stay.
    return ::chmod(n.c_str(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool CopyFile(std::string_view from, std::string_view to) {
    std::string a = NativePath(from), b = NativePath(to);
    if (a.empty() || b.empty()) return false;
    // O_NONBLOCK keeps a fifo from blocking the open; it is refused below as not regular.
    int in = ::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // O_EXCL makes the open fail when 'to' already exists, so an existing file is never
    // overwritten.
    int out = ::open(b.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // A read of 0 is the end of the file; a negative one has already marked the copy as
        // failed.
        if (n <= 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            // A write of 0 counts as failure so that the loop cannot spin forever.
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (ok) {
        // The access and write times are copied to the nanosecond; a failure of futimens does not
        // fail the copy.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        ok = ::fsync(out) == 0;
    }
    // Write errors can be deferred to close, so its result counts too; the close runs even after
    // an earlier failure.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) ::unlink(b.c_str());
    return ok;
}

bool SyncFile(FILE* fp) {
    // ferror catches write errors that the stream recorded earlier, even when fflush now succeeds.
    if (!fp || std::fflush(fp) != 0 || std::ferror(fp)) return false;
    return ::fsync(::fileno(fp)) == 0;
}

bool ReadWholeFile(std::string_view path, std::string& out, size_t nMaxBytes) {
    out.clear();
    FILE* fp = OpenFile(path, "rb");
    if (!fp) return false;
    // Reading a folder fails with EISDIR: the error flag, not the end, stops the loop.
    char buf[65536];
    bool ok = true;
    for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) {
        // The subtraction cannot overflow where out.size() + n could with SIZE_MAX: with a limit
        // of 100, 80 bytes held and 30 read, 30 > 20 fails.
        ok = n <= nMaxBytes - out.size();
        if (ok) out.append(buf, n);
    }
    ok = ok && !std::ferror(fp);
    std::fclose(fp);
    if (!ok) out.clear();
    return ok;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes, std::string* pWhy) {
    // errno is cleared so that a failure that sets no errno is reported as EIO rather than as a
    // stale error.
    errno = 0;
    FILE* fp = OpenFile(path, "wb");
    bool ok = fp && std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    int err = errno;
    // fclose writes out the buffered data, so a full disk often fails only here.
    if (fp && std::fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok && pWhy) *pWhy = std::strerror(err ? err : EIO);
    return ok;
}

int64_t FileSize(std::string_view path) {
    struct stat st;
    if (!StatPath(NativePath(path), st)) return -1;
    return int64_t(st.st_size);
}

bool FileTimes(std::string_view path, int64_t* pCreate, int64_t* pAccess, int64_t* pWrite) {
    struct stat st;
    std::string n = NativePath(path);
    // access refuses a file that cannot be read; st_ctime is the status change time, handed out as
    // the creation time.
    if (!StatPath(n, st) || ::access(n.c_str(), R_OK) != 0) return false;
    if (pCreate) *pCreate = int64_t(st.st_ctime);
    if (pAccess) *pAccess = int64_t(st.st_atime);
    if (pWrite) *pWrite = int64_t(st.st_mtime);
    return true;
}

bool SetFileTimes(std::string_view path, int64_t nAccess, int64_t nWrite) {
    // The nanosecond fields stay 0, so times are set to whole seconds; flag 0 follows links.
    struct timespec times[2] = {};
    times[0].tv_sec = time_t(nAccess);
    times[1].tv_sec = time_t(nWrite);
    return ::utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) == 0;
}

bool ListDirectory(std::string_view path, std::vector<DirEntry>& out, bool bWriteTimes) {
    std::string n = NativePath(path);
    DIR* d = ::opendir(n.empty() ? "." : n.c_str());
    if (!d) return false;
    // Entries are looked at relative to the open folder: no path walk for each of them.
    const int fd = ::dirfd(d);
    std::vector<DirEntry> v;
    while (dirent* e = ::readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        DirEntry de;
        de.name = Utf8ToCp932(e->d_name);
        struct stat st;
        // The first fstatat does not follow links, to learn whether the entry is a link; the
        // second follows it for the target's time, and a broken link keeps -1.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            de.bLink = S_ISLNK(st.st_mode);
            de.bDir = S_ISDIR(st.st_mode);
            const bool bStat = !de.bLink || ::fstatat(fd, e->d_name, &st, 0) == 0;
            // After the second stat, st describes the target, so a link to a folder is skipped as
            // well.
            if (bWriteTimes && bStat && !S_ISDIR(st.st_mode) && ::faccessat(fd, e->d_name, R_OK, 0) == 0)
                de.nWrite = int64_t(st.st_mtime);
        }
        v.push_back(std::move(de));
    }
    ::closedir(d);
    // Names are sorted in CP932 byte order and appended to out without clearing it.
    std::sort(v.begin(), v.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    out.insert(out.end(), v.begin(), v.end());
    return true;
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    // getcwd fails when the path does not fit in PATH_MAX; that gives "".
    if (!::getcwd(buf, sizeof buf)) return std::string();
    return ProgramPath(buf);
}

bool ChangeDirectory(std::string_view path) {
    std::string n = NativePath(path);
    return !n.empty() && ::chdir(n.c_str()) == 0;
}

std::string MakeTempDirectory(std::string_view prefix) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700.
    if (!::mkdtemp(tmpl.data())) return std::string();
    return ProgramPath(tmpl);
}

int64_t DiskFree(std::string_view path) {
    std::string n = NativePath(path.empty() ? std::string_view(".") : path);
    struct statvfs s;
    if (::statvfs(n.c_str(), &s) != 0) return -1;
    // f_bavail counts the blocks open to unprivileged users, in units of the fragment size.
    return int64_t(s.f_bavail) * int64_t(s.f_frsize);
}

}  // namespace platform

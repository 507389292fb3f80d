/*
 * Reads, writes and dumps records through per-class field layouts. Each cFileData registers its
 * fields. MakeLayout turns that registration into offsets from the record's start, once per class
 * and version, and cArchive::BaseBody walks those offsets. A file is a 4-byte version, then for
 * each record a field count, the fields' raw bytes, a string count and the strings, each with a
 * length that includes its NUL. Saving writes to the path plus ".tmp~" and moves that onto the
 * path only in Close; reading goes through a 64 KiB window and never past the size the file had
 * when opened.
 */
#include "core/record.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <typeinfo>

#include "core/services.h"
#include "platform/fs.h"

int32_t g_nDataVersion = DATA_VERSION;
// The version read from the header of the last file opened for loading.
int32_t g_nFileVersion = DATA_VERSION;
int32_t g_bNewerFile = 0;
int32_t g_bStripCR = 1;
// On reading, receives the first 4 bytes of each skip field of 4 or more bytes; the last such
// field read wins.
int32_t g_nSkipField = 0;

namespace {
// Per thread, so loads running together keep their own messages. Load and Save empty it first.
thread_local std::string t_strLastError;

void SetLastError(const std::string& s) { t_strLastError = s; }
}  // namespace

std::string LastRecordError() { return t_strLastError; }

// ---- cFileData ----

namespace {

// Layouts by class and version, made once and never freed (threads keep pointers to them; global
// records use them before and after this file's own statics live).
struct cLayoutStore {
    std::mutex mtx;
    // Keyed by record type and version, because a class can register different fields for each
    // version.
    std::map<std::pair<const std::type_info*, int32_t>, std::unique_ptr<cFieldLayout>> map;
};
cLayoutStore& LayoutStore() {
    static cLayoutStore* p = new cLayoutStore;
    return *p;
}

// Each thread remembers the layouts it used last, so that a lookup takes no lock.
struct cLayoutSlot {
    const std::type_info* pType;
    int32_t nVersion;
    const cFieldLayout* pLayout;
};
constexpr size_t LAYOUT_SLOTS = 64;  // a power of two
// Zero-initialised, so a slot that was never used has a null type and can never match.
thread_local cLayoutSlot t_aLayoutSlot[LAYOUT_SLOTS];

size_t SlotOf(const std::type_info* pType, int32_t nVersion) {
    // Mixes the type's address with the version. Two keys that share a slot only replace each
    // other, and the loser's next lookup goes back to MakeLayout.
    return ((reinterpret_cast<uintptr_t>(pType) >> 4) ^ uint32_t(nVersion) * 0x9E3779B1u) & (LAYOUT_SLOTS - 1);
}

#ifdef PLAYER_CHECK_LAYOUTS
// A shared layout must say what a registration of this very record says.
void CheckLayout(cFileData& rec, int32_t nVersion, const cFieldLayout& layout) {
    char* base = reinterpret_cast<char*>(&rec);
    cVec<FIELDDATA> keepField;
    cVec<STRINGDATA> keepString;
    // The record's own lists are put aside so that RegisterFields fills empty ones. They are
    // restored before any abort.
    keepField.swap(rec.m_vecField);
    keepString.swap(rec.m_vecString);
    rec.RegisterFields(nVersion);
    bool ok = rec.m_vecField.size() == layout.vecField.size() && rec.m_vecString.size() == layout.vecString.size();
    for (size_t i = 0; ok && i < rec.m_vecField.size(); ++i) {
        const FIELDDATA& f = rec.m_vecField[i];
        const cFieldLayout::Field& l = layout.vecField[i];
        // Names are compared as pointers, so they must be the same registered string, not just
        // equal text.
        ok = f.kind == l.kind && f.nSize == l.nSize && f.nCount == l.nCount && f.pszName == l.pszName &&
             (f.kind == eFieldKind::Skip || f.pData == base + l.nOffset);
    }
    for (size_t i = 0; ok && i < rec.m_vecString.size(); ++i)
        ok = reinterpret_cast<char*>(rec.m_vecString[i].pStr) == base + layout.vecString[i].nOffset &&
             rec.m_vecString[i].pszName == layout.vecString[i].pszName;
    rec.m_vecField.swap(keepField);
    rec.m_vecString.swap(keepString);
    if (!ok) {
        std::fprintf(stderr, "%s: its registration at %d differs between records\n", typeid(rec).name(), nVersion);
        std::abort();
    }
}
#endif

}  // namespace

const cFieldLayout& cFileData::Layout(int32_t nVersion) {
    const std::type_info* pType = &typeid(*this);
    cLayoutSlot& slot = t_aLayoutSlot[SlotOf(pType, nVersion)];
    // A miss takes the locked path and then caches the result. The layout itself lives in the
    // store, so the cached pointer stays valid.
    if (slot.pType != pType || slot.nVersion != nVersion) {
        slot.pLayout = &MakeLayout(nVersion);
        slot.pType = pType;
        slot.nVersion = nVersion;
    }
#ifdef PLAYER_CHECK_LAYOUTS
    CheckLayout(*this, nVersion, *slot.pLayout);
#endif
    return *slot.pLayout;
}

const cFieldLayout& cFileData::MakeLayout(int32_t nVersion) {
    cLayoutStore& store = LayoutStore();
    std::lock_guard lock(store.mtx);
    // operator[] inserts a null entry that is filled further down while the lock is still held, so
    // a second thread waits and then finds it filled.
    auto& pLayout = store.map[{&typeid(*this), nVersion}];
    if (pLayout) return *pLayout;

    // Registered on this record, with its own lists put aside meanwhile.
    cVec<FIELDDATA> keepField;
    cVec<STRINGDATA> keepString;
    keepField.swap(m_vecField);
    keepString.swap(m_vecString);
    // RegisterFields records addresses inside this object. Subtracting this turns them into
    // offsets that fit every record of the same type.
    RegisterFields(nVersion);
    auto layout = std::make_unique<cFieldLayout>();
    const char* base = reinterpret_cast<const char*>(this);
    size_t nBytes = 0;
    for (const FIELDDATA& f : m_vecField) {
        // Skip fields stand for bytes that no member holds (their address is outside).
        ptrdiff_t nOffset = f.kind == eFieldKind::Skip ? 0 : static_cast<const char*>(f.pData) - base;
        layout->vecField.push_back({nOffset, f.nCount, f.nSize, f.kind, f.pszName});
        nBytes += size_t(f.nSize) * size_t(f.nCount);
        // vecEnd[i] is the file size of fields 0..i: an int then two shorts give {4, 8}.
        layout->vecEnd.push_back(nBytes);
    }
    // Runs join fields whose members follow each other without a gap.
    size_t nFrom = 0;
    for (const auto& f : layout->vecField) {
        size_t bytes = size_t(f.nSize) * size_t(f.nCount);
        if (f.kind == eFieldKind::Skip) {
            // The file position of the last skip field of at least 4 bytes, used to fill
            // g_nSkipField when a full body is read.
            if (bytes >= 4) layout->nLastSkip = int64_t(nFrom);
        } else if (bytes > 0) {
            auto& runs = layout->vecRun;
            if (!runs.empty() && runs.back().nOffset + ptrdiff_t(runs.back().nBytes) == f.nOffset &&
                runs.back().nFrom + runs.back().nBytes == nFrom)
                runs.back().nBytes += uint32_t(bytes);
            else
                runs.push_back({f.nOffset, uint32_t(nFrom), uint32_t(bytes)});
        }
        nFrom += bytes;
    }
    for (const STRINGDATA& st : m_vecString)
        layout->vecString.push_back({reinterpret_cast<const char*>(st.pStr) - base, st.pszName});
    m_vecField.swap(keepField);
    m_vecString.swap(keepString);
    pLayout = std::move(layout);
    return *pLayout;
}

void cFileData::Serialize(cArchive& ar) { ar.BaseBody(*this); }

namespace {

template <class T = void>
T* Member(cFileData& rec, ptrdiff_t nOffset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(&rec) + nOffset);
}

// Every string of a layout loses its carriage returns. Most strings are empty: they are passed
// over without a call.
void EraseCR(std::string& str) {
    // The search avoids a rewrite pass over strings that hold no carriage return.
    if (str.find('\r') != std::string::npos) std::erase(str, '\r');
}
inline void StripStrings(cFileData& rec, const cFieldLayout& layout) {
    for (const auto& s : layout.vecString) {
        std::string& str = *Member<std::string>(rec, s.nOffset);
        if (!str.empty()) EraseCR(str);
    }
}

// memcpy for the few bytes of a run, without a call: two moves of a fixed size, overlapping
// inside the run when its length is not a power of two.
template <size_t K>
void CopyTwo(char* d, const char* s, size_t n) {
    // Both halves are loaded before either is stored, so their overlap in the run is harmless.
    // With n = 6, CopyTwo<4> copies bytes 0..3 and 2..5.
    char a[K], b[K];
    std::memcpy(a, s, K);
    std::memcpy(b, s + n - K, K);
    std::memcpy(d, a, K);
    std::memcpy(d + n - K, b, K);
}

void CopyRun(char* d, const char* s, size_t n) {
    // Runs are never empty: only fields with bytes > 0 make runs.
    if (n >= 8) {
        if (n <= 16) CopyTwo<8>(d, s, n);
        else std::memcpy(d, s, n);
    } else if (n >= 4) {
        CopyTwo<4>(d, s, n);
    } else if (n >= 2) {
        CopyTwo<2>(d, s, n);
    } else {
        *d = *s;
    }
}

}  // namespace

void cFileData::Clear() {
    // Non-skip fields are zeroed and strings emptied, following the layout of the current data
    // version.
    const cFieldLayout& layout = Layout(g_nDataVersion);
    for (const auto& f : layout.vecField)
        if (f.kind != eFieldKind::Skip) std::memset(Member(*this, f.nOffset), 0, size_t(f.nSize) * size_t(f.nCount));
    for (const auto& s : layout.vecString) Member<std::string>(*this, s.nOffset)->clear();
}

void cFileData::CopyFrom(cFileData& other) {
    const cFieldLayout& mine = Layout(g_nDataVersion);
    const cFieldLayout& theirs = other.Layout(g_nDataVersion);
    // Fields are paired by index up to the shorter list, and each copy uses the smaller of the two
    // sizes; memmove allows other to be this record.
    size_t n = std::min(mine.vecField.size(), theirs.vecField.size());
    for (size_t i = 0; i < n; ++i) {
        auto& d = mine.vecField[i];
        auto& s = theirs.vecField[i];
        if (d.kind == eFieldKind::Skip || s.kind == eFieldKind::Skip) continue;
        size_t bytes = std::min(size_t(d.nSize) * d.nCount, size_t(s.nSize) * s.nCount);
        std::memmove(Member(*this, d.nOffset), Member(other, s.nOffset), bytes);
    }
    size_t m = std::min(mine.vecString.size(), theirs.vecString.size());
    for (size_t i = 0; i < m; ++i)
        *Member<std::string>(*this, mine.vecString[i].nOffset) = *Member<std::string>(other, theirs.vecString[i].nOffset);
}

void cFileData::StripCR() { StripStrings(*this, Layout(g_nDataVersion)); }

int cFileData::Load(std::string_view name) {
    SetLastError("");
    // On failure OpenLoadFile has already set the last error.
    FilePtr f = OpenLoadFile(name);
    if (!f) return 0;
    Serialize(*f);
    // Read errors inside Serialize only mark the file bad; the close reports them.
    return CloseFile(f);
}

int cFileData::Save(std::string_view name) {
    SetLastError("");
    // While g_bAbort is set, nothing is saved.
    if (g_bAbort) return 0;
    FilePtr f = OpenSaveFile(name);
    if (!f) return 0;
    Serialize(*f);
    return CloseFile(f);
}

// ---- cArchive ----

void cArchive::BaseBody(cFileData& rec) {
    if (IsDumping()) {
        const cFieldLayout& layout = rec.Layout(g_nDataVersion);
        for (auto& f : layout.vecField) {
            if (f.kind == eFieldKind::Skip) continue;
            const char* p = Member<const char>(rec, f.nOffset);
            if (f.nCount == 1) {
                // A field of count 1 is dumped as a single named number; larger counts are dumped
                // as an array of unnamed numbers.
                DumpNumber(f.pszName, p, f.nSize, f.kind);
                continue;
            }
            BeginArray(f.pszName);
            for (int32_t i = 0; i < f.nCount; ++i) DumpNumber(nullptr, p + size_t(i) * f.nSize, f.nSize, f.kind);
            EndArray();
        }
        for (auto& s : layout.vecString) DumpString(s.pszName, *Member<std::string>(rec, s.nOffset));
        return;
    }

    if (IsWriting()) {
        const cFieldLayout& layout = rec.Layout(g_nDataVersion);
        int32_t n = layout.vecField.Size();
        Raw(&n, 4);
        for (auto& f : layout.vecField) {
            size_t bytes = size_t(f.nSize) * size_t(f.nCount);
            if (f.kind == eFieldKind::Skip) {
                // Skip fields are written as zeros, so their size in the file is kept.
                std::vector<char> zero(bytes, 0);
                Raw(zero.data(), bytes);
            } else {
                Raw(Member(rec, f.nOffset), bytes);
            }
        }
        int32_t m = layout.vecString.Size();
        Raw(&m, 4);
        for (auto& s : layout.vecString) {
            std::string& str = *Member<std::string>(rec, s.nOffset);
            // The stored string itself is cut at its first NUL, and the length includes the
            // terminator: "ab" writes 3, then 'a', 'b', NUL. An empty string writes only its
            // length of 1.
            size_t nul = str.find('\0');
            if (nul != std::string::npos) str.resize(nul);
            int32_t len = int32_t(str.size()) + 1;
            Raw(&len, 4);
            if (len != 1) Raw(str.data(), size_t(len));  // the text and its NUL
        }
        return;
    }

    // Reading.
    const cFieldLayout& layout = rec.Layout(m_nVersion);
    int32_t n = 0;
    if (!Raw(&n, 4)) return;
    // Fewer fields than the layout holds are allowed; more are refused.
    if (n < 0 || n > layout.vecField.Size()) {
        SetBad("field count " + std::to_string(n) + " does not fit the record");
        return;
    }
    // The n fields' bytes are taken at once (straight from the window when it holds them), then
    // handed out.
    const cFieldLayout::Field* fields = layout.vecField.data();
    // With the int-and-two-shorts layout and n = 2, total is 8.
    size_t total = n > 0 ? layout.vecEnd[size_t(n) - 1] : 0;
    char local[256];
    std::vector<char> big;
    const char* buf = m_pWin;
    // When the window holds every byte, buf points into the read buffer with no copy. That buffer
    // is refilled by the next Raw, so all fields are handed out before the string count is read.
    if (total <= m_nWin) {
        m_pWin += total;
        m_nWin -= total;
    } else {
        char* dst = local;
        // More than 256 bytes go to a heap buffer instead of the stack array.
        if (total > sizeof local) {
            big.resize(total);  // bounded by the record's own fields
            dst = big.data();
        }
        if (!Raw(dst, total)) return;
        buf = dst;
    }
    // Only a full body matches the run table, whose file positions assume every field is present.
    if (n == layout.vecField.Size()) {
        for (const auto& r : layout.vecRun) CopyRun(Member<char>(rec, r.nOffset), buf + r.nFrom, r.nBytes);
        if (layout.nLastSkip >= 0) std::memcpy(&g_nSkipField, buf + layout.nLastSkip, 4);
        n = 0;  // handed out
    }
    // A body with fewer fields than its version stores goes field by field.
    const char* src = buf;
    for (int32_t i = 0; i < n; ++i) {
        const cFieldLayout::Field& f = fields[i];
        size_t bytes = size_t(f.nSize) * size_t(f.nCount);
        void* dst = Member(rec, f.nOffset);
        if (f.kind == eFieldKind::Skip) {
            if (bytes >= 4) std::memcpy(&g_nSkipField, src, 4);
        } else if (f.nCount != 1) {
            std::memcpy(dst, src, bytes);
        } else {
            // Single numbers are most fields: copies of a known size.
            switch (f.nSize) {
                case 1: std::memcpy(dst, src, 1); break;
                case 2: std::memcpy(dst, src, 2); break;
                case 4: std::memcpy(dst, src, 4); break;
                default: std::memcpy(dst, src, 8); break;
            }
        }
        src += bytes;
    }
    int32_t m = 0;
    if (!Raw(&m, 4)) return;
    if (m < 0 || m > layout.vecString.Size()) {
        SetBad("string count " + std::to_string(m) + " does not fit the record");
        return;
    }
    for (int32_t i = 0; i < m; ++i) {
        int32_t len = 0;
        if (!Raw(&len, 4)) return;
        // A length of 0 or below is refused. A longer one that exceeds Remaining() is refused
        // before any memory is taken for it.
        if (len < 1 || (len > 1 && uint64_t(len) > Remaining())) {
            SetBad("string length " + std::to_string(len) + " runs past the end");
            return;
        }
        std::string& str = *Member<std::string>(rec, layout.vecString[size_t(i)].nOffset);
        if (len == 1) {
            str.clear();
            continue;
        }
        // The text ends at its first NUL.
        if (size_t(len) <= m_nWin) {
            // strnlen stays within len, so the text ends at its first NUL without reading past the
            // stored bytes.
            str.assign(m_pWin, strnlen(m_pWin, size_t(len)));
            m_pWin += len;
            m_nWin -= size_t(len);
            continue;
        }
        std::string text(size_t(len), '\0');
        if (!Raw(text.data(), size_t(len))) return;
        text.resize(std::strlen(text.c_str()));
        str = std::move(text);
    }
    // Carriage returns are removed after all strings are read, and only while g_bStripCR is set.
    if (g_bStripCR) StripStrings(rec, layout);
}

void cArchive::Int(const char* pszName, int32_t& v) {
    // Outside dumping, the same call reads or writes the 4 bytes, depending on the archive's mode.
    if (IsDumping()) DumpNumber(pszName, &v, 4, eFieldKind::Signed);
    else Raw(&v, 4);
}

void cArchive::Double(const char* pszName, double& v) {
    if (IsDumping()) DumpNumber(pszName, &v, 8, eFieldKind::Float);
    else Raw(&v, 8);
}

// Returns 0 so that a caller can use the result directly as the count.
int32_t cArchive::BadCount(int32_t n) {
    SetBad("count " + std::to_string(n) + " runs past the end");
    return 0;
}

// ---- record files ----

cRecordFile::cRecordFile(eMode mode, FILE* fp, int32_t nVersion, uint64_t nSize, std::string path, std::string tmp)
    : cArchive(mode, nVersion), m_fp(fp), m_nSize(nSize), m_strPath(std::move(path)), m_strTmp(std::move(tmp)) {
    // m_nBeyond counts the file bytes not yet read, starting with the size after the header.
    if (IsReading()) m_nBeyond = nSize;
}

cRecordFile::~cRecordFile() {
    // After Close m_fp is null and there is nothing to do. A write that was never closed removes
    // its temporary file, leaving the target as it was.
    if (!m_fp) return;
    std::fclose(m_fp);
    m_fp = nullptr;
    if (IsWriting()) platform::RemoveFile(m_strTmp);
}

bool cRecordFile::RawMore(void* p, size_t n) {
    // Once the archive is bad, every later transfer fails.
    if (Bad() || !m_fp) return false;
    if (IsReading()) {
        // A request larger than Remaining() fails before any byte is moved.
        if (n > Remaining()) {
            SetBad("the file ends early");
            return false;
        }
        char* dst = static_cast<char*>(p);
        for (;;) {
            // The window is drained first; each refill reads up to 64 KiB and the loop continues
            // until n bytes are copied.
            size_t k = std::min(n, m_nWin);
            if (k) std::memcpy(dst, m_pWin, k);
            m_pWin += k, m_nWin -= k, dst += k, n -= k;
            if (n == 0) return true;
            if (m_vecBuf.empty()) m_vecBuf.resize(size_t(1) << 16);
            // Never past the size the file had when it was opened.
            size_t want = size_t(std::min<uint64_t>(m_vecBuf.size(), m_nBeyond));
            size_t got = want ? std::fread(m_vecBuf.data(), 1, want, m_fp) : 0;
            // Reading nothing, whether at the end or on an error, marks the archive bad.
            if (got == 0) {
                SetBad("read error");
                return false;
            }
            m_pWin = m_vecBuf.data(), m_nWin = got;
            m_nPos += got;
            m_nBeyond -= got;
        }
    }
    if (n && std::fwrite(p, 1, n, m_fp) != n) {
        SetBad("write error");
        return false;
    }
    m_nPos += n;
    return true;
}

int cRecordFile::Close() {
    if (!m_fp) return 0;
    FILE* fp = m_fp;
    // m_fp is cleared first so that the destructor neither closes it again nor removes the renamed
    // file.
    m_fp = nullptr;
    if (IsReading()) {
        std::fclose(fp);
        if (Bad()) SetLastError(m_strPath + ": " + m_strError);
        return Bad() ? 0 : 1;
    }
    bool ok = !Bad() && platform::SyncFile(fp);
    // fclose runs even when the sync failed, and both results are combined.
    ok = (std::fclose(fp) == 0) && ok;
    bool bExists = false;
    if (ok) {
        // With m_bKeepExisting, an existing target is not replaced; otherwise the rename replaces
        // it.
        ok = m_bKeepExisting ? platform::RenameNoReplace(m_strTmp, m_strPath) : platform::RenameFile(m_strTmp, m_strPath);
        // An existing target after a failed no-replace rename is the one case reported as "exists
        // already".
        bExists = !ok && m_bKeepExisting && platform::Exists(m_strPath);
    }
    if (!ok) {
        // A failed save removes the temporary file and leaves its message in the last error.
        platform::RemoveFile(m_strTmp);
        if (bExists) SetBad("exists already");
        SetBad(m_strError.empty() ? "could not write the file" : m_strError);
        SetLastError(m_strPath + ": " + m_strError);
    }
    return ok ? 1 : 0;
}

FilePtr OpenLoadFile(std::string_view name) {
    // An empty name opens the file "err".
    std::string path(name.empty() ? std::string_view("err") : name);
    FILE* fp = platform::OpenFile(path, "rb");
    if (!fp) {
        SetLastError(path + ": cannot be opened");
        return nullptr;
    }
    uint64_t size = 0;
    if (std::fseek(fp, 0, SEEK_END) == 0) {
        long e = std::ftell(fp);
        // A failed or negative ftell leaves the size at 0, which the header check below refuses.
        size = e > 0 ? uint64_t(e) : 0;
    }
    std::fseek(fp, 0, SEEK_SET);
    int32_t version = 0;
    if (size < 4 || std::fread(&version, 1, 4, fp) != 4) {
        std::fclose(fp);
        g_bNewerFile = 0;
        SetLastError(path + ": no header");
        return nullptr;
    }
    g_nFileVersion = version;
    // The comparison is unsigned, so a negative version counts as newer: -1 becomes 0xFFFFFFFF.
    if (uint32_t(version) > uint32_t(g_nDataVersion)) {
        g_bNewerFile = 1;
        std::fclose(fp);
        SetLastError(path + ": written by a newer version");
        return nullptr;
    }
    g_bNewerFile = 0;
    // Positions count from after the header.
    return std::make_unique<cRecordFile>(cArchive::READ, fp, version, size - 4, path, std::string());
}

FilePtr OpenSaveFile(std::string_view name) {
    if (g_bAbort) return nullptr;
    std::string path(name);
    // The temporary file sits beside the target, so Close can rename it into place.
    std::string tmp = path + ".tmp~";
    FILE* fp = platform::OpenFile(tmp, "wb");
    if (!fp) {
        SetLastError(path + ": cannot be created");
        return nullptr;
    }
    auto f = std::make_unique<cRecordFile>(cArchive::WRITE, fp, g_nDataVersion, 0, path, tmp);
    int32_t v = g_nDataVersion;
    // The version header goes through the archive like any other data, so a write error here marks
    // the file bad.
    f->Raw(&v, 4);
    return f;
}

int CloseFile(FilePtr& f) {
    if (!f) return 0;
    int r = f->Close();
    // Close has already cleared the file pointer, so destroying the file only frees it.
    f.reset();
    return r;
}

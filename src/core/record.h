// Versioned records. A record registers its stored members for a data version (RegisterFields)
// and describes any further parts in Serialize; one archive interface reads, writes or dumps it.
//
// Body of a record: int32 N, the N fields' bytes, int32 M, M strings (int32 L = length + 1,
// then L bytes of text and NUL unless L is 1). A file starts with the writer's int32 version.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/vec.h"

constexpr int32_t DATA_VERSION = 997;

extern int32_t g_nDataVersion;  // version at which records are written, copied and cleared
extern int32_t g_nFileVersion;  // version of the file opened last by OpenLoadFile
extern int32_t g_bNewerFile;    // the last OpenLoadFile refused a newer file
extern int32_t g_bStripCR;      // strings lose their carriage returns when read
extern int32_t g_nSkipField;    // stands for members that old versions stored and we no longer keep

class cFileData;
class cArchive;

enum class eFieldKind : uint8_t { Signed, Unsigned, Float, Skip };

struct FIELDDATA {
    cFileData* pOwner = nullptr;
    void* pData = nullptr;       // member address; unused for skip fields
    int32_t nCount = 1;
    uint8_t nSize = 4;           // 1, 2, 4 or 8
    eFieldKind kind = eFieldKind::Signed;
    const char* pszName = "";
};

struct STRINGDATA {
    cFileData* pOwner = nullptr;
    std::string* pStr = nullptr;
    const char* pszName = "";
};

// A registration as offsets from its record. It depends only on the record's class and the
// version, so it is made once for each and shared by every record of that class.
struct cFieldLayout {
    struct Field {
        ptrdiff_t nOffset;  // from the record; 0 for skip fields
        int32_t nCount;
        uint8_t nSize;
        eFieldKind kind;
        const char* pszName;
    };
    struct String {
        ptrdiff_t nOffset;
        const char* pszName;
    };
    // Bytes of a whole body that land next to each other in the record: a body read in full is
    // handed out run by run.
    struct Run {
        ptrdiff_t nOffset;  // in the record
        uint32_t nFrom;     // in the body
        uint32_t nBytes;
    };
    cVec<Field> vecField;
    cVec<String> vecString;
    cVec<size_t> vecEnd;  // bytes of fields 0..i together, for each i
    cVec<Run> vecRun;
    int64_t nLastSkip = -1;  // where in the body the last skip field of 4 bytes or more starts
};

template <class T>
constexpr eFieldKind FieldKindOf() {
    if constexpr (std::is_floating_point_v<T>) return eFieldKind::Float;
    else if constexpr (std::is_enum_v<T>) return std::is_signed_v<std::underlying_type_t<T>> ? eFieldKind::Signed : eFieldKind::Unsigned;
    else if constexpr (std::is_signed_v<T>) return eFieldKind::Signed;
    else return eFieldKind::Unsigned;
}

class cFileData {
public:
    cFileData() = default;
    // The descriptor lists belong to the record they were registered on: copies start without.
    cFileData(const cFileData&) {}
    cFileData& operator=(const cFileData&) { return *this; }
    virtual ~cFileData() = default;

    virtual void PrepareCopy(int32_t) {}
    // Builds the descriptor lists for a version: AddField for each stored member in file order.
    // What it registers may depend on the version only, never on the record's contents, and
    // only on members of the record (skip fields aside): Layout shares it by class.
    virtual void RegisterFields(int32_t nVersion) { (void)nVersion; ClearFieldList(); }
    // The registration of this record's class at a version, as offsets; made on first use
    // (through RegisterFields, leaving this record's own lists as they were) and kept for the
    // run. Reading, writing, dumping, copying and clearing go through it.
    const cFieldLayout& Layout(int32_t nVersion);
    // Reads, writes or dumps the record: the base body, then the record's own parts. A derived
    // record calls cFileData::Serialize first (or ar.BaseBody at the place its format puts it).
    virtual void Serialize(cArchive& ar);

    // Registration.
    template <class T>
    void AddField(const char* pszName, T& member) {
        if constexpr (std::is_array_v<T>) {
            using E = std::remove_all_extents_t<T>;
            AddFieldN(pszName, reinterpret_cast<E*>(&member), int32_t(sizeof(T) / sizeof(E)));
        } else {
            AddFieldN(pszName, &member, 1);
        }
    }
    template <class E>
    void AddFieldN(const char* pszName, E* p, int32_t nCount) {
        static_assert(std::is_arithmetic_v<E> || std::is_enum_v<E>, "fields are numbers");
        static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4 || sizeof(E) == 8);
        // Built in place: a copied temporary costs more than the rest of a registration.
        FIELDDATA& f = m_vecField.emplace_back();
        f.pOwner = this;
        f.pData = p;
        f.nCount = nCount;
        f.nSize = uint8_t(sizeof(E));
        f.kind = FieldKindOf<E>();
        f.pszName = pszName;
    }
    void AddField(const char* pszName, std::string& s) { m_vecString.push_back({this, &s, pszName}); }
    // A member stored by old versions only: its bytes are read and discarded.
    void AddSkip(int32_t nSize, int32_t nCount = 1) {
        m_vecField.push_back({this, &g_nSkipField, nCount, uint8_t(nSize), eFieldKind::Skip, "skip"});
    }
    void ClearFieldList() {
        m_vecField.clear();
        m_vecString.clear();
    }

    // Zeroes every field registered at g_nDataVersion and empties every string.
    void Clear();
    // Copies every registered field and string of another record of the same class.
    void CopyFrom(cFileData& other);
    void StripCR();

    // The record alone in a file. 1 done, 0 not (missing, newer, damaged, or while aborting).
    int Load(std::string_view name);
    int Save(std::string_view name);

    // Filled by RegisterFields only: for code that looks at one record's registration.
    cVec<FIELDDATA> m_vecField;
    cVec<STRINGDATA> m_vecString;

private:
    const cFieldLayout& MakeLayout(int32_t nVersion);
};

#define FIELD(m) AddField(#m, m)

// An archive walks a record. Reading and writing go to a record file; dumping builds JSON.
class cArchive {
public:
    enum eMode { READ, WRITE, DUMP };
    // Elements a list makes room for before it has read them.
    static constexpr size_t LIST_RESERVE = 1024;
    explicit cArchive(eMode mode, int32_t nVersion) : m_eMode(mode), m_nVersion(nVersion) {}
    virtual ~cArchive() = default;

    bool IsReading() const { return m_eMode == READ; }
    bool IsWriting() const { return m_eMode == WRITE; }
    bool IsDumping() const { return m_eMode == DUMP; }
    // The version of what is read; g_nDataVersion for writing and dumping.
    int32_t Version() const { return m_nVersion; }
    bool Bad() const { return !m_strError.empty(); }
    const std::string& Error() const { return m_strError; }
    void SetBad(const std::string& why) {
        if (m_strError.empty()) m_strError = why.empty() ? "damaged" : why;
        m_nWin = 0;  // nothing more is handed out
    }

    // The base body of a record (its registered fields and strings).
    void BaseBody(cFileData& rec);

    // A plain 32-bit value outside any record body.
    void Int(const char* pszName, int32_t& v);
    void Double(const char* pszName, double& v);
    // Reads or writes a count; reading checks count x nMinEach against the bytes left (a count
    // that cannot fit marks the archive damaged and gives 0). Dumping does nothing.
    int32_t Count(int32_t nWrite, size_t nMinEach) {
        if (IsDumping()) return nWrite;
        if (IsWriting()) {
            Raw(&nWrite, 4);
            return nWrite;
        }
        int32_t n = 0;
        if (!Raw(&n, 4)) return 0;
        if (n < 0 || (nMinEach > 0 && uint64_t(n) * nMinEach > Remaining())) return BadCount(n);
        return n;
    }
    // A record embedded with no prefix.
    template <class T>
    void Record(const char* pszName, T& rec) {
        BeginObject(pszName);
        rec.Serialize(*this);
        EndObject();
    }
    // int32 count, then each element's body.
    template <class T>
    void List(const char* pszName, cVec<T>& vec) {
        ListWith(pszName, vec, [] { return T(); });
    }
    // As List, with new elements made by make() (a default element of the current version).
    template <class T, class Make>
    void ListWith(const char* pszName, cVec<T>& vec, Make make) {
        if (IsDumping()) {
            BeginArray(pszName);
            for (auto& e : vec) Record(nullptr, e);
            EndArray();
            return;
        }
        int32_t n = Count(int32_t(vec.size()), 8);
        if (IsReading()) {
            vec.clear();
            // Each element is made by make() and read in place.
            vec.reserve(std::min(size_t(n), LIST_RESERVE));  // more only as they are really read
            for (int32_t i = 0; i < n && !Bad(); ++i) vec.emplace_back(make()).Serialize(*this);
            if (Bad()) vec.clear();
        } else {
            for (auto& e : vec) e.Serialize(*this);
        }
    }
    // int32 count, then each element as a number of its width.
    template <class E>
    void ValueList(const char* pszName, cVec<E>& vec) {
        static_assert(std::is_arithmetic_v<E>);
        if (IsDumping()) {
            BeginArray(pszName);
            for (auto& e : vec) DumpNumber(nullptr, &e, sizeof(E), FieldKindOf<E>());
            EndArray();
            return;
        }
        int32_t n = Count(int32_t(vec.size()), sizeof(E));
        if (IsReading()) vec.assign(size_t(n), E());
        if (!vec.empty()) Raw(vec.data(), sizeof(E) * vec.size());
        if (Bad() && IsReading()) vec.clear();
    }
    // int32 flag (1 present, 0 absent), then the body when present. Holder: cClonePtr.
    template <class Holder>
    void Optional(const char* pszName, Holder& h) {
        if (IsDumping()) {
            if (h.Get()) Record(pszName, *h.Get());
            else DumpNull(pszName);
            return;
        }
        int32_t flag = h.Get() ? 1 : 0;
        Int(nullptr, flag);
        if (IsReading()) {
            h.Reset();
            if (flag == 1 && !Bad()) {
                h.CreateDefault();
                h.Get()->Serialize(*this);
            }
        } else if (h.Get()) {
            h.Get()->Serialize(*this);
        }
    }

    // Dump structure.
    virtual void BeginObject(const char*) {}
    virtual void EndObject() {}
    virtual void BeginArray(const char*) {}
    virtual void EndArray() {}
    virtual void DumpNull(const char*) {}
    virtual void DumpNumber(const char*, const void*, int, eFieldKind) {}
    virtual void DumpString(const char*, const std::string&) {}

    // Raw bytes of the file (reading: damaged when they are not there). Reads come from the
    // window of buffered bytes while it holds them: records read a few bytes at a time.
    bool Raw(void* p, size_t n) {
        if (n <= m_nWin) {
            std::memcpy(p, m_pWin, n);
            m_pWin += n;
            m_nWin -= n;
            return true;
        }
        return RawMore(p, n);
    }
    // Bytes left to read; 0 when writing or dumping.
    uint64_t Remaining() const { return m_nWin + m_nBeyond; }

protected:
    // What Raw does when the window cannot serve it.
    virtual bool RawMore(void* p, size_t n) = 0;
    int32_t BadCount(int32_t n);

    eMode m_eMode;
    int32_t m_nVersion;
    std::string m_strError;
    const char* m_pWin = "";  // buffered bytes not handed out yet (reading); never null
    size_t m_nWin = 0;
    uint64_t m_nBeyond = 0;   // bytes to read that are not in the window yet
};

// An open record file, read or written. Saving goes to a temporary file beside the target and
// replaces the target only when CloseFile finds every write done and synced.
class cRecordFile : public cArchive {
public:
    cRecordFile(eMode mode, FILE* fp, int32_t nVersion, uint64_t nSize, std::string path, std::string tmp);
    ~cRecordFile() override;  // an unclosed save is abandoned: the target keeps its old contents
    bool AtEnd() const { return IsReading() ? Pos() >= m_nSize : true; }
    const std::string& Path() const { return m_strPath; }
    FILE* Fp() const { return m_fp; }
    // A save that never replaces an existing file: Close then fails when the target exists.
    void KeepExisting() { m_bKeepExisting = true; }
    int Close();  // 1 when the file was read or written completely

protected:
    bool RawMore(void* p, size_t n) override;

private:
    // Bytes read or written so far (after the header).
    uint64_t Pos() const { return m_nPos - m_nWin; }

    FILE* m_fp;
    uint64_t m_nSize;
    uint64_t m_nPos = 0;  // reading: the end of what was taken into the buffer
    std::string m_strPath, m_strTmp;
    bool m_bKeepExisting = false;
    std::vector<char> m_vecBuf;  // reading buffer, the window's storage
};
using FilePtr = std::unique_ptr<cRecordFile>;

// Opens a record file for reading: g_nFileVersion = its version; a newer file sets g_bNewerFile
// and gives null; null also when it cannot be opened or is shorter than its header.
FilePtr OpenLoadFile(std::string_view name);
// Null at once while g_bAbort is set; otherwise a temporary file beside name with the header.
FilePtr OpenSaveFile(std::string_view name);
// Closes the file; a save file is synced and renamed over its target. 1 when all went well.
int CloseFile(FilePtr& f);

// Load/Save of several files share this: read a whole file into a record with a reader.
std::string LastRecordError();  // why the last Load/Save on this thread failed ("" when none)

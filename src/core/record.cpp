#include "core/record.h"

#include <algorithm>

#include "core/services.h"
#include "platform/fs.h"

int32_t g_nDataVersion = DATA_VERSION;
int32_t g_nFileVersion = DATA_VERSION;
int32_t g_bNewerFile = 0;
int32_t g_bStripCR = 1;
int32_t g_nSkipField = 0;

namespace {
thread_local std::string t_strLastError;

void SetLastError(const std::string& s) { t_strLastError = s; }
}  // namespace

std::string LastRecordError() { return t_strLastError; }

// ---- cFileData ----

void cFileData::Serialize(cArchive& ar) { ar.BaseBody(*this); }

void cFileData::Clear() {
    RegisterFields(g_nDataVersion);
    for (auto& f : m_vecField)
        if (f.kind != eFieldKind::Skip) std::memset(f.pData, 0, size_t(f.nSize) * size_t(f.nCount));
    for (auto& s : m_vecString) s.pStr->clear();
}

void cFileData::CopyFrom(cFileData& other) {
    RegisterFields(g_nDataVersion);
    other.RegisterFields(g_nDataVersion);
    size_t n = std::min(m_vecField.size(), other.m_vecField.size());
    for (size_t i = 0; i < n; ++i) {
        auto& d = m_vecField[i];
        auto& s = other.m_vecField[i];
        if (d.kind == eFieldKind::Skip || s.kind == eFieldKind::Skip) continue;
        size_t bytes = std::min(size_t(d.nSize) * d.nCount, size_t(s.nSize) * s.nCount);
        std::memmove(d.pData, s.pData, bytes);
    }
    size_t m = std::min(m_vecString.size(), other.m_vecString.size());
    for (size_t i = 0; i < m; ++i) *m_vecString[i].pStr = *other.m_vecString[i].pStr;
}

void cFileData::StripCR() {
    for (auto& s : m_vecString) std::erase(*s.pStr, '\r');
}

int cFileData::Load(std::string_view name) {
    SetLastError("");
    FilePtr f = OpenLoadFile(name);
    if (!f) return 0;
    Serialize(*f);
    return CloseFile(f);
}

int cFileData::Save(std::string_view name) {
    SetLastError("");
    if (g_bAbort) return 0;
    FilePtr f = OpenSaveFile(name);
    if (!f) return 0;
    Serialize(*f);
    return CloseFile(f);
}

// ---- cArchive ----

void cArchive::BaseBody(cFileData& rec) {
    if (IsDumping()) {
        rec.RegisterFields(g_nDataVersion);
        for (auto& f : rec.m_vecField) {
            if (f.kind == eFieldKind::Skip) continue;
            if (f.nCount == 1) {
                DumpNumber(f.pszName, f.pData, f.nSize, f.kind);
                continue;
            }
            BeginArray(f.pszName);
            for (int32_t i = 0; i < f.nCount; ++i)
                DumpNumber(nullptr, static_cast<const char*>(f.pData) + size_t(i) * f.nSize, f.nSize, f.kind);
            EndArray();
        }
        for (auto& s : rec.m_vecString) DumpString(s.pszName, *s.pStr);
        return;
    }

    if (IsWriting()) {
        rec.RegisterFields(g_nDataVersion);
        int32_t n = rec.m_vecField.Size();
        Raw(&n, 4);
        for (auto& f : rec.m_vecField) {
            size_t bytes = size_t(f.nSize) * size_t(f.nCount);
            if (f.kind == eFieldKind::Skip) {
                std::vector<char> zero(bytes, 0);
                Raw(zero.data(), bytes);
            } else {
                Raw(f.pData, bytes);
            }
        }
        int32_t m = rec.m_vecString.Size();
        Raw(&m, 4);
        for (auto& s : rec.m_vecString) {
            std::string& str = *s.pStr;
            size_t nul = str.find('\0');
            if (nul != std::string::npos) str.resize(nul);
            int32_t len = int32_t(str.size()) + 1;
            Raw(&len, 4);
            if (len != 1) Raw(str.data(), size_t(len));  // the text and its NUL
        }
        return;
    }

    // Reading.
    rec.RegisterFields(m_nVersion);
    int32_t n = 0;
    if (!Raw(&n, 4)) return;
    if (n < 0 || n > rec.m_vecField.Size()) {
        SetBad("field count " + std::to_string(n) + " does not fit the record");
        return;
    }
    // The n fields' bytes are read at once, then handed out.
    const FIELDDATA* fields = rec.m_vecField.data();
    size_t total = 0;
    for (int32_t i = 0; i < n; ++i) total += size_t(fields[i].nSize) * size_t(fields[i].nCount);
    char local[256];
    std::vector<char> big;
    char* buf = local;
    if (total > sizeof local) {
        big.resize(total);  // bounded by the record's own fields
        buf = big.data();
    }
    if (!Raw(buf, total)) return;
    const char* src = buf;
    for (int32_t i = 0; i < n; ++i) {
        const FIELDDATA& f = fields[i];
        size_t bytes = size_t(f.nSize) * size_t(f.nCount);
        if (f.kind == eFieldKind::Skip) {
            if (bytes >= 4) std::memcpy(&g_nSkipField, src, 4);
        } else if (f.nCount != 1) {
            std::memcpy(f.pData, src, bytes);
        } else {
            // Single numbers are most fields: copies of a known size.
            switch (f.nSize) {
                case 1: std::memcpy(f.pData, src, 1); break;
                case 2: std::memcpy(f.pData, src, 2); break;
                case 4: std::memcpy(f.pData, src, 4); break;
                default: std::memcpy(f.pData, src, 8); break;
            }
        }
        src += bytes;
    }
    int32_t m = 0;
    if (!Raw(&m, 4)) return;
    if (m < 0 || m > rec.m_vecString.Size()) {
        SetBad("string count " + std::to_string(m) + " does not fit the record");
        return;
    }
    for (int32_t i = 0; i < m; ++i) {
        int32_t len = 0;
        if (!Raw(&len, 4)) return;
        if (len < 1 || (len > 1 && uint64_t(len) > Remaining())) {
            SetBad("string length " + std::to_string(len) + " runs past the end");
            return;
        }
        std::string& str = *rec.m_vecString.At(i).pStr;
        if (len == 1) {
            str.clear();
            continue;
        }
        std::string text(size_t(len), '\0');
        if (!Raw(text.data(), size_t(len))) return;
        text.resize(std::strlen(text.c_str()));
        str = std::move(text);
    }
    if (g_bStripCR) rec.StripCR();
    if (m_nVersion != g_nDataVersion) rec.RegisterFields(g_nDataVersion);
}

void cArchive::Int(const char* pszName, int32_t& v) {
    if (IsDumping()) DumpNumber(pszName, &v, 4, eFieldKind::Signed);
    else Raw(&v, 4);
}

void cArchive::Double(const char* pszName, double& v) {
    if (IsDumping()) DumpNumber(pszName, &v, 8, eFieldKind::Float);
    else Raw(&v, 8);
}

int32_t cArchive::Count(int32_t nWrite, size_t nMinEach) {
    if (IsDumping()) return nWrite;
    if (IsWriting()) {
        Raw(&nWrite, 4);
        return nWrite;
    }
    int32_t n = 0;
    if (!Raw(&n, 4)) return 0;
    if (n < 0 || (nMinEach > 0 && uint64_t(n) * nMinEach > Remaining())) {
        SetBad("count " + std::to_string(n) + " runs past the end");
        return 0;
    }
    return n;
}

// ---- record files ----

cRecordFile::cRecordFile(eMode mode, FILE* fp, int32_t nVersion, uint64_t nSize, std::string path, std::string tmp)
    : cArchive(mode, nVersion), m_fp(fp), m_nSize(nSize), m_strPath(std::move(path)), m_strTmp(std::move(tmp)) {}

cRecordFile::~cRecordFile() {
    if (!m_fp) return;
    std::fclose(m_fp);
    m_fp = nullptr;
    if (IsWriting()) platform::RemoveFile(m_strTmp);
}

bool cRecordFile::RawMore(void* p, size_t n) {
    if (Bad() || !m_fp) return false;
    if (IsReading()) {
        if (n > Remaining()) {
            SetBad("the file ends early");
            return false;
        }
        char* dst = static_cast<char*>(p);
        for (;;) {
            size_t k = std::min(n, m_nWin);
            if (k) std::memcpy(dst, m_pWin, k);
            m_pWin += k, m_nWin -= k, dst += k, n -= k;
            if (n == 0) return true;
            if (m_vecBuf.empty()) m_vecBuf.resize(size_t(1) << 16);
            size_t got = std::fread(m_vecBuf.data(), 1, m_vecBuf.size(), m_fp);
            if (got == 0) {
                SetBad("read error");
                return false;
            }
            m_pWin = m_vecBuf.data(), m_nWin = got;
            m_nPos += got;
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
    m_fp = nullptr;
    if (IsReading()) {
        std::fclose(fp);
        if (Bad()) SetLastError(m_strPath + ": " + m_strError);
        return Bad() ? 0 : 1;
    }
    bool ok = !Bad() && platform::SyncFile(fp);
    ok = (std::fclose(fp) == 0) && ok;
    if (ok) ok = platform::RenameFile(m_strTmp, m_strPath);
    if (!ok) {
        platform::RemoveFile(m_strTmp);
        SetBad(m_strError.empty() ? "could not write the file" : m_strError);
        SetLastError(m_strPath + ": " + m_strError);
    }
    return ok ? 1 : 0;
}

FilePtr OpenLoadFile(std::string_view name) {
    std::string path(name.empty() ? std::string_view("err") : name);
    FILE* fp = platform::OpenFile(path, "rb");
    if (!fp) {
        SetLastError(path + ": cannot be opened");
        return nullptr;
    }
    uint64_t size = 0;
    if (std::fseek(fp, 0, SEEK_END) == 0) {
        long e = std::ftell(fp);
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
    std::string tmp = path + ".tmp~";
    FILE* fp = platform::OpenFile(tmp, "wb");
    if (!fp) {
        SetLastError(path + ": cannot be created");
        return nullptr;
    }
    auto f = std::make_unique<cRecordFile>(cArchive::WRITE, fp, g_nDataVersion, 0, path, tmp);
    int32_t v = g_nDataVersion;
    f->Raw(&v, 4);
    return f;
}

int CloseFile(FilePtr& f) {
    if (!f) return 0;
    int r = f->Close();
    f.reset();
    return r;
}

// Record bodies built byte by byte from a layout table (member name, type, version range), so
// that tests can write a body as any old version stored it and check where each byte went.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/record.h"
#include "core/record_json.h"
#include "support/testutil.h"

namespace layout {

// Little-endian bytes.
struct cBytes {
    std::vector<uint8_t> b;
    cBytes& Put(const void* p, size_t n) {
        auto c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
    cBytes& U8(int32_t v) { uint8_t x = uint8_t(v); return Put(&x, 1); }
    cBytes& I16(int32_t v) { int16_t x = int16_t(v); return Put(&x, 2); }
    cBytes& I32(int32_t v) { return Put(&v, 4); }
    cBytes& F64(double v) { return Put(&v, 8); }
    cBytes& Add(const cBytes& o) { return Put(o.b.data(), o.b.size()); }
};

// One stored field: name (nullptr for bytes that old versions stored and are discarded), type
// 'b' (1 byte), 'h' (2), 'i' (4) or 'd' (double), element count, and the versions that store it.
struct cField {
    const char* name;
    char type;
    int32_t nCount = 1;
    int32_t nFrom = 0;
    int32_t nBelow = 1 << 30;
    bool StoredAt(int32_t v) const { return v >= nFrom && v < nBelow; }
    int32_t Size() const { return (type == 'b' ? 1 : type == 'h' ? 2 : type == 'i' ? 4 : 8) * nCount; }
};
using cLayout = std::vector<cField>;

// The distinct value that the tests store in element k of field i.
inline double AutoValue(size_t i, int32_t k) {
    return double(i + 1 + size_t(k) * 100);
}
inline nlohmann::ordered_json AutoJson(const cLayout& l, size_t i) {
    const cField& f = l[i];
    auto one = [&](int32_t k) -> nlohmann::ordered_json {
        return f.type == 'd' ? nlohmann::ordered_json(AutoValue(i, k) + 0.5) : nlohmann::ordered_json(int64_t(AutoValue(i, k)));
    };
    if (f.nCount == 1) return one(0);
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (int32_t k = 0; k < f.nCount; ++k) a.push_back(one(k));
    return a;
}
inline size_t IndexOf(const cLayout& l, const std::string& name) {
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].name && name == l[i].name) return i;
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// Where a field's bytes start in the base body of version v (after the field count).
inline size_t OffsetOf(const cLayout& l, int32_t v, const std::string& name) {
    size_t at = 4, i = IndexOf(l, name);
    for (size_t k = 0; k < i; ++k)
        if (l[k].StoredAt(v)) at += size_t(l[k].Size());
    return at;
}

// The base body at version v: field count, the fields with their automatic values, no strings.
inline cBytes BaseBody(const cLayout& l, int32_t v) {
    cBytes out, fields;
    int32_t n = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        const cField& f = l[i];
        if (!f.StoredAt(v)) continue;
        ++n;
        for (int32_t k = 0; k < f.nCount; ++k) {
            double x = AutoValue(i, k);
            switch (f.type) {
                case 'b': fields.U8(int32_t(x)); break;
                case 'h': fields.I16(int32_t(x)); break;
                case 'i': fields.I32(int32_t(x)); break;
                default: fields.F64(x + 0.5); break;
            }
        }
    }
    out.I32(n).Add(fields).I32(0);
    return out;
}

// Writes version v and a body into name and loads it into rec.
template <class T>
int LoadBody(T& rec, int32_t v, const cBytes& body, const char* name = "body.dat") {
    cBytes file;
    file.I32(v).Add(body);
    testutil::WriteBytes(name, file.b);
    return rec.Load(name);
}

// The body that Save writes (the file without its version).
template <class T>
std::vector<uint8_t> SavedBody(T& rec, const char* name = "saved.dat") {
    EXPECT_EQ(rec.Save(name), 1) << LastRecordError();
    std::vector<uint8_t> b = testutil::ReadBytes(name);
    if (b.size() >= 4) b.erase(b.begin(), b.begin() + 4);
    return b;
}

// Loads the base body of version v (followed by tail) and checks every member by name: the
// file's value where version v stores the field, else the value of a new record; adjust may
// change the expectation for members that the upgrade steps change.
using cAdjust = std::function<void(int32_t v, const std::string& name, nlohmann::ordered_json& want)>;
template <class T>
void ExpectLayoutAt(const cLayout& l, int32_t v, const cBytes& tail = {}, const cAdjust& adjust = {}) {
    SCOPED_TRACE("version " + std::to_string(v));
    T rec;
    cBytes body = BaseBody(l, v);
    body.Add(tail);
    ASSERT_EQ(LoadBody(rec, v, body), 1) << LastRecordError();
    T fresh;
    nlohmann::ordered_json got = DumpRecord(rec), def = DumpRecord(fresh);
    for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i].name) continue;
        nlohmann::ordered_json want = l[i].StoredAt(v) ? AutoJson(l, i) : def[l[i].name];
        if (adjust) adjust(v, l[i].name, want);
        EXPECT_EQ(got[l[i].name], want) << l[i].name;
    }
}

// The current layout: the field count and bytes, and a body read and written back unchanged.
template <class T>
void ExpectCurrentBody(const cLayout& l, int32_t nFields, int32_t nBytes, const cBytes& tail = {}) {
    int32_t n = 0, bytes = 0;
    for (const cField& f : l) {
        if (!f.StoredAt(DATA_VERSION)) continue;
        ++n;
        bytes += f.Size();
    }
    EXPECT_EQ(n, nFields);
    EXPECT_EQ(bytes, nBytes);
    cBytes body = BaseBody(l, DATA_VERSION);
    body.Add(tail);
    EXPECT_EQ(body.b.size(), size_t(4 + nBytes + 4) + tail.b.size());
    T rec;
    ASSERT_EQ(LoadBody(rec, DATA_VERSION, body), 1) << LastRecordError();
    EXPECT_EQ(SavedBody(rec), body.b);
    ExpectLayoutAt<T>(l, DATA_VERSION, tail);
}

}  // namespace layout

/*
 * Builds JSON from a walk over a record. The archive keeps a stack of open containers, and Put
 * adds each value to the innermost one: appended in an array, stored under its name in an object.
 * DumpNumber and DumpString turn field bytes into JSON numbers or UTF-8 strings. DumpRecord runs a
 * record's Serialize on a fresh archive and returns the root.
 */
#include "core/record_json.h"

#include <cstring>
#include <utility>

#include "platform/encoding.h"

// Returns where v landed, so Push can make it the new top.
nlohmann::ordered_json* cJsonArchive::Put(const char* pszName, nlohmann::ordered_json v) {
    nlohmann::ordered_json& top = Top();
    if (top.is_array()) {
        top.push_back(std::move(v));
        return &top.back();
    }
    if (!pszName) {
        // An unnamed part inside an object: merge an object's members, drop plain values.
        return &top;
    }
    top[pszName] = std::move(v);
    return &top[pszName];
}

void cJsonArchive::DumpNumber(const char* pszName, const void* p, int nSize, eFieldKind kind) {
    nlohmann::ordered_json v;
    if (kind == eFieldKind::Float) {
        if (nSize == 8) { double d; std::memcpy(&d, p, 8); v = d; }
        else { float f; std::memcpy(&f, p, 4); v = f; }
    } else if (kind == eFieldKind::Unsigned) {
        uint64_t u = 0;
        std::memcpy(&u, p, size_t(nSize));
        v = u;
    } else {
        // Signed widths are sign-extended through int64, so a 2-byte -1 stays -1.
        int64_t s = 0;
        switch (nSize) {
            case 1: s = *static_cast<const int8_t*>(p); break;
            case 2: { int16_t x; std::memcpy(&x, p, 2); s = x; break; }
            case 4: { int32_t x; std::memcpy(&x, p, 4); s = x; break; }
            default: std::memcpy(&s, p, 8); break;
        }
        v = s;
    }
    // An unnamed scalar inside an object has no key, so it is dropped here.
    if (!pszName && !Top().is_array()) return;
    Put(pszName, std::move(v));
}

void cJsonArchive::DumpString(const char* pszName, const std::string& s) {
    if (!pszName && !Top().is_array()) return;
    Put(pszName, platform::Cp932ToUtf8(s));
}

// Serialize is called directly rather than through Record, so the record's members fill root
// itself.
nlohmann::ordered_json DumpRecord(cFileData& rec) {
    cJsonArchive ar;
    rec.Serialize(ar);
    return std::move(ar.root);
}

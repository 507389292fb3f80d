// Table files built byte by byte as each data version of the editor stored them.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dbbytes {

// Builds a file in memory: each helper appends raw bytes in host byte order and returns the
// builder, so calls chain.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& i32(int32_t v) { return put(&v, 4); }
    Bytes& i16(int16_t v) { return put(&v, 2); }
    Bytes& i8(int8_t v) { return put(&v, 1); }
    // A string of a record body: int32 length + 1, then the text and its NUL unless empty.
    Bytes& str(const std::string& s) {
        // The length counts the NUL, so "ab" writes 3 then a, b and NUL, and an empty string
        // writes only 1.
        i32(int32_t(s.size()) + 1);
        if (!s.empty()) put(s.c_str(), s.size() + 1);
        return *this;
    }
    Bytes& put(const void* p, size_t n) {
        auto c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
    Bytes& add(const Bytes& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
};

// A table file: version, record count, the records.
inline Bytes Table(int32_t version, int32_t count, const Bytes& records) {
    Bytes t;
    t.i32(version).i32(count).add(records);
    return t;
}

struct Frame { int32_t pic, dur, lock; };

inline Bytes AnimeFrame(Frame f) {
    Bytes b;
    // A count of numeric fields comes first, then those fields, then a count of strings; a frame
    // has three numbers and no strings.
    b.i32(3).i32(f.pic).i32(f.dur).i32(f.lock).i32(0);
    return b;
}

inline Bytes NamedEntry(int32_t v, const std::string& name, std::vector<Frame> frames, int16_t e1 = 0,
                        int8_t flag = 1, int16_t e2 = 0) {
    Bytes b;
    // From version 55 the entry carries three fields of 2, 1 and 2 bytes behind its count of 3;
    // older entries have a count of 0.
    if (v >= 55) b.i32(3).i16(e1).i8(flag).i16(e2);
    else b.i32(0);
    b.i32(1).str(name).i32(int32_t(frames.size()));
    for (Frame f : frames) b.add(AnimeFrame(f));
    return b;
}

inline Bytes AnimeSet(int32_t v, const std::string& name, int32_t o1, int32_t o2, int32_t o3,
                      std::vector<Bytes> anims) {
    Bytes b;
    // Version 119 writes a count of 3 and adds o3; version 118 writes 2 and leaves o3 out.
    b.i32(v >= 119 ? 3 : 2).i32(o1).i32(o2);
    if (v >= 119) b.i32(o3);
    b.i32(1).str(name).i32(int32_t(anims.size()));
    for (auto& a : anims) b.add(a);
    return b;
}

inline Bytes BmpCharaExc(int32_t v, const std::string& name, const std::string& file, int32_t ed, int32_t big,
                         int32_t cell) {
    Bytes b;
    // Field count: version 151 gives 0, 152 gives 1 for ed, and 172 gives 3 for ed, big and cell.
    b.i32((v >= 152) + (v >= 172) * 2);
    if (v >= 152) b.i32(ed);
    if (v >= 172) b.i32(big).i32(cell);
    b.i32(2).str(name).str(file);
    return b;
}

// {ofsX, ofsY, mirrorX, mirrorY, place, srcX, srcY, w, h, duration}
inline Bytes SwordFrame(int32_t v, const std::vector<int32_t>& m) {
    Bytes b;
    b.i32(v >= 138 ? 10 : 8);
    // Before version 138 the values m[2] and m[3] are skipped, so a list of ten values writes
    // eight.
    for (size_t i = 0; i < m.size(); ++i)
        if (v >= 138 || (i != 2 && i != 3)) b.i32(m[i]);
    b.i32(0);
    return b;
}

inline Bytes SwordType(int32_t v, const std::string& name, const std::string& l, const std::string& r, int32_t ed,
                       std::vector<std::vector<int32_t>> frames) {
    Bytes b;
    b.i32(v >= 151 ? 1 : 0);
    if (v >= 151) b.i32(ed);
    b.i32(3).str(name).str(l).str(r).i32(int32_t(frames.size()));
    for (auto& f : frames) b.add(SwordFrame(v, f));
    return b;
}

inline Bytes Effect(int32_t v, const std::string& name, const std::string& file, int32_t ed, int32_t w, int32_t h,
                    int32_t scale, std::vector<std::pair<int32_t, int32_t>> frames) {
    Bytes b;
    b.i32(v >= 151 ? 4 : 3);
    if (v >= 151) b.i32(ed);
    b.i32(w).i32(h).i32(scale).i32(2).str(name).str(file).i32(int32_t(frames.size()));
    // Each frame is a count of 2, then p and t, then a zero string count.
    for (auto [p, t] : frames) b.i32(2).i32(p).i32(t).i32(0);
    return b;
}

inline Bytes EffectData(const std::string& name, int32_t kind, std::vector<int32_t> p) {
    Bytes b;
    b.i32(2).i32(kind);
    for (int32_t x : p) b.i32(x);
    b.i32(1).str(name);
    return b;
}

inline Bytes Media(int32_t v, const std::string& name, const std::string& file, int32_t ed) {
    Bytes b;
    b.i32(v >= 151 ? 1 : 0);
    if (v >= 151) b.i32(ed);
    b.i32(2).str(name).str(file);
    return b;
}

inline Bytes Bgm(int32_t v, const std::string& name, const std::string& file, int32_t ed, int32_t vol) {
    Bytes b;
    // Field count 0, 1 or 2: ed is present from 151, and the volume is added from 814.
    b.i32((v >= 151) + (v >= 814));
    if (v >= 151) b.i32(ed);
    if (v >= 814) b.i32(vol);
    b.i32(2).str(name).str(file);
    return b;
}

}  // namespace dbbytes

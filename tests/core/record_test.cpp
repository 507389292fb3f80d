#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/record.h"
#include "core/record_json.h"
#include "support/testutil.h"

using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

// One int and one string: the smallest record.
struct cTiny : cFileData {
    int32_t m_nValue = 0;
    std::string m_strName;
    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_nValue);
        FIELD(m_strName);
    }
};

// A record whose history has every kind of gate:
//  - m_sOld (int16) was stored up to 500 and then removed;
//  - m_nWide was int16 up to 600 and int32 since;
//  - m_dSpeed and m_strTitle were added at 801;
//  - a trailing list of cTiny and an optional cTiny since 900.
struct cHistory : cFileData {
    int32_t m_nFirst = 7;
    int32_t m_nWide = 0;
    double m_dSpeed = 1.5;
    int16_t m_asTriple[3] = {1, 2, 3};
    std::string m_strName, m_strTitle = "default title";
    cVec<cTiny> m_vecTiny;
    int32_t m_nTail = 0;

    void RegisterFields(int32_t v) override {
        ClearFieldList();
        FIELD(m_nFirst);
        if (v <= 500) AddSkip(2);
        if (v <= 600) AddSkip(2);
        else FIELD(m_nWide);
        if (v > 800) FIELD(m_dSpeed);
        FIELD(m_asTriple);
        FIELD(m_strName);
        if (v > 800) FIELD(m_strTitle);
    }
    void Serialize(cArchive& ar) override {
        cFileData::Serialize(ar);
        ar.List("m_vecTiny", m_vecTiny);
        if (ar.IsReading() && ar.Version() < 900) return;
        ar.Int("m_nTail", m_nTail);
    }
};

class RecordTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
};

TEST_F(RecordTest, WorkedExampleBytes) {
    cTiny t;
    t.m_nValue = 5;
    t.m_strName = "abc";
    ASSERT_EQ(t.Save("x.dat"), 1);
    std::vector<uint8_t> want = {0xE5, 0x03, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0};
    EXPECT_EQ(ReadBytes("x.dat"), want);

    cTiny u;
    ASSERT_EQ(u.Load("x.dat"), 1);
    EXPECT_EQ(u.m_nValue, 5);
    EXPECT_EQ(u.m_strName, "abc");
}

TEST_F(RecordTest, EmptyStringAndEmbeddedNulAndCR) {
    cTiny t;
    t.m_strName = std::string("ab\0cd", 5);
    ASSERT_EQ(t.Save("x.dat"), 1);
    EXPECT_EQ(t.m_strName, "ab");  // the member itself is cut at its NUL
    t.m_strName = "";
    ASSERT_EQ(t.Save("y.dat"), 1);
    auto b = ReadBytes("y.dat");
    ASSERT_EQ(b.size(), 20u);
    EXPECT_EQ(b[16], 1);  // an empty string is the int32 1 alone

    t.m_strName = "a\r\nb";
    ASSERT_EQ(t.Save("z.dat"), 1);
    cTiny u;
    g_bStripCR = 1;
    ASSERT_EQ(u.Load("z.dat"), 1);
    EXPECT_EQ(u.m_strName, "a\nb");
}

// Writes the body of cHistory as a given old version would have stored it.
std::vector<uint8_t> OldHistoryFile(int32_t version) {
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t n) {
        auto c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    };
    auto i32 = [&](int32_t v) { put(&v, 4); };
    auto i16 = [&](int16_t v) { put(&v, 2); };
    i32(version);
    int32_t nFields = 1 + (version <= 500) + 1 + (version > 800) + 1;
    i32(nFields);
    i32(42);
    if (version <= 500) i16(-1);
    if (version <= 600) i16(99);
    else i32(123456);
    if (version > 800) {
        double d = 2.25;
        put(&d, 8);
    }
    i16(4); i16(5); i16(6);
    i32(version > 800 ? 2 : 1);
    i32(4); put("old", 4);
    if (version > 800) { i32(4); put("new", 4); }
    i32(1);  // one cTiny
    i32(1); i32(77); i32(1); i32(1);
    if (version >= 900) i32(-5);
    return b;
}

TEST_F(RecordTest, OldVersionsReadIntoCurrentLayout) {
    struct Case { int32_t version; int32_t wide; double speed; const char* title; int32_t tail; };
    for (Case c : {Case{400, 0, 1.5, "default title", 0}, Case{600, 0, 1.5, "default title", 0},
                   Case{700, 123456, 1.5, "default title", 0}, Case{850, 123456, 2.25, "new", 0},
                   Case{997, 123456, 2.25, "new", -5}}) {
        SCOPED_TRACE(c.version);
        WriteBytes("old.dat", OldHistoryFile(c.version));
        cHistory h;
        ASSERT_EQ(h.Load("old.dat"), 1) << LastRecordError();
        EXPECT_EQ(g_nFileVersion, c.version);
        EXPECT_EQ(h.m_nFirst, 42);
        EXPECT_EQ(h.m_nWide, c.wide);
        EXPECT_EQ(h.m_dSpeed, c.speed);
        EXPECT_EQ(h.m_asTriple[2], 6);
        EXPECT_EQ(h.m_strName, "old");
        EXPECT_EQ(h.m_strTitle, c.title);
        ASSERT_EQ(h.m_vecTiny.size(), 1u);
        EXPECT_EQ(h.m_vecTiny[0].m_nValue, 77);
        EXPECT_EQ(h.m_nTail, c.tail);
        // Reading goes through the shared layout of the file's version: no descriptors of that
        // version are left in the record.
        EXPECT_TRUE(h.m_vecField.empty());

        // Saved again it is the current layout, and reads back equal.
        ASSERT_EQ(h.Save("new.dat"), 1);
        cHistory k;
        ASSERT_EQ(k.Load("new.dat"), 1);
        EXPECT_EQ(k.m_nWide, h.m_nWide);
        EXPECT_EQ(k.m_strTitle, h.m_strTitle);
        EXPECT_EQ(k.m_nTail, h.m_nTail);
    }
}

// Every field and string of a layout at the member of that name in a record.
void ExpectLayoutOf(cFileData& rec, int32_t v, const cFieldLayout& layout) {
    rec.RegisterFields(v);
    char* base = reinterpret_cast<char*>(&rec);
    ASSERT_EQ(rec.m_vecField.size(), layout.vecField.size());
    for (size_t i = 0; i < layout.vecField.size(); ++i) {
        const FIELDDATA& f = rec.m_vecField[i];
        const cFieldLayout::Field& l = layout.vecField[i];
        EXPECT_STREQ(f.pszName, l.pszName);
        EXPECT_EQ(f.kind, l.kind);
        EXPECT_EQ(f.nSize, l.nSize);
        EXPECT_EQ(f.nCount, l.nCount);
        if (f.kind != eFieldKind::Skip) {
            EXPECT_EQ(f.pData, base + l.nOffset) << f.pszName;
        }
    }
    ASSERT_EQ(rec.m_vecString.size(), layout.vecString.size());
    for (size_t i = 0; i < layout.vecString.size(); ++i)
        EXPECT_EQ(static_cast<void*>(rec.m_vecString[i].pStr), base + layout.vecString[i].nOffset);
    rec.ClearFieldList();
}

TEST_F(RecordTest, LayoutsAreSharedByClassAndVersion) {
    cHistory a;
    auto b = std::make_unique<cHistory>();
    const cFieldLayout& old = a.Layout(400);
    EXPECT_EQ(&old, &b->Layout(400));
    EXPECT_NE(&old, &a.Layout(DATA_VERSION));
    EXPECT_NE(static_cast<const void*>(&old), &cTiny().Layout(400));
    EXPECT_TRUE(a.m_vecField.empty());  // made without leaving descriptors behind
    // The skip fields of version 400 stand for bytes of no member.
    ASSERT_EQ(old.vecField.size(), 4u);
    EXPECT_EQ(old.vecField[1].kind, eFieldKind::Skip);
    EXPECT_EQ(old.vecEnd.back(), 4u + 2 + 2 + 6);
    for (int32_t v : {400, 700, DATA_VERSION}) {
        SCOPED_TRACE(v);
        ExpectLayoutOf(a, v, a.Layout(v));
        ExpectLayoutOf(*b, v, a.Layout(v));
    }

    // A record holding descriptors of its own keeps them through a read of an old file.
    WriteBytes("old.dat", OldHistoryFile(400));
    a.RegisterFields(DATA_VERSION);
    ASSERT_EQ(a.Load("old.dat"), 1) << LastRecordError();
    ASSERT_EQ(a.m_vecField.size(), 4u);
    EXPECT_EQ(a.m_vecField[1].pData, &a.m_nWide);
    EXPECT_EQ(a.m_nWide, 0);
    EXPECT_EQ(a.m_asTriple[2], 6);
}

// Layouts are made on first use by whichever thread comes first.
TEST_F(RecordTest, ThreadsReadingTheSameClassAtOnce) {
    struct cPair : cFileData {
        int32_t m_nA = 0;
        int8_t m_cB = 0;
        std::string m_strC;
        void RegisterFields(int32_t v) override {
            ClearFieldList();
            FIELD(m_nA);
            if (v > 100) FIELD(m_cB);
            FIELD(m_strC);
        }
    };
    cPair p;
    p.m_nA = 11, p.m_cB = -2, p.m_strC = "c";
    ASSERT_EQ(p.Save("p.dat"), 1);
    std::atomic<int> nGood{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                cPair q;
                if (q.Load("p.dat") == 1 && q.m_nA == 11 && q.m_cB == -2 && q.m_strC == "c") ++nGood;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nGood, 200);
}

TEST_F(RecordTest, NewerFileRefused) {
    for (uint32_t v : {998u, 0x80000000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> b(OldHistoryFile(997));
        std::memcpy(b.data(), &v, 4);
        WriteBytes("n.dat", b);
        cHistory h;
        g_bNewerFile = 0;
        EXPECT_EQ(h.Load("n.dat"), 0);
        EXPECT_EQ(g_bNewerFile, 1);
        EXPECT_EQ(h.m_nFirst, 7);
    }
    g_bNewerFile = 1;
    cHistory h;
    EXPECT_EQ(h.Load("missing.dat"), 0);
    EXPECT_EQ(g_bNewerFile, 1);  // unchanged when the file cannot be opened
    EXPECT_EQ(h.Load(""), 0);    // tries "err"
}

TEST_F(RecordTest, TruncatedAndCorruptFilesAreDamaged) {
    std::vector<uint8_t> good = OldHistoryFile(997);
    // Every truncation fails, none crashes.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes("t.dat", std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        cHistory h;
        EXPECT_EQ(h.Load("t.dat"), 0) << n;
    }
    // Offsets: 4 field count, 30 string count, 34 first string length, 50 list count.
    // Huge counts and lengths are refused before anything is allocated.
    struct Patch { size_t at; int32_t value; };
    for (Patch p : {Patch{4, 0x7FFFFFFF}, Patch{4, -1}, Patch{4, 9}, Patch{30, 0x7FFFFFFF}, Patch{30, -3},
                    Patch{34, 0x40000000}, Patch{34, 0}, Patch{50, 0x10000000}, Patch{50, -1}}) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + p.at, &p.value, 4);
        WriteBytes("c.dat", b);
        cHistory h;
        EXPECT_EQ(h.Load("c.dat"), 0) << p.at;
        EXPECT_FALSE(LastRecordError().empty());
    }
}

TEST_F(RecordTest, SaveIsAtomicAndRefusedWhileAborting) {
    cTiny t;
    t.m_nValue = 1;
    ASSERT_EQ(t.Save("s.dat"), 1);
    auto before = ReadBytes("s.dat");
    g_bAbort = 1;
    t.m_nValue = 2;
    EXPECT_EQ(t.Save("s.dat"), 0);
    EXPECT_EQ(ReadBytes("s.dat"), before);
    g_bAbort = 0;
    // A save into a folder that does not exist fails and leaves nothing behind.
    EXPECT_EQ(t.Save("nodir/s.dat"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()) == false);
    EXPECT_FALSE(std::filesystem::exists("s.dat.tmp~"));
}

TEST_F(RecordTest, ClearCopyFromAndCopy) {
    cHistory a;
    a.m_nFirst = 9;
    a.m_strName = "x";
    a.m_vecTiny.resize(2);
    cHistory b;
    b.CopyFrom(a);
    EXPECT_EQ(b.m_nFirst, 9);
    EXPECT_EQ(b.m_strName, "x");
    EXPECT_TRUE(b.m_vecTiny.empty());  // only registered members
    cHistory c = a;
    EXPECT_EQ(c.m_vecTiny.size(), 2u);
    EXPECT_TRUE(c.m_vecField.empty());
    a.Clear();
    EXPECT_EQ(a.m_nFirst, 0);
    EXPECT_EQ(a.m_dSpeed, 0.0);
    EXPECT_EQ(a.m_strTitle, "");
}

TEST_F(RecordTest, JsonDumpUsesMemberNames) {
    cHistory h;
    h.m_strName = "ソ表";  // trail bytes 0x5C
    h.m_vecTiny.resize(1);
    nlohmann::ordered_json j = DumpRecord(h);
    EXPECT_EQ(j["m_nFirst"], 7);
    EXPECT_EQ(j["m_dSpeed"], 1.5);
    EXPECT_EQ(j["m_asTriple"], nlohmann::ordered_json::array({1, 2, 3}));
    EXPECT_EQ(j["m_strName"], "\xE3\x82\xBD\xE8\xA1\xA8");
    EXPECT_EQ(j["m_vecTiny"][0]["m_nValue"], 0);
    EXPECT_EQ(j["m_nTail"], 0);
}

}  // namespace

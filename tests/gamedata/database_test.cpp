/*
 * Checks the database table files and their use. Each table is saved and compared byte for byte
 * with what the dbbytes builders make for the current version, then read back. Files of older
 * versions are built by hand to show what loading adds, clears or cuts. g_Database.Load reads all
 * ten files, fills g_DatabaseSizes and stops at the first missing, newer or damaged file with a
 * message box. InitDatabaseStep loads and then builds the runtime frame and effect tables. The
 * fixture resets the shared globals and makes the data directories first, because every test
 * writes into those paths.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/log.h"
#include "core/record_json.h"
#include "gamedata/database.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/paths.h"
#include "gamedata/db_bytes.h"
#include "platform/fs.h"
#include "stagedata/dbrefs.h"
#include "support/testutil.h"

using namespace dbbytes;
using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

class DatabaseTest : public testutil::LogFixture {
protected:
    // Every global the loader reads or fills is reset here, so a test sees none of the state an
    // earlier test left, whatever order they run in.
    void SetUp() override {
        LogFixture::SetUp();
        g_nDataVersion = DATA_VERSION;
        g_bNewerFile = 0;
        g_bStripCR = 1;
        g_Database.SetDefaults();
        // The reverse effect lists are emptied by hand so that the sizes checked after start-up
        // come from that test's own database alone.
        g_Database.m_vCharaEffectRev.clear();
        g_Database.m_vScrEffectRev.clear();
        g_DatabaseSizes = cDatabaseSizes();
        // The parent directory is made before the nested one that holds the ten table files.
        platform::MakeDirectory("data");
        platform::MakeDirectory("data\\database");
    }
    // Puts the shared database back to its defaults so no loaded table reaches the next test.
    void TearDown() override {
        g_Database.SetDefaults();
        LogFixture::TearDown();
    }

    // The ten table files of db, as the editor writes them.
    static void WriteDatabase(cDatabase db) {
        // Entries 20 to 38, in steps of two, are AnimeSet, Anime, BmpCharaExc, SwordType, Effect,
        // CharaEffect, ScrEffect, Picture, Sound and Bgm. An ASSERT in this void helper returns
        // only from the helper, so the caller runs on after a failed save. db is a copy, so the
        // caller's database stays as it was.
        ASSERT_EQ(SaveTableFile(db.m_vAnimeSet, g_strPath[20]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vAnime, g_strPath[22]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vBmpCharaExc, g_strPath[24]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vSwordType, g_strPath[26]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vEffect, g_strPath[28]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vCharaEffect, g_strPath[30]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vScrEffect, g_strPath[32]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vPicture, g_strPath[34]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vSound, g_strPath[36]), 1);
        ASSERT_EQ(SaveTableFile(db.m_vBgm, g_strPath[38]), 1);
    }
    // Overwrites one table file with hand-built bytes; nEntry is the same g_strPath index as in
    // WriteDatabase, e.g. 26 for sword types.
    static void WriteTable(int nEntry, const Bytes& b) { WriteBytes(platform::NativePath(g_strPath[nEntry]), b.b); }

    // Gives an empty string when no box was shown, so it can go into a failure message or a
    // comparison without a check.
    std::string LastBox() const { return boxes.shown.empty() ? std::string() : boxes.shown.back().text; }
};

// Saves the table, compares the file with the bytes the format prescribes, reads it back.
template <class T>
void ExpectFileAndBack(cVec<T>& table, const Bytes& records) {
    // The type name tells in a failure report which table it was.
    SCOPED_TRACE(typeid(T).name());
    ASSERT_EQ(SaveTableFile(table, "t.dat"), 1);
    // The expected file is a header of version and count followed by the records, built by the
    // byte builders and not by the saver.
    EXPECT_EQ(ReadBytes("t.dat"), Table(DATA_VERSION, table.Size(), records).b);
    cVec<T> back;
    ASSERT_EQ(LoadTableFile(back, "t.dat"), 1) << LastRecordError();
    ASSERT_EQ(back.size(), table.size());
    // Records are compared through their DumpRecord text, one entry at a time.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(DumpRecord(back[i]), DumpRecord(table[i]));
}

TEST_F(DatabaseTest, EveryTableAtTheCurrentVersionByteForByte) {
    cDatabase db;
    const int v = DATA_VERSION;

    // Only the second animation, the one named 立ち移動, is changed. It gets picture 7 and the extras
    // 5, 0, -3, and the other three keep the default frame {picture 0, duration 1, lock 0}.
    cAnimeSet& set = db.m_vAnimeSet[0];
    set.m_strName = "セット";
    set.m_nPatternOfs3 = 3;
    set.m_vAnim[1].m_vFrame = {cEntryItem()};
    set.m_vAnim[1].m_vFrame[0].m_nPicture = 7;
    set.m_vAnim[1].m_sExtra1 = 5;
    set.m_vAnim[1].m_cExtraFlag = 0;
    set.m_vAnim[1].m_sExtra2 = -3;
    // The numbers after the name are the pattern offsets 1, 2 and 3: the first two keep their
    // defaults 4 and 8, the third is the 3 set above.
    ExpectFileAndBack(db.m_vAnimeSet,
                      AnimeSet(v, "セット", 4, 8, 3,
                               {NamedEntry(v, "立ち", {{0, 1, 0}}), NamedEntry(v, "立ち移動", {{7, 1, 0}}, 5, 0, -3),
                                NamedEntry(v, "飛行", {{0, 1, 0}}), NamedEntry(v, "飛行移動", {{0, 1, 0}})}));

    // A second frame with lock 1 and duration 4 becomes the record frame {0, 4, 1}.
    db.m_vAnime[1].m_vFrame.resize(2);
    db.m_vAnime[1].m_vFrame[1].m_bLock = 1;
    db.m_vAnime[1].m_vFrame[1].m_nDuration = 4;
    ExpectFileAndBack(db.m_vAnime,
                      NamedEntry(v, "なし", {{0, 1, 0}}).add(NamedEntry(v, "アクションA", {{0, 1, 0}, {0, 4, 1}})));

    db.m_vBmpCharaExc[1].m_strName = "敵";
    db.m_vBmpCharaExc[1].m_strFile = "bmp\\chara_sp\\e.bmp";
    db.m_vBmpCharaExc[1].m_nEditorValue = 9;
    db.m_vBmpCharaExc[1].m_bBigCell = 1;
    db.m_vBmpCharaExc[1].m_nCellSize = 3;
    // Entry 0 keeps the default cell size 2.
    ExpectFileAndBack(db.m_vBmpCharaExc,
                      BmpCharaExc(v, "", "", 0, 0, 2).add(BmpCharaExc(v, "敵", "bmp\\chara_sp\\e.bmp", 9, 1, 3)));

    cSwordType& sw = db.m_vSwordType[0];
    sw.m_strName = "剣";
    sw.m_strFileL = "l.bmp";
    sw.m_strFileR = "r.bmp";
    sw.m_nEditorValue = 4;
    sw.m_vFrame.resize(2);
    sw.m_vFrame[1].m_nOfsX = -8;
    sw.m_vFrame[1].m_nPlace = 2;
    sw.m_vFrame[1].m_nWidth = 40;
    sw.m_vFrame[1].m_nHeight = 16;
    sw.m_vFrame[1].m_nDuration = 3;
    // Frame fields in order: x offset, y offset, mirror x, mirror y, place, two more, width,
    // height, duration. The default frame mirrors in x and lasts 1.
    ExpectFileAndBack(db.m_vSwordType, SwordType(v, "剣", "l.bmp", "r.bmp", 4,
                                                 {{0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, {-8, 0, 1, 0, 2, 0, 0, 40, 16, 3}}));

    cEffectDef& ef = db.m_vEffect[1];
    ef.m_strName = "爆発";
    ef.m_strFile = "exp.bmp";
    ef.m_nEditorValue = 2;
    ef.m_nFrameWidth = 48;
    ef.m_nFrameHeight = 40;
    ef.m_nScaleFlag = 1;
    ef.m_vFrame = {cIntPair(0, 1), cIntPair(3, 2)};
    // A default effect entry is 32 by 32 with the single frame {0, 1}.
    ExpectFileAndBack(db.m_vEffect, Effect(v, "", "", 0, 32, 32, 0, {{0, 1}})
                                        .add(Effect(v, "爆発", "exp.bmp", 2, 48, 40, 1, {{0, 1}, {3, 2}})));

    db.m_vCharaEffect[1].m_strName = "破裂";
    db.m_vCharaEffect[1].m_nParam[0] = 5;
    db.m_vCharaEffect[1].m_nParam[2] = 64;
    // Effect records are built without a version. By default entry 0 of the character effects has
    // kind 1.
    ExpectFileAndBack(db.m_vCharaEffect, EffectData("", 1, {0, 0, 0, 0, 0}).add(EffectData("破裂", 1, {5, 0, 64, 0, 0})));
    // Screen entry 0 is set to kind 0, while entry 1 keeps kind 1.
    db.m_vScrEffect[0].m_nKind = 0;
    db.m_vScrEffect[1].m_nParam[3] = 640;
    ExpectFileAndBack(db.m_vScrEffect, EffectData("", 0, {0, 0, 0, 0, 0}).add(EffectData("", 1, {0, 0, 0, 640, 0})));

    db.m_vPicture[1].m_strFile = "bmp\\picture\\p.bmp";
    ExpectFileAndBack(db.m_vPicture, Media(v, "", "", 0).add(Media(v, "", "bmp\\picture\\p.bmp", 0)));
    db.m_vSound[1].m_strName = "音";
    db.m_vSound[1].m_nEditorValue = -1;
    ExpectFileAndBack(db.m_vSound, Media(v, "", "", 0).add(Media(v, "音", "", -1)));
    db.m_vBgm[1].m_strFile = "bgm\\a.ogg";
    db.m_vBgm[1].m_nVolume = 80;
    // Entry 0 keeps the default volume 100.
    ExpectFileAndBack(db.m_vBgm, Bgm(v, "", "", 0, 100).add(Bgm(v, "", "bgm\\a.ogg", 0, 80)));
}

TEST_F(DatabaseTest, DefaultsOfTheContainer) {
    cDatabase db;
    EXPECT_EQ(db.m_vAnimeSet.size(), 1u);
    ASSERT_EQ(db.m_vAnimeSet[0].m_vAnim.size(), 4u);
    EXPECT_EQ(db.m_vAnimeSet[0].m_vAnim[3].m_strName, "飛行移動");
    ASSERT_EQ(db.m_vAnime.size(), 2u);
    EXPECT_EQ(db.m_vAnime[0].m_strName, "なし");
    EXPECT_EQ(db.m_vAnime[1].m_strName, "アクションA");
    EXPECT_EQ(db.m_vSwordType.size(), 1u);
    ASSERT_EQ(db.m_vSwordType[0].m_vFrame.size(), 1u);
    EXPECT_EQ(db.m_vSwordType[0].m_vFrame[0].m_nDuration, 1);
    EXPECT_EQ(db.m_vSwordType[0].m_vFrame[0].m_bMirrorX, 1);
    for (size_t n : {db.m_vBmpCharaExc.size(), db.m_vEffect.size(), db.m_vCharaEffect.size(), db.m_vScrEffect.size(),
                     db.m_vPicture.size(), db.m_vSound.size(), db.m_vBgm.size()})
        EXPECT_EQ(n, 2u);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 1);
    EXPECT_TRUE(db.m_vCharaEffectRev.empty());
}

TEST_F(DatabaseTest, OldAnimeSetsGainTheirFlyingAnimations) {
    struct Case { int32_t version; size_t anims; const char* name2; int32_t ofs3; };
    // Before 119 the third pattern offset is read as 0, though the file holds 6. Before 128 a
    // two-animation set is filled up to four, and the added ones have one frame each. At 128 the
    // two stay two.
    for (Case c : {Case{100, 4, "飛行", 0}, Case{118, 4, "飛行", 0}, Case{119, 4, "飛行", 6}, Case{128, 2, nullptr, 6}}) {
        SCOPED_TRACE(c.version);
        int v = c.version;
        WriteBytes("s.dat", Table(v, 1, AnimeSet(v, "古い", 1, 2, 6, {NamedEntry(v, "a", {{3, 2, 0}}),
                                                                   NamedEntry(v, "b", {})})).b);
        cVec<cAnimeSet> t(1);
        ASSERT_EQ(LoadTableFile(t, "s.dat"), 1) << LastRecordError();
        EXPECT_EQ(t[0].m_nPatternOfs1, 1);
        EXPECT_EQ(t[0].m_nPatternOfs3, c.ofs3);
        ASSERT_EQ(t[0].m_vAnim.size(), c.anims);
        EXPECT_EQ(t[0].m_vAnim[0].m_strName, "a");
        EXPECT_EQ(t[0].m_vAnim[0].m_vFrame.at(0).m_nDuration, 2);
        // The second animation keeps its empty frame list; it is not filled in like the added
        // ones.
        EXPECT_TRUE(t[0].m_vAnim[1].m_vFrame.empty());
        if (c.name2) {
            EXPECT_EQ(t[0].m_vAnim[2].m_strName, c.name2);
            EXPECT_EQ(t[0].m_vAnim[3].m_strName, "飛行移動");
            EXPECT_EQ(t[0].m_vAnim[3].m_vFrame.size(), 1u);
        }
    }
    // A set with six animations before 119 is cut to four.
    int v = 110;
    // At 110, six animations are cut to four, and the third is named 飛行 although the file gives it
    // "x".
    std::vector<Bytes> six(6, NamedEntry(v, "x", {}));
    WriteBytes("s.dat", Table(v, 1, AnimeSet(v, "", 4, 8, 0, six)).b);
    cVec<cAnimeSet> t;
    ASSERT_EQ(LoadTableFile(t, "s.dat"), 1);
    ASSERT_EQ(t[0].m_vAnim.size(), 4u);
    EXPECT_EQ(t[0].m_vAnim[1].m_strName, "x");
    EXPECT_EQ(t[0].m_vAnim[2].m_strName, "飛行");
}

// Before 55 the extras are absent: both read as 0 and the flag as 1, while frames keep picture and
// lock.
TEST_F(DatabaseTest, AnimeBefore55HasNamesAndFramesOnly) {
    WriteBytes("a.dat", Table(54, 1, NamedEntry(54, "歩く", {{1, 2, 0}, {3, 4, 1}})).b);
    cVec<cNamedEntry> t;
    ASSERT_EQ(LoadTableFile(t, "a.dat"), 1) << LastRecordError();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].m_strName, "歩く");
    EXPECT_EQ(t[0].m_sExtra1, 0);
    EXPECT_EQ(t[0].m_cExtraFlag, 1);
    EXPECT_EQ(t[0].m_sExtra2, 0);
    ASSERT_EQ(t[0].m_vFrame.size(), 2u);
    EXPECT_EQ(t[0].m_vFrame[1].m_nPicture, 3);
    EXPECT_EQ(t[0].m_vFrame[1].m_bLock, 1);
}

// Each table with an editor value reads it as 0 before 153 and keeps the 7 from 153 on.
TEST_F(DatabaseTest, EditorValuesOlderThan153AreCleared) {
    struct Case { int32_t version; int32_t kept; };
    for (Case c : {Case{150, 0}, Case{152, 0}, Case{153, 7}}) {
        SCOPED_TRACE(c.version);
        int v = c.version;
        WriteBytes("e.dat", Table(v, 1, Effect(v, "e", "e.bmp", 7, 16, 24, 0, {{1, 1}})).b);
        cVec<cEffectDef> e;
        ASSERT_EQ(LoadTableFile(e, "e.dat"), 1) << LastRecordError();
        EXPECT_EQ(e[0].m_nEditorValue, c.kept);
        EXPECT_EQ(e[0].m_nFrameHeight, 24);
        EXPECT_EQ(e[0].m_strFile, "e.bmp");

        WriteBytes("p.dat", Table(v, 1, Media(v, "p", "p.bmp", 7)).b);
        cVec<cPictureDef> p;
        cVec<cSoundDef> s;
        ASSERT_EQ(LoadTableFile(p, "p.dat"), 1);
        // One file loads as pictures and as sounds, so both tables read the same record layout.
        ASSERT_EQ(LoadTableFile(s, "p.dat"), 1);
        EXPECT_EQ(p[0].m_nEditorValue, c.kept);
        EXPECT_EQ(s[0].m_nEditorValue, c.kept);
        EXPECT_EQ(s[0].m_strFile, "p.bmp");

        WriteBytes("b.dat", Table(v, 1, BmpCharaExc(v, "b", "b.bmp", 7, 0, 0)).b);
        cVec<cBmpCharaExc> b;
        ASSERT_EQ(LoadTableFile(b, "b.dat"), 1);
        EXPECT_EQ(b[0].m_nEditorValue, c.kept);

        WriteBytes("w.dat", Table(v, 1, SwordType(v, "w", "l", "r", 7, {})).b);
        cVec<cSwordType> w;
        ASSERT_EQ(LoadTableFile(w, "w.dat"), 1);
        EXPECT_EQ(w[0].m_nEditorValue, c.kept);
        EXPECT_TRUE(w[0].m_vFrame.empty());
    }
}

TEST_F(DatabaseTest, CellSizeFrom172AndVolumeFrom814) {
    // Without the cell fields, at 171, the big-cell flag reads 0 and the cell size 2.
    for (int v : {171, 172}) {
        WriteBytes("b.dat", Table(v, 1, BmpCharaExc(v, "b", "b.bmp", 0, 1, 3)).b);
        cVec<cBmpCharaExc> b;
        ASSERT_EQ(LoadTableFile(b, "b.dat"), 1);
        EXPECT_EQ(b[0].m_bBigCell, v == 172 ? 1 : 0);
        EXPECT_EQ(b[0].m_nCellSize, v == 172 ? 3 : 2);
    }
    // At 813 both volumes read 100, and the second record still loads whole. So the older record
    // is read without a volume field.
    for (int v : {813, 814}) {
        WriteBytes("m.dat", Table(v, 2, Bgm(v, "m", "a.mid", 0, 40).add(Bgm(v, "n", "b.ogg", 0, 55))).b);
        cVec<cBgmDef> m;
        ASSERT_EQ(LoadTableFile(m, "m.dat"), 1);
        EXPECT_EQ(m[0].m_nVolume, v == 814 ? 40 : 100);
        EXPECT_EQ(m[1].m_nVolume, v == 814 ? 55 : 100);
        EXPECT_EQ(m[1].m_strFile, "b.ogg");
    }
}

TEST_F(DatabaseTest, SwordFramesBefore138HaveNoMirrorFlags) {
    int v = 137;
    WriteBytes("w.dat", Table(v, 1, SwordType(v, "w", "l", "r", 0, {{8, -2, 0, 1, 1, 10, 20, 30, 40, 5}})).b);
    cVec<cSwordType> w;
    ASSERT_EQ(LoadTableFile(w, "w.dat"), 1) << LastRecordError();
    ASSERT_EQ(w[0].m_vFrame.size(), 1u);
    const cSwordFrame& f = w[0].m_vFrame[0];
    EXPECT_EQ(f.m_nOfsX, 8);
    EXPECT_EQ(f.m_nOfsY, -2);
    EXPECT_EQ(f.m_bMirrorX, 1);
    EXPECT_EQ(f.m_bMirrorY, 0);
    EXPECT_EQ(f.m_nPlace, 1);
    EXPECT_EQ(f.m_nHeight, 40);
    EXPECT_EQ(f.m_nDuration, 5);
}

// Files up to 510 get a parameter added by kind; from 511 they are kept. For character effects,
// kinds 4 and 5 set parameter 4 to 2 and kind 10 sets parameter 3 to 2. For screen effects, 6 and
// 7 set parameter 4 to 8 and 10, and kind 10 sets parameter 3 to 8. Kinds 6 and 4 stay unchanged.
TEST_F(DatabaseTest, EffectParametersOfFilesUpTo510AreUpgraded) {
    struct Case { int kind; std::vector<int32_t> at510; };
    Case chara[] = {{4, {5, 32, 0, 0, 2}}, {5, {5, 32, 0, 0, 2}}, {10, {5, 32, 0, 2, 0}}, {6, {5, 32, 0, 0, 0}}};
    Case scr[] = {{6, {5, 32, 0, 0, 8}}, {7, {5, 32, 0, 0, 10}}, {10, {5, 32, 0, 8, 0}}, {4, {5, 32, 0, 0, 0}}};
    // The table is taken by value, so each call loads into an empty one.
    auto check = [](auto table, const Case& c, int v) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << v);
        WriteBytes("c.dat", Table(v, 1, EffectData("x", c.kind, {5, 32, 0, 0, 0})).b);
        ASSERT_EQ(LoadTableFile(table, "c.dat"), 1);
        std::vector<int32_t> got(table[0].m_nParam, table[0].m_nParam + 5);
        EXPECT_EQ(got, v <= 510 ? c.at510 : std::vector<int32_t>({5, 32, 0, 0, 0}));
    };
    for (int v : {300, 510, 511}) {
        for (const Case& c : chara) check(cVec<cCharaEffectData>(), c, v);
        for (const Case& c : scr) check(cVec<cScrEffectData>(), c, v);
    }
}

TEST_F(DatabaseTest, ReadTableKeepsEntriesAndCountZeroKeepsTheTable) {
    // Count 1 over two defaults: the first is read over, the second removed.
    WriteBytes("a.dat", Table(DATA_VERSION, 1, NamedEntry(DATA_VERSION, "x", {})).b);
    // With count 1 the first entry is read over ("old" becomes "x") and the second is dropped,
    // leaving one.
    cVec<cNamedEntry> t(2);
    t[0].m_strName = "old";
    ASSERT_EQ(LoadTableFile(t, "a.dat"), 1);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].m_strName, "x");
    // Old files keep the members they lack as the entry held them.
    cVec<cBgmDef> m(1);
    m[0].m_nVolume = 33;
    // The 813 file has no volume. Entry 0 keeps its 33, and the added entry 1 gets the default
    // 100.
    WriteBytes("m.dat", Table(813, 2, Bgm(813, "", "", 0, 0).add(Bgm(813, "", "", 0, 0))).b);
    ASSERT_EQ(LoadTableFile(m, "m.dat"), 1);
    EXPECT_EQ(m[0].m_nVolume, 33);
    EXPECT_EQ(m[1].m_nVolume, 100);
    // A count of zero or below leaves the three entries as they were.
    for (int32_t n : {0, -1, INT32_MIN}) {
        WriteBytes("z.dat", Table(DATA_VERSION, n, Bytes()).b);
        cVec<cNamedEntry> z(3);
        ASSERT_EQ(LoadTableFile(z, "z.dat"), 1);
        EXPECT_EQ(z.size(), 3u);
    }
}

// After a full load, entry 0 of both effect tables has kind 0 while entry 1 keeps its 7. The
// picture name "a\r\nb\r" comes back as "a\nb", and each sword type's frame durations are kept by
// index.
TEST_F(DatabaseTest, LoadReadsAllTablesAndSetsSizes) {
    cDatabase db;
    db.m_vSound.resize(5);
    db.m_vAnime.resize(4);
    db.m_vCharaEffect[0].m_nKind = 5;
    db.m_vCharaEffect[1].m_nKind = 7;
    db.m_vScrEffect[0].m_nKind = 3;
    db.m_vPicture[1].m_strName = "a\r\nb\r";
    db.m_vSwordType.resize(2);
    db.m_vSwordType[1].m_vFrame.resize(2);
    db.m_vSwordType[1].m_vFrame[0].m_nDuration = 3;
    db.m_vSwordType[1].m_vFrame[1].m_nDuration = 4;
    WriteDatabase(db);
    ASSERT_EQ(g_Database.Load(), 1) << LastBox();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g_Database.m_vSound.size(), 5u);
    EXPECT_EQ(g_DatabaseSizes.nSound, 5);
    EXPECT_EQ(g_DatabaseSizes.nAnime, 4);
    EXPECT_EQ(g_DatabaseSizes.nAnimeSet, 1);
    EXPECT_EQ(g_DatabaseSizes.nBgm, 2);
    // Sword commands take their swing time from these.
    ASSERT_EQ(g_DatabaseSizes.vSwordFrameDurations.size(), 2u);
    EXPECT_EQ(g_DatabaseSizes.vSwordFrameDurations[1], (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(g_Database.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(g_Database.m_vCharaEffect[1].m_nKind, 7);
    EXPECT_EQ(g_Database.m_vScrEffect[0].m_nKind, 0);
    EXPECT_EQ(g_Database.m_vPicture[1].m_strName, "a\nb");
}

// An anime file with count 0 keeps the two default entries, and the later tables still load: Bgm
// ends with 3 entries.
TEST_F(DatabaseTest, AnimeFileWithCountZeroKeepsItsDefaultsAndLoadGoesOn) {
    cDatabase db;
    db.m_vBgm.resize(3);
    WriteDatabase(db);
    WriteTable(22, Table(DATA_VERSION, 0, Bytes()));
    g_Database.m_vBgm.resize(1);
    ASSERT_EQ(g_Database.Load(), 1);
    ASSERT_EQ(g_Database.m_vAnime.size(), 2u);
    EXPECT_EQ(g_Database.m_vAnime[0].m_strName, "なし");
    EXPECT_EQ(g_Database.m_vAnime[1].m_strName, "アクションA");
    EXPECT_EQ(g_Database.m_vBgm.size(), 3u);
}

TEST_F(DatabaseTest, OldSwordTypeTablesAreCutTo128) {
    struct Case { int32_t version, count; size_t kept; };
    // Before 828 a table over 128 is cut to its first 128, so entry 127 is last; at 828, 130 stay,
    // and 100 stay at any version.
    for (Case c : {Case{827, 130, 128}, Case{828, 130, 130}, Case{827, 100, 100}, Case{500, 129, 128}}) {
        SCOPED_TRACE(c.version);
        WriteDatabase(cDatabase());
        Bytes recs;
        for (int32_t i = 0; i < c.count; ++i) recs.add(SwordType(c.version, "s" + std::to_string(i), "", "", 0, {}));
        WriteTable(26, Table(c.version, c.count, recs));
        g_Database.SetDefaults();
        ASSERT_EQ(g_Database.Load(), 1) << LastBox();
        ASSERT_EQ(g_Database.m_vSwordType.size(), c.kept);
        EXPECT_EQ(g_Database.m_vSwordType.back().m_strName, "s" + std::to_string(c.kept - 1));
        EXPECT_EQ(g_DatabaseSizes.nSwordType, int32_t(c.kept));
    }
}

// Pictures come before sounds and Bgm after them: the load stops at Sound.dat and shows its path
// once, also in the report log.
TEST_F(DatabaseTest, MissingSoundStopsTheLoadWithItsPath) {
    cDatabase db;
    db.m_vPicture.resize(3);
    db.m_vBgm.resize(4);
    db.m_vCharaEffect[0].m_nKind = 5;
    WriteDatabase(db);
    ASSERT_TRUE(platform::RemoveFile("data\\database\\Sound.dat"));
    EXPECT_EQ(g_Database.Load(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(LastBox(), "data\\database\\Sound.dat の読み込みに失敗しました！");
    std::vector<std::string> log = ReportLines();
    EXPECT_NE(std::find(log.begin(), log.end(), LastBox()), log.end());
    EXPECT_EQ(g_Database.m_vPicture.size(), 3u);  // read before the failure
    EXPECT_EQ(g_Database.m_vBgm.size(), 2u);      // not reached
    EXPECT_EQ(g_Database.m_vCharaEffect[0].m_nKind, 5);  // entry 0 is fixed only after a full load
    EXPECT_EQ(g_DatabaseSizes.nPicture, 3);
}

TEST_F(DatabaseTest, NewerTableFileIsRefusedWithItsMessage) {
    WriteDatabase(cDatabase());
    // One version above the current one is enough for the refusal and its second message line.
    Bytes b = Table(DATA_VERSION + 1, 1, EffectData("", 1, {0, 0, 0, 0, 0}));
    WriteTable(32, b);
    EXPECT_EQ(g_Database.Load(), 0);
    EXPECT_EQ(LastBox(),
              "data\\database\\ScrEffect.dat の読み込みに失敗しました！\n"
              "実行ファイル(.exe)より上位のバージョンのファイルは使用できません。");
}

// Every cut length from the empty file up to one byte short fails with the path message, and
// leaves the default two effect entries.
TEST_F(DatabaseTest, DamagedTableIsReportedAndKeepsItsDefaults) {
    cDatabase db;
    db.m_vEffect.resize(3);
    db.m_vEffect[2].m_vFrame.resize(4);
    db.m_vEffect[2].m_strName = "名前";
    WriteDatabase(db);
    std::string path = platform::NativePath(g_strPath[28]);
    std::vector<uint8_t> good = ReadBytes(path);
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        g_Database.SetDefaults();
        boxes.shown.clear();
        EXPECT_EQ(g_Database.Load(), 0) << n;
        EXPECT_EQ(LastBox(), "data\\database\\Effect.dat の読み込みに失敗しました！") << n;
        EXPECT_EQ(g_Database.m_vEffect.size(), 2u) << n;
    }
    // Counts that cannot fit the file are refused before anything is allocated.
    for (int32_t count : {INT32_MAX, 4}) {
        std::vector<uint8_t> b = good;
        // Bytes 4 to 7 are where Table puts the count. INT32_MAX and 4 both ask for more records
        // than the three in the file.
        std::memcpy(b.data() + 4, &count, 4);
        WriteBytes(path, b);
        boxes.shown.clear();
        EXPECT_EQ(g_Database.Load(), 0);
        EXPECT_EQ(LastBox(), "data\\database\\Effect.dat の読み込みに失敗しました！");
    }
}

// A database with the cases of the frame and effect tables, written and started up.
TEST_F(DatabaseTest, StartUpBuildsTheRuntimeTables) {
    cDatabase db;
    // Frames given as {picture, duration, lock}.
    auto frames = [](std::vector<Frame> fs) {
        cVec<cEntryItem> v;
        for (Frame f : fs) {
            v.emplace_back();
            v.back().m_nPicture = f.pic;
            v.back().m_nDuration = f.dur;
            v.back().m_bLock = f.lock;
        }
        return v;
    };
    db.m_vAnime.resize(7);
    db.m_vAnime[0].m_vFrame = frames({{3, 2, 0}, {4, 5, 1}});
    db.m_vAnime[5].m_vFrame = frames({{10, 2, 0}, {11, 3, 1}, {12, 1, 0}});
    db.m_vAnime[6].m_vFrame.clear();
    db.m_vEffect.resize(4);
    db.m_vEffect[0].m_vFrame = {cIntPair(2, 1), cIntPair(5, 2)};
    db.m_vEffect[3].m_vFrame = {cIntPair(2, 1), cIntPair(5, 2)};
    auto setC = [](cEffectData& e, int kind, std::vector<int32_t> p) {
        e.m_nKind = kind;
        std::copy(p.begin(), p.end(), e.m_nParam);
    };
    db.m_vCharaEffect.resize(6);
    setC(db.m_vCharaEffect[1], 1, {5, 0, 64, 0, 0});
    setC(db.m_vCharaEffect[2], 6, {10, 2, 0, 0, 0});
    setC(db.m_vCharaEffect[3], 11, {0, 32, 64, 0, 0});
    setC(db.m_vCharaEffect[4], 7, {5, 10, 10, 0, 0});
    setC(db.m_vCharaEffect[5], 14, {10, 9999, 0, 0, 0});
    db.m_vScrEffect.resize(4);
    setC(db.m_vScrEffect[1], 1, {10, 1, 2, 3, 4});
    setC(db.m_vScrEffect[2], 10, {0, 640, 0, 8, 0});
    setC(db.m_vScrEffect[3], 4, {7, 20, 20, 15, 0});
    WriteDatabase(db);
    ASSERT_EQ(InitDatabaseStep(), 1) << LastBox();

    using S = cAnimSteps;
    ASSERT_EQ(g_vAnimeFrame.size(), 7u);
    // Entry 0 of a frame table becomes steps of duration 0 with flag 1, ending in -2. The other
    // entries take six steps per duration unit, e.g. {11, 3, 1} gives 18, and end in -4. An empty
    // list gives only the -4.
    EXPECT_EQ(g_vAnimeFrame[0], (S{{3, 0, 1}, {4, 0, 1}, {-2, 0, 1}}));
    EXPECT_EQ(g_vAnimeFrame[1], (S{{0, 6, 0}, {-4, 0, 0}}));
    EXPECT_EQ(g_vAnimeFrame[5], (S{{10, 12, 0}, {11, 18, 1}, {12, 6, 1}, {-4, 0, 0}}));
    EXPECT_EQ(g_vAnimeFrame[6], (S{{-4, 0, 0}}));
    ASSERT_EQ(g_vEffectFrame.size(), 4u);
    EXPECT_EQ(g_vEffectFrame[0], (S{{2, 0, 1}, {5, 0, 1}, {-2, 0, 1}}));
    // An effect frame (picture, duration) follows the same rule: (5, 2) gives {5, 12, 0} in entry
    // 3, while entry 0 ends in -2.
    EXPECT_EQ(g_vEffectFrame[3], (S{{2, 6, 0}, {5, 12, 0}, {-4, 0, 0}}));
    EXPECT_EQ(g_vEffectFrame[1], (S{{0, 6, 0}, {-4, 0, 0}}));

    // Character effects: one prepared entry per definition in each direction.
    ASSERT_EQ(g_vCharaEffect.size(), 6u);
    ASSERT_EQ(g_vCharaEffect2.size(), 6u);
    ASSERT_EQ(g_Database.m_vCharaEffectRev.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_vCharaEffect[size_t(i)].m_nId, i);
        EXPECT_EQ(g_vCharaEffect[size_t(i)].m_lpDef, &g_Database.m_vCharaEffect[size_t(i)]);
        EXPECT_EQ(g_vCharaEffect2[size_t(i)].m_nId, i);
        EXPECT_EQ(g_vCharaEffect2[size_t(i)].m_lpDef, &g_Database.m_vCharaEffectRev[size_t(i)]);
    }
    // Kind 1 with {5, 0, 64}: time 5, start 0, end 64, step 64 / (5 × 6) = 64/30. The reverse
    // entry swaps start and end, and starts its value at 64.
    const cCharaEffect& burst = g_vCharaEffect[1];
    EXPECT_EQ(burst.m_nStart, 0);
    EXPECT_EQ(burst.m_nEnd, 64);
    EXPECT_EQ(burst.m_dValue, 0);
    EXPECT_DOUBLE_EQ(burst.m_dStep, 64.0 / 30);
    EXPECT_EQ(burst.m_nTime, 5);
    const cCharaEffect& back = g_vCharaEffect2[1];
    EXPECT_EQ(back.m_nStart, 64);
    EXPECT_EQ(back.m_nEnd, 0);
    EXPECT_EQ(back.m_dValue, 64);
    EXPECT_DOUBLE_EQ(back.m_dStep, 64.0 / 30);
    EXPECT_EQ(g_Database.m_vCharaEffectRev[1].m_nParam[1], 64);  // the reverse list holds reversed values
    EXPECT_EQ(g_Database.m_vCharaEffect[1].m_nParam[1], 0);
    // Blink: from 0 to the running time; not exchanged.
    EXPECT_EQ(g_vCharaEffect2[2].m_nEnd, 10);
    EXPECT_DOUBLE_EQ(g_vCharaEffect2[2].m_dStep, 1.0 / 6);
    EXPECT_EQ(g_Database.m_vCharaEffectRev[2].m_nParam[1], 2);
    // A running time of 0 reaches the end in one frame instead of dividing by zero.
    EXPECT_TRUE(std::isfinite(g_vCharaEffect[3].m_dStep));
    EXPECT_DOUBLE_EQ(g_vCharaEffect[3].m_dStep, 32);
    // Start equal to end runs by time.
    EXPECT_DOUBLE_EQ(g_vCharaEffect[4].m_dStep, 1.0 / 6);
    EXPECT_EQ(g_vCharaEffect[4].m_dElapsed, 0);
    EXPECT_EQ(g_vCharaEffect[5].m_nEnd, 10);
    // Entry 0 has kind 0: nothing is prepared beyond its id and definition.
    EXPECT_EQ(g_vCharaEffect[0].m_dStep, 0);

    ASSERT_EQ(g_vScrEffect.size(), 4u);
    ASSERT_EQ(g_vScrEffect2.size(), 4u);
    // For kind 1, the forward entry's work values are parameters 1 and 2 and the reverse entry's
    // are 3 and 4; the reverse list swaps the two pairs to {10, 3, 4, 1, 2}.
    EXPECT_EQ(g_vScrEffect[1].m_nWork1, 1);
    EXPECT_EQ(g_vScrEffect[1].m_nWork2, 2);
    EXPECT_EQ(g_vScrEffect2[1].m_nWork1, 3);  // the move runs from its end point
    EXPECT_EQ(g_vScrEffect2[1].m_nWork2, 4);
    const int32_t* rp = g_Database.m_vScrEffectRev[1].m_nParam;
    EXPECT_EQ(std::vector<int32_t>(rp, rp + 5), (std::vector<int32_t>{10, 3, 4, 1, 2}));
    // For kind 10 with {0, 640}, the value is 640 forward and 0 in reverse, and with time 0 the
    // step is the whole 640.
    EXPECT_EQ(g_vScrEffect[2].m_dValue, 640);
    EXPECT_EQ(g_vScrEffect2[2].m_dValue, 0);
    EXPECT_DOUBLE_EQ(g_vScrEffect[2].m_dStep, 640);
    EXPECT_EQ(g_vScrEffect[3].m_bTimed, 1);
    EXPECT_EQ(g_vScrEffect[3].m_nTime, 7);
    EXPECT_EQ(g_vScrEffect2[3].m_lpDef, &g_Database.m_vScrEffectRev[3]);
}

// No files are written, so the first file, AnimeSet.dat, fails to load. Its box is followed by a
// second one for the failed database load.
TEST_F(DatabaseTest, StartUpFailsWhenTheDatabaseCannotBeRead) {
    EXPECT_EQ(InitDatabaseStep(), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "data\\database\\AnimeSet.dat の読み込みに失敗しました！");
    EXPECT_EQ(boxes.shown[1].text, "データベースの読み込みに失敗…");
}

}  // namespace

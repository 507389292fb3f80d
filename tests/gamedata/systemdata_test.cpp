/*
 * Tests cSystemData, the System.dat record: its new-project defaults, which fields each file
 * version registered, byte-exact round trips, and the upgrade steps that fill in what older files
 * lack. cDataFileBytes and SystemFile build a file the way a given version laid it out, section by
 * section. LoadAs writes those bytes and loads them into a fresh record, so each upgrade test sets
 * fields on a source record, picks a version and checks the loaded result. Other tests damage
 * counts, lengths and sizes to check that bad files are rejected, and cover the gauge, ranking and
 * text-list queries. The fixture fixes the music count at 50 and turns carriage-return stripping
 * on, restoring both afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <set>

#include "core/log.h"
#include "core/media.h"
#include "core/record_json.h"
#include "gamedata/systemdata.h"
#include "platform/fs.h"
#include "stagedata/dbrefs.h"
#include "support/testutil.h"

using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

// Little-endian bytes of a file under construction.
struct cDataFileBytes {
    std::vector<uint8_t> b;
    // Copies raw memory, so numbers are laid out in the host's byte order.
    void Put(const void* p, size_t n) {
        auto c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    }
    void I32(int32_t v) { Put(&v, 4); }
    void U8(uint8_t v) { b.push_back(v); }
    void Str(const std::string& s) {
        // A string is written as a length that counts its terminating NUL, then its bytes with
        // that NUL. An empty string is only the length 1, with no bytes after it.
        I32(int32_t(s.size()) + 1);
        if (!s.empty()) Put(s.c_str(), s.size() + 1);
    }
    // A record body as version v registered it; removed members hold 0xAB bytes.
    void Body(cFileData& rec, int32_t v) {
        // RegisterFields(v) rebuilds m_vecField and m_vecString for version v's layout. At the end
        // the record is registered back to DATA_VERSION, so later uses see the current layout.
        rec.RegisterFields(v);
        I32(rec.m_vecField.Size());
        for (auto& f : rec.m_vecField) {
            // Each field takes nSize bytes times nCount elements. Skip fields stand for removed
            // members and are filled with 0xAB, so the loader must step over them without reading
            // them as values.
            size_t n = size_t(f.nSize) * size_t(f.nCount);
            if (f.kind == eFieldKind::Skip) b.insert(b.end(), n, 0xAB);
            else Put(f.pData, n);
        }
        I32(rec.m_vecString.Size());
        // The string fields follow all the numeric fields, and each is read through its stored
        // pointer.
        for (auto& s : rec.m_vecString) Str(*s.pStr);
        rec.RegisterFields(DATA_VERSION);
    }
    template <class E>
    void Values(const cVec<E>& v) {
        I32(v.Size());
        // Each element is written at its own size, so a cVec<uint8_t> gives one byte per entry and
        // a cVec<int32_t> gives four.
        for (E e : v) Put(&e, sizeof e);
    }
    void Strings(const cVec<std::string>& v) {
        I32(v.Size());
        for (auto& s : v) Str(s);
    }
    template <class R>
    void Records(cVec<R>& v, int32_t ver) {
        I32(v.Size());
        for (auto& r : v) Body(r, ver);
    }
};

// System.dat as the editor of version v wrote it: the sections that version had, in file order.
std::vector<uint8_t> SystemFile(cSystemData& sd, int32_t v) {
    // The version comes first, then the main body. Sections guarded by a version test are left out
    // below that version: for example, a version-190 file has neither m_vLifeUnlimited nor the
    // screen music loop list.
    cDataFileBytes f;
    f.I32(v);
    f.Body(sd, v);
    f.Values(sd.m_vCarryGroup);
    if (v >= 501) f.Values(sd.m_vResetGroup);
    f.Records(sd.m_vStatusItem, v);
    f.Values(sd.m_vLifeInit);
    if (v >= 191) f.Values(sd.m_vLifeUnlimited);
    if (v >= 186) {
        // Rank settings are written by hand because each body is followed by its own m_vKindOn
        // list.
        f.I32(sd.m_vRankSetting.Size());
        for (auto& rs : sd.m_vRankSetting) {
            f.Body(rs, v);
            f.Values(rs.m_vKindOn);
        }
    }
    f.Strings(sd.m_vText);
    f.Strings(sd.m_vSeFile);
    f.Values(sd.m_vScreenBgm);
    if (v >= 202) f.Values(sd.m_vScreenBgmLoop);
    f.Records(sd.m_vTitleMenu, v);
    f.Records(sd.m_vMapMenu, v);
    f.Records(sd.m_vOptionMenu, v);
    if (v >= 674) f.Strings(sd.m_vRankModeText);
    if (v >= 961) {
        f.Strings(sd.m_vAutoSaveText);
        f.Strings(sd.m_vOrderText);
    }
    f.Records(sd.m_vIniKey, v);
    return f.b;
}

// Takes the default m_vText entries at the given indices, building a text list as an older version
// held it.
cVec<std::string> Texts(std::initializer_list<int> indices) {
    cSystemData def;
    cVec<std::string> v;
    for (int i : indices) v.push_back(def.m_vText.At(i));
    return v;
}

// Captions and Enabled reduce a menu to plain vectors, so whole menus compare in one EXPECT_EQ
// with readable failure output.
std::vector<std::string> Captions(const cVec<cCmd>& menu) {
    std::vector<std::string> v;
    for (auto& c : menu) v.push_back(c.m_strCaption);
    return v;
}
std::vector<int32_t> Enabled(const cVec<cCmd>& menu) {
    std::vector<int32_t> v;
    for (auto& c : menu) v.push_back(c.m_bEnabled);
    return v;
}

// The database sizes and the CR-strip flag are copied when the fixture is built and restored in
// TearDown, because tests change both.
class SystemDataTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    cDatabaseSizes savedSizes = g_DatabaseSizes;
    int32_t savedStrip = g_bStripCR;
    void SetUp() override {
        ShellFixture::SetUp();
        // With 50 music entries the screen music numbers used here stay valid.
        // NormalizeClearsUnknownMusic lowers the count to see numbers cleared.
        g_DatabaseSizes.nBgm = 50;
        // Loads strip carriage returns by default. RoundTripAtCurrentVersion turns this off while
        // it compares bytes.
        g_bStripCR = 1;
    }
    void TearDown() override {
        g_DatabaseSizes = savedSizes;
        g_bStripCR = savedStrip;
        ShellFixture::TearDown();
    }
    // Writes sd as version v wrote it and loads it into a new record.
    cSystemData LoadAs(cSystemData& sd, int32_t v) {
        WriteBytes("s.dat", SystemFile(sd, v));
        cSystemData out;
        // The version and LastRecordError go into the failure message, so a failed load shows
        // where and why.
        EXPECT_EQ(out.Load("s.dat"), 1) << v << ": " << LastRecordError();
        return out;
    }
};

TEST_F(SystemDataTest, DefaultRecord) {
    cSystemData sd;
    EXPECT_EQ(sd.m_strTitle, "");
    EXPECT_EQ(sd.m_nExtraLifeScore, 100);
    EXPECT_EQ(sd.m_nFontFace, 60);
    // FontFaceName covers indices 0 to 121 and returns null outside that range. The name table
    // still has an entry at 122, which is empty.
    EXPECT_STREQ(FontFaceName(sd.m_nFontFace), "ＭＳ Ｐゴシック");
    EXPECT_STREQ(FontFaceName(0), "System");
    EXPECT_STREQ(FontFaceName(121), "Sydnie");
    EXPECT_EQ(FontFaceName(122), nullptr);
    EXPECT_EQ(FontFaceName(-1), nullptr);
    EXPECT_STREQ(g_strFontName[122], "");
    EXPECT_EQ(sd.m_nFontStyle, 1);
    EXPECT_EQ(sd.m_nStageCount, 40);
    EXPECT_EQ(sd.m_nColorCycleStep, 16);
    EXPECT_EQ(sd.m_nDDFullBpp, 2);
    EXPECT_EQ(sd.m_nD3DFullBpp, 0);
    EXPECT_EQ(sd.m_bLegacy833, 0);
    EXPECT_EQ(sd.m_nSaveMode, 1);
    EXPECT_EQ(sd.m_strRankingHelp, g_szRankingHelp);
    EXPECT_NE(sd.m_strRankingHelp.find("\r\n\r\n"), std::string::npos);

    // The non-zero numbers are exactly those of a new project.
    nlohmann::ordered_json j = DumpRecord(sd);
    std::set<std::string> nonzero;
    for (auto& el : j.items())
        if (el.value().is_number() && el.value() != 0) nonzero.insert(el.key());
    EXPECT_EQ(nonzero, (std::set<std::string>{
                           "m_nExtraLifeScore", "m_bPauseDrawing", "m_nFontFace", "m_nFontStyle", "m_bReplay",
                           "m_bTitleMenuPicture", "m_nSaveMode", "m_bShowRankingHelp", "m_bMapKeepLives",
                           "m_bStoryMissMenu", "m_bMapShowLives", "m_nStageCount", "m_bFixedStageCount",
                           "m_bMapShowScore", "m_bMenuShowTotal", "m_bRestoreVarsStory", "m_bStoryRetryCleared",
                           "m_bStoryMapCleared", "m_bSelectShowScore", "m_bSelectShowTotal",
                           "m_bRestoreVarsChallenge", "m_bChallengeRetry", "m_bRestoreVarsFree",
                           "m_nColorCycleStep", "m_nDDFullBpp"}));

    EXPECT_EQ(sd.m_vCarryGroup, (cVec<uint8_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(sd.m_vResetGroup, (cVec<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(sd.m_vStatusItem.size(), 5u);
    EXPECT_EQ(sd.m_vStatusItem[0].m_strLabel, "スコア");
    EXPECT_EQ(sd.m_vStatusItem[0].m_nWidth, 4);
    EXPECT_EQ(sd.m_vStatusItem[4].m_strLabel, "人");
    EXPECT_EQ(sd.m_vStatusItem[4].m_nWidth, 2);
    for (auto& it : sd.m_vStatusItem) {
        EXPECT_EQ(it.m_bShow, 1);
        EXPECT_EQ(it.m_bIcon, 1);
        EXPECT_EQ(it.m_bShowNumber, 0);
        EXPECT_EQ(it.m_nWarnLevel, 0);
    }
    EXPECT_EQ(sd.m_vLifeInit, (cVec<int32_t>{5, 5, 5, 99}));
    EXPECT_EQ(sd.m_vLifeUnlimited, (cVec<int32_t>{1, 1, 1, 1}));
    // Setting 0 has all five kinds on. Setting 3 has five entries, all off, so it counts 0.
    EXPECT_EQ(sd.CountRankingKinds(0), 5);
    EXPECT_EQ(sd.CountRankingKinds(3), 0);
    EXPECT_EQ(sd.m_vRankSetting[3].m_vKindOn, (cVec<uint8_t>(5, 0)));
    ASSERT_EQ(sd.m_vText.size(), 39u);
    EXPECT_EQ(sd.m_vText[0], "ワールド");
    EXPECT_EQ(sd.m_vText[16], "保存先が不明です！一度は「セーブ」して下さい！");
    EXPECT_EQ(sd.m_vText[38], "ファイル名順↑");
    EXPECT_EQ(sd.m_vSeFile, cVec<std::string>(18));
    EXPECT_EQ(sd.m_vScreenBgm, cVec<int32_t>(6, 0));
    EXPECT_EQ(sd.m_vScreenBgmLoop, cVec<uint8_t>(6, 1));
    EXPECT_EQ(Captions(sd.m_vTitleMenu),
              (std::vector<std::string>{"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"}));
    EXPECT_EQ(Captions(sd.m_vMapMenu), (std::vector<std::string>{"セーブ", "オートセーブ", "もどる", "タイトルへ"}));
    EXPECT_EQ(sd.m_vOptionMenu.size(), 10u);
    EXPECT_EQ(Enabled(sd.m_vOptionMenu), std::vector<int32_t>(10, 1));
    EXPECT_EQ(sd.m_vRankModeText.size(), 4u);
    EXPECT_EQ(sd.m_vAutoSaveText[2], "全て保存");
    EXPECT_EQ(sd.m_vOrderText[1], "ソート順＆ステージクリアのみ");

    ASSERT_EQ(sd.m_vIniKey.size(), 11u);
    const char* names[] = {"Direct3D", "WindowMode", "Bpp", "VSync", "D3D_FontCache", "DD_FontCache",
                           "DD_VideoStretch", "ShowFps", "FreeStage", "English", "Midi_DirectMusic"};
    const int32_t values[] = {2, 0, 0, 2, 0, 1, 0, 1, 0, 0, 1};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(sd.m_vIniKey[i].m_strName, names[i]);
        EXPECT_EQ(sd.m_vIniKey[i].m_nValue, values[i]);
        // FreeStage, at index 8, is the only key of kind 1.
        EXPECT_EQ(sd.m_vIniKey[i].m_nKind, i == 8 ? 1 : 0);
    }

    // The global starts as a new record.
    EXPECT_EQ(DumpRecord(g_SystemData), j);
}

TEST_F(SystemDataTest, RegistrationHistory) {
    cSystemData sd;
    // At version 997 there are 100 fields, and since each field is 1 or 4 bytes, the 391-byte
    // total means 97 four-byte fields and 3 one-byte fields. There are also two string fields, the
    // second of which is the ranking help.
    sd.RegisterFields(997);
    EXPECT_EQ(sd.m_vecField.size(), 100u);
    ASSERT_EQ(sd.m_vecString.size(), 2u);
    EXPECT_STREQ(sd.m_vecString[1].pszName, "m_strRankingHelp");
    size_t bytes = 0;
    for (auto& f : sd.m_vecField) bytes += f.nSize;
    EXPECT_EQ(bytes, 97u * 4 + 3);

    // A version-183 body: neither m_bReplay nor m_bExtraLife nor m_nFontFace.
    sd.RegisterFields(183);
    std::vector<std::string> got;
    for (auto& f : sd.m_vecField) got.push_back(f.pszName);
    EXPECT_EQ(got, (std::vector<std::string>{"m_nExtraLifeScore", "m_bPauseDrawing", "m_nFontOption", "m_nFontOption2",
                                             "m_bKeepTestPlayFlows", "m_bTitleMenuPicture", "m_bMapKeepLives",
                                             "m_nStageCount", "m_bFixedStageCount", "m_bMapShowScore",
                                             "m_bMenuShowTotal", "m_bSelectShowScore", "m_bSelectShowTotal"}));
    EXPECT_EQ(sd.m_vecString.size(), 1u);

    // Versions 221 to 259 hold 4 bytes of a removed member after m_bScrollAddsSpeed.
    for (int32_t v : {220, 221, 230, 259, 260}) {
        sd.RegisterFields(v);
        auto it = std::find_if(sd.m_vecField.begin(), sd.m_vecField.end(),
                               [](auto& f) { return std::strcmp(f.pszName, "m_bScrollAddsSpeed") == 0; });
        ASSERT_NE(it, sd.m_vecField.end());
        ++it;
        bool skip = it != sd.m_vecField.end() && it->kind == eFieldKind::Skip;
        EXPECT_EQ(skip, v >= 221 && v <= 259) << v;
        if (skip) {
            EXPECT_EQ(it->nSize, 4);
        }
    }
}

TEST_F(SystemDataTest, RoundTripAtCurrentVersion) {
    cSystemData sd;
    // Each value differs from its default, and several lists get non-default lengths: 30 carry
    // groups, 6 status items, 41 texts, 7 screen music entries, a two-entry kind list and 12 ini
    // keys.
    sd.m_strTitle = "ゲーム 100%";
    sd.m_bLegacy913 = 1;
    sd.m_nMinImpactPercent = -7;
    sd.m_byTransG = 200;
    sd.m_bFreeStageMode = 3;
    sd.m_vCarryGroup.assign(30, 2);
    sd.m_vStatusItem.push_back(cStatusItem());
    sd.m_vStatusItem[2].m_nWarnLevel = 33;
    sd.m_vRankSetting[1].m_vKindOn = {0, 1};
    sd.m_vText.resize(41, "x");
    sd.m_vText[3] = "";
    sd.m_vSeFile[17] = "se\\jump.wav";
    sd.m_vScreenBgm = {1, 2, 3, 4, 5, 6, 7};
    sd.m_vOptionMenu[4].m_bEnabled = 0;
    sd.m_vIniKey.push_back(cIniKey(1, "Extra", 5, "text"));

    // With stripping off, the help text keeps its CRs, so the dumps must match exactly.
    g_bStripCR = 0;
    ASSERT_EQ(sd.Save("System.dat"), 1);
    std::vector<uint8_t> bytes = ReadBytes("System.dat");
    ASSERT_GE(bytes.size(), 12u);
    // The version's four little-endian bytes come first, then the body's field count of 100.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{0xE5, 3, 0, 0, 100, 0, 0, 0}));

    cSystemData back;
    ASSERT_EQ(back.Load("System.dat"), 1) << LastRecordError();
    EXPECT_EQ(DumpRecord(back), DumpRecord(sd));
    EXPECT_EQ(back.m_vText.size(), 41u);

    // Written again, the same bytes.
    ASSERT_EQ(back.Save("again.dat"), 1);
    // Saving the loaded record again gives identical bytes, so at this version loading and saving
    // undo each other exactly.
    EXPECT_EQ(ReadBytes("again.dat"), bytes);

    // Read as the program does, the help text loses its carriage returns and nothing else.
    g_bStripCR = 1;
    cSystemData stripped;
    ASSERT_EQ(stripped.Load("System.dat"), 1);
    std::string help = sd.m_strRankingHelp;
    std::erase(help, '\r');
    EXPECT_EQ(stripped.m_strRankingHelp, help);
    // Once the original help text is put back, every other member must equal the source.
    stripped.m_strRankingHelp = sd.m_strRankingHelp;
    EXPECT_EQ(DumpRecord(stripped), DumpRecord(sd));

    // The default record, too.
    cSystemData def, def2;
    ASSERT_EQ(def.Save("def.dat"), 1);
    ASSERT_EQ(def2.Load("def.dat"), 1);
    // Stripping is back on and the default help text holds CRs, so it is copied over before the
    // dumps are compared.
    def2.m_strRankingHelp = def.m_strRankingHelp;
    EXPECT_EQ(DumpRecord(def2), DumpRecord(def));
}

// Expected value of a switch after reading a file of version v that does not hold it.
struct cSwitchRule {
    // Member name as DumpRecord keys it.
    const char* name;
    int32_t from;                                  // first version whose files hold it
    std::function<std::optional<int32_t>(int32_t)> absent;  // nullopt: the new-project default
};

// Builds a rule that gives value for files older than version n and the default otherwise. For
// example, Below(185, 1) gives 1 for a version-184 file, and from 185 the file holds the field
// itself.
std::function<std::optional<int32_t>(int32_t)> Below(int32_t n, int32_t value) {
    return [=](int32_t v) -> std::optional<int32_t> {
        if (v < n) return value;
        return std::nullopt;
    };
}
// Gives value only for versions lo to hi inclusive. Range(980, 980, 1) sets 1 for a version-980
// file, while 979 and 981 get the default.
std::function<std::optional<int32_t>(int32_t)> Range(int32_t lo, int32_t hi, int32_t value) {
    return [=](int32_t v) -> std::optional<int32_t> {
        if (v >= lo && v <= hi) return value;
        return std::nullopt;
    };
}
// A rule that always gives the new-project default.
const auto NONE = [](int32_t) -> std::optional<int32_t> { return std::nullopt; };

// Every number of the body: the version that added it and what older files get.
const std::vector<cSwitchRule>& SwitchRules() {
    // The table must keep 100 entries, matching the 100 fields RegistrationHistory counts at
    // version 997. Some rules read another switch that the file held, which is why two lambdas
    // return 7.
    static const std::vector<cSwitchRule> rules = {
        {"m_bExtraLife", 185, Below(185, 1)},
        {"m_nExtraLifeScore", 0, NONE},
        {"m_bSpaceKeyAnyMode", 838, Below(838, 1)},
        {"m_bPauseDrawing", 0, NONE},
        {"m_nFontOption", 0, NONE},
        {"m_nFontFace", 205, Below(205, 60)},
        {"m_nFontStyle", 966, Below(966, 0)},
        {"m_nFontOption2", 170, Below(170, 0)},
        {"m_nMinDamageBase", 989, NONE},
        {"m_nMinDamagePercent", 989, NONE},
        {"m_nMinImpactBase", 991, NONE},
        {"m_nMinImpactPercent", 991, NONE},
        {"m_bKeepTestPlayFlows", 113, Below(113, 0)},
        {"m_bLegacy855", 855, Below(855, 1)},
        {"m_bReplay", 184, Below(184, 1)},
        // F1/F2 saving follows the replay switch, which the marker files hold from 184.
        {"m_bReplaySaveKeys", 943, [](int32_t v) { return std::optional<int32_t>(v >= 184 ? 7 : 1); }},
        {"m_nReplayNameMode", 933, NONE},
        {"m_bReplayFileDialog", 943, Below(943, 1)},
        {"m_bTitleMenuPicture", 157, Below(157, 0)},
        {"m_nSaveMode", 821, Below(821, 0)},
        {"m_bShowRankingHelp", 932, Below(932, 0)},
        {"m_bMapKeepLives", 0, NONE},
        {"m_bStoryMissMenu", 191, Below(191, 0)},
        {"m_bMapShowLives", 191, Below(191, 0)},
        {"m_bClearCmdFlag", 915, NONE},
        {"m_nStageCount", 0, NONE},
        {"m_bFixedStageCount", 0, NONE},
        {"m_bMapShowScore", 167, Below(167, 1)},
        {"m_bMenuShowTotal", 167, Below(167, 1)},
        {"m_bRestoreVarsStory", 188, Below(188, 1)},
        {"m_bStoryRetryCleared", 224, Below(224, 0)},
        {"m_bSelectShowScore", 167, Below(167, 1)},
        {"m_bSelectShowTotal", 167, Below(167, 1)},
        {"m_bRestoreVarsChallenge", 188, Below(188, 1)},
        {"m_bChallengeRetry", 224, Below(224, 0)},
        {"m_bRestoreVarsFree", 188, Below(188, 1)},
        {"m_bRestoreVarsTest", 192, Below(192, 1)},
        {"m_bUseTransColor", 187, Below(187, 0)},
        {"m_byTransR", 187, Below(187, 0)},
        {"m_byTransG", 187, Below(187, 177)},
        {"m_byTransB", 187, Below(187, 0)},
        {"m_bScrollAddsSpeed", 214, Below(214, 1)},
        {"m_bScaleKeepsFoot", 261, Below(261, 1)},
        {"m_bLegacy272", 272, Below(272, 0)},
        {"m_bColorVariations", 287, Below(287, 0)},
        {"m_nColorCycleStep", 515, Below(515, 16)},
        // On unless the transparent colour is used (the marker files hold 7 from 187).
        {"m_bHitBoxColors", 289, [](int32_t v) { return std::optional<int32_t>(v >= 187 ? 0 : 1); }},
        {"m_bStoryMapCleared", 757, Below(757, 0)},
        {"m_bLegacy525", 525, Below(525, 1)},
        {"m_bVolleyNoGap", 555, Below(555, 1)},
        {"m_bFixedBlocksAlwaysKept", 637, [](int32_t v) { return std::optional<int32_t>(v <= 616 ? 1 : 0); }},
        {"m_bLegacy669", 669, Below(669, 1)},
        {"m_bLandWhileRising", 677, Below(677, 1)},
        {"m_bLegacy695", 695, Below(695, 1)},
        {"m_bLegacy696", 696, Below(696, 1)},
        {"m_bLegacy697", 697, Below(697, 1)},
        {"m_bLegacy721", 721, Below(721, 1)},
        {"m_bLegacy728", 728, Below(728, 1)},
        {"m_bPlainRangeTest", 733, Below(733, 1)},
        {"m_bLegacy744", 744, Below(744, 1)},
        {"m_bSimpleNpcJump", 749, Below(749, 1)},
        {"m_bLegacy752", 752, Below(752, 1)},
        {"m_bImmediateHitTriggers", 763, Below(763, 1)},
        {"m_bHarmlessShotsIgnored", 763, Below(763, 1)},
        {"m_bCopiesKeepOrigin", 768, Below(768, 1)},
        {"m_bLegacy773", 773, Below(773, 1)},
        {"m_bCeilingKeepsInertia", 781, Below(781, 1)},
        {"m_bLegacy782", 782, Below(782, 1)},
        {"m_bLegacy783", 783, Below(783, 1)},
        {"m_bNoGroundStick", 793, Below(793, 1)},
        {"m_bLegacy805", 805, Below(805, 1)},
        {"m_bKeepInertiaOnHeadHit", 808, Below(808, 1)},
        {"m_bNoSolidNudge", 818, Below(818, 1)},
        {"m_bFlyKeepsAir", 818, Below(818, 1)},
        {"m_bLegacy819", 819, Below(819, 1)},
        {"m_bLegacy822", 822, Below(822, 1)},
        {"m_bLegacy827", 827, Below(827, 1)},
        {"m_bScaleAnchorFixed", 831, Below(831, 1)},
        {"m_bLegacy833", 833, Range(817, 832, 1)},
        {"m_bEmbedAllFlyers", 837, Below(837, 1)},
        {"m_bSolidContactRule", 839, Below(839, 1)},
        {"m_bInertiaYPlain", 841, Below(841, 1)},
        {"m_bJumpAnyStep", 845, Below(845, 1)},
        {"m_bNpcJumpUsesAirCount", 845, Below(845, 1)},
        {"m_bDampPlayerJump", 845, Below(845, 1)},
        {"m_bRiderKeepsSpeedY", 845, [](int32_t v) { return std::optional<int32_t>(v >= 656 ? 1 : 0); }},
        {"m_bLegacy861", 861, Below(861, 1)},
        {"m_bLegacy875", 875, Below(875, 1)},
        {"m_bLegacy894", 894, Range(822, 893, 1)},
        {"m_bLegacy895", 895, Below(895, 1)},
        {"m_bLegacy896", 896, Range(890, 895, 1)},
        {"m_bKeepPrevInertia", 897, Below(897, 1)},
        {"m_bDropFinishedEffects", 904, Below(904, 1)},
        {"m_bWholePixelPushOut", 912, Below(912, 1)},
        {"m_bLegacy913", 913, Below(913, 1)},
        {"m_bWarpClearsVarB", 981, Range(980, 980, 1)},
        {"m_bWideBitmapSheets", 986, Below(986, 1)},
        {"m_nD3DFullBpp", 670, Below(670, 0)},
        {"m_nDDFullBpp", 670, Below(670, 2)},
        {"m_bFreeStageMode", 880, NONE},
    };
    return rules;
}

// Files of every version, each number of the body holding 7: what the file holds is kept, and
// each number it lacks takes the value of its upgrade step (or the new-project default).
TEST_F(SystemDataTest, UpgradeSwitchesOfEveryVersion) {
    // Every registered numeric field is set to 7 through its pointer, one byte for 1-byte fields
    // and four otherwise. A value taken from the file therefore reads as 7, and so does an upgrade
    // step that copies a switch the file held.
    cSystemData marked;
    marked.RegisterFields(DATA_VERSION);
    for (auto& f : marked.m_vecField) {
        if (f.nSize == 1) *static_cast<uint8_t*>(f.pData) = 7;
        else *static_cast<int32_t*>(f.pData) = 7;
    }
    // The default dump supplies the expected value when a rule returns nullopt.
    const nlohmann::ordered_json def = DumpRecord(*std::make_unique<cSystemData>());
    ASSERT_EQ(SwitchRules().size(), 100u);

    // Every version from 100 to DATA_VERSION is written and loaded. A field the file holds must
    // read 7; any other field takes r.absent(v), or the default when that is nullopt.
    for (int32_t v = 100; v <= DATA_VERSION; ++v) {
        cSystemData sd = LoadAs(marked, v);
        nlohmann::ordered_json j = DumpRecord(sd);
        for (const cSwitchRule& r : SwitchRules()) {
            int32_t want = v >= r.from ? 7 : r.absent(v).value_or(def[r.name].get<int32_t>());
            EXPECT_EQ(j[r.name].get<int32_t>(), want) << r.name << " at version " << v;
        }
        // Stopping at the first failing version keeps one broken step from repeating the same
        // failures for every later version.
        if (HasFailure()) break;
    }
}

TEST_F(SystemDataTest, BoundaryVersions) {
    cSystemData marked;
    // These values are the opposite of what a version-183 file gets, so the load must replace
    // them: m_bReplay and m_bExtraLife become 1 and the font face becomes 60.
    marked.m_bReplay = 0;
    marked.m_bExtraLife = 0;
    marked.m_nFontFace = 3;
    cSystemData v183 = LoadAs(marked, 183);
    EXPECT_EQ(v183.m_bReplay, 1);
    EXPECT_EQ(v183.m_bExtraLife, 1);
    EXPECT_EQ(v183.m_nFontFace, 60);

    // m_bWarpClearsVarB is 1 only for version-980 files. m_bFixedBlocksAlwaysKept is 1 up to
    // version 616 and 0 for 620.
    EXPECT_EQ(LoadAs(marked, 980).m_bWarpClearsVarB, 1);
    EXPECT_EQ(LoadAs(marked, 979).m_bWarpClearsVarB, 0);
    EXPECT_EQ(LoadAs(marked, 620).m_bFixedBlocksAlwaysKept, 0);
    EXPECT_EQ(LoadAs(marked, 616).m_bFixedBlocksAlwaysKept, 1);
}

TEST_F(SystemDataTest, UpgradeInsertsTextsAndMenuItems) {
    cSystemData def;
    struct Case {
        int32_t version;
        cVec<std::string> texts;
        std::vector<std::string> mapMenu;
    };
    // Old text lists as those versions laid them out; after the upgrade they are the defaults.
    const Case cases[] = {
        {180, Texts({0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 28, 29, 30, 31}),
         {"セーブ", "オートセーブ", "もどる", "タイトルへ"}},
        {168, Texts({0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 17, 18, 19, 20, 21, 28, 29, 30, 31}),
         {"セーブ", "もどる", "タイトルへ"}},
        {192, Texts({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 28, 29, 30, 31}),
         {"セーブ", "オートセーブ", "もどる", "タイトルへ"}},
        {755, Texts({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 26, 27, 28, 29, 30, 31}),
         {"セーブ", "オートセーブ", "もどる", "タイトルへ"}},
        {942, Texts({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31}),
         {"セーブ", "オートセーブ", "もどる", "タイトルへ"}},
    };
    // Each old list is built from the current defaults at the indices that version had, so once
    // the upgrade inserts the missing texts the list must equal the defaults. The 168 case also
    // lacks the second map menu item, which the upgrade adds back enabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        cSystemData old;
        old.m_vText = c.texts;
        old.m_vMapMenu.clear();
        for (auto& s : c.mapMenu) old.m_vMapMenu.emplace_back(1, s);
        cSystemData sd = LoadAs(old, c.version);
        EXPECT_EQ(sd.m_vText, def.m_vText);
        EXPECT_EQ(Captions(sd.m_vMapMenu), Captions(def.m_vMapMenu));
        EXPECT_EQ(Enabled(sd.m_vMapMenu), std::vector<int32_t>(4, 1));
    }

    // Option rows: replay rows 5-7 came disabled at 932 and 934, the game pad row at 952.
    cSystemData old;
    old.m_vOptionMenu.clear();
    for (const char* s : {"カラー", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"}) old.m_vOptionMenu.emplace_back(1, s);
    old.m_strRankingHelp = "old help";
    // A version-931 file with six option rows grows to the default ten, with the new rows at
    // positions 6 to 8 disabled and the last row enabled.
    cSystemData sd = LoadAs(old, 931);
    EXPECT_EQ(Captions(sd.m_vOptionMenu), Captions(def.m_vOptionMenu));
    EXPECT_EQ(Enabled(sd.m_vOptionMenu), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 1}));
    std::string help = g_szRankingHelp;
    EXPECT_EQ(sd.m_strRankingHelp, help);  // not read from the file: the steps set it
    // The help switch stays off for a file older than 932, matching its rule in SwitchRules.
    EXPECT_EQ(sd.m_bShowRankingHelp, 0);
}

TEST_F(SystemDataTest, UpgradeOfTheKeyTable) {
    // A version-284 table becomes the eleven entries in their exact order.
    cSystemData old;
    old.m_vIniKey = {cIniKey(0, "WindowMode", 1), cIniKey(0, "Bpp", 16), cIniKey(0, "VSync", 3),
                     cIniKey(0, "ShowFps", 0), cIniKey(1, "FreeStage", 0, "a.stgm")};
    // The version-284 table is reordered and filled out: the missing keys are inserted, values are
    // kept by name, VSync 3 becomes 2, Direct3D gets 1 instead of its new-project 2, and FreeStage
    // keeps its text and kind.
    cSystemData sd = LoadAs(old, 284);
    struct Want { const char* name; int32_t value; };
    const Want want[] = {{"Direct3D", 1},      {"WindowMode", 1},      {"Bpp", 16},
                         {"VSync", 2},         {"D3D_FontCache", 0},   {"DD_FontCache", 1},
                         {"DD_VideoStretch", 0}, {"ShowFps", 0},       {"FreeStage", 0},
                         {"English", 0},       {"Midi_DirectMusic", 1}};
    ASSERT_EQ(sd.m_vIniKey.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(sd.m_vIniKey[i].m_strName, want[i].name) << i;
        EXPECT_EQ(sd.m_vIniKey[i].m_nValue, want[i].value) << i;
    }
    EXPECT_EQ(sd.m_vIniKey[8].m_strText, "a.stgm");
    EXPECT_EQ(sd.m_vIniKey[8].m_nKind, 1);

    // From 286 on, a VSync of 3 is the file's own.
    old.m_vIniKey = DefaultIniKeys();
    old.m_vIniKey[3].m_nValue = 3;
    EXPECT_EQ(LoadAs(old, 286).m_vIniKey[3].m_nValue, 3);
}

TEST_F(SystemDataTest, UpgradeOfTheOtherVectors) {
    cSystemData old;
    old.m_vCarryGroup.clear();
    // Carry groups 10 to 31 make every inserted entry visible in the result.
    for (uint8_t i = 0; i < 22; ++i) old.m_vCarryGroup.push_back(uint8_t(10 + i));
    old.m_vScreenBgm = {1, 2, 3, 4};
    old.m_vSeFile.clear();
    for (int i = 0; i < 17; ++i) old.m_vSeFile.push_back("s" + std::to_string(i));

    // Status groups inserted at 16 (carried), then 14 and 9 (not carried).
    cSystemData sd = LoadAs(old, 167);
    // After the three insertions the list has 25 entries: the carried 1 ends at index 18 and the
    // uncarried zeros at 15 and 9, because each later insertion shifts the earlier ones.
    EXPECT_EQ(sd.m_vCarryGroup, (cVec<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 19, 20, 21, 22, 23, 0, 24,
                                               25, 1, 26, 27, 28, 29, 30, 31}));
    // The other lists take their fill values: the first three lives-unlimited entries get 0 and
    // the last gets 1, all six loops are on, there are 25 reset groups of 0, and kinds 3 and 4 are
    // off, so setting 0 counts 3 kinds.
    EXPECT_EQ(sd.m_vLifeUnlimited, (cVec<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(sd.m_vScreenBgmLoop, cVec<uint8_t>(6, 1));
    EXPECT_EQ(sd.m_vResetGroup, cVec<uint8_t>(25, 0));
    for (int m = 0; m < 4; ++m) EXPECT_EQ(sd.m_vRankSetting[m].m_vKindOn[3] + sd.m_vRankSetting[m].m_vKindOn[4], 0);
    EXPECT_EQ(sd.CountRankingKinds(0), 3);
    EXPECT_EQ(sd.m_byTransG, 177);
    // The upgrade gives status items 2 and 3 warning settings that a new record lacks.
    EXPECT_EQ(sd.m_vStatusItem[2].m_nWarnLevel, 33);
    EXPECT_EQ(sd.m_vStatusItem[3].m_bWarnPercent, 1);
    EXPECT_EQ(sd.m_vStatusItem[0].m_nWarnLevel, 0);
    EXPECT_EQ(sd.m_vStatusItem[0].m_bShowNumber, 1);  // files before 204 always printed gauge values

    // The replay list and the options screen take the music of the stage-file select.
    old.m_vScreenBgmLoop = {0, 1, 0, 1};
    sd = LoadAs(old, 941);
    // At version 941 the four screen music entries grow to six by repeating entry 3, and the loop
    // list likewise repeats the 1 at its end.
    EXPECT_EQ(sd.m_vScreenBgm, (cVec<int32_t>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(sd.m_vScreenBgmLoop, (cVec<uint8_t>{0, 1, 0, 1, 1, 1}));
    // New system sound 8 takes the file of sound 7.
    cVec<std::string> se = old.m_vSeFile;
    // Sound 7's file is copied into a new slot 8, which pushes s8 and the later files up one and
    // makes 18 entries. A version-990 file already has that slot, so its list is unchanged.
    se.insert(se.begin() + 8, "s7");
    EXPECT_EQ(sd.m_vSeFile, se);
    EXPECT_EQ(LoadAs(old, 990).m_vSeFile, old.m_vSeFile);

    // A rank setting of 186 keeps its kinds 3 and 4.
    EXPECT_EQ(LoadAs(old, 186).CountRankingKinds(0), 5);
}

TEST_F(SystemDataTest, CurrentVersionRunsNoStep) {
    cSystemData old;
    old.m_vText = {"a", "b"};
    old.m_vMapMenu = {cCmd(0, "x")};
    old.m_vIniKey = {cIniKey(0, "VSync", 9)};
    old.m_vSeFile = {"a"};
    old.m_vScreenBgm = {3};
    old.m_vLifeUnlimited = {0, 0};
    old.m_bLegacy894 = 0;
    // Lists that any step would pad, a VSync of 9 and m_bLegacy894 0 all come back exactly as
    // written. The only change is the help text losing its CRs, because the fixture turns
    // stripping on.
    cSystemData sd = LoadAs(old, DATA_VERSION);
    std::erase(old.m_strRankingHelp, '\r');
    EXPECT_EQ(DumpRecord(sd), DumpRecord(old));
}

TEST_F(SystemDataTest, VectorCountRules) {
    cSystemData def;
    // Offsets inside a current file: the carry-group count follows the body.
    std::vector<uint8_t> good = SystemFile(def, DATA_VERSION);
    cDataFileBytes body;
    body.Body(def, DATA_VERSION);
    // The carry-group count follows the version's 4 bytes and the body, because SystemFile writes
    // it first.
    const size_t carryAt = 4 + body.b.size();

    auto load = [&](const std::vector<uint8_t>& bytes, cSystemData& out) {
        WriteBytes("v.dat", bytes);
        return out.Load("v.dat");
    };
    // A count of 0 or less keeps the defaults of the byte and number lists.
    for (int32_t n : {0, -1, INT32_MIN}) {
        cDataFileBytes f;
        f.b.assign(good.begin(), good.begin() + long(carryAt));
        f.I32(n);
        // The count is replaced and the 25 carry bytes are dropped, so the rest of the file still
        // parses. The record's own {9} survives.
        f.b.insert(f.b.end(), good.begin() + long(carryAt + 4 + 25), good.end());
        cSystemData sd;
        sd.m_vCarryGroup = {9};
        ASSERT_EQ(load(f.b, sd), 1) << n;
        EXPECT_EQ(sd.m_vCarryGroup, (cVec<uint8_t>{9}));
    }

    // A text list of 0 entries is empty, and so is a menu.
    cSystemData empty;
    empty.m_vText.clear();
    empty.m_vTitleMenu.clear();
    cSystemData sd = LoadAs(empty, DATA_VERSION);
    EXPECT_TRUE(sd.m_vText.empty());
    EXPECT_TRUE(sd.m_vTitleMenu.empty());

    // Counts and lengths that run past the end make the file damaged, with nothing allocated.
    struct Patch { size_t at; int32_t value; };
    // The status-item count follows the carry count and its 25 bytes, then the reset count and its
    // 25 bytes.
    const size_t statusAt = carryAt + 4 + 25 + 4 + 25;
    // Huge counts in either list, a negative item count, and a field count of 101 or -1 at offset
    // 4, where this version stores 100, must each fail and leave a reason.
    for (Patch p : {Patch{carryAt, 0x7FFFFFFF}, Patch{statusAt, 0x7FFFFFFF}, Patch{statusAt, -1},
                    Patch{4, 101}, Patch{4, -1}}) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + p.at, &p.value, 4);
        cSystemData bad;
        EXPECT_EQ(load(b, bad), 0) << p.at << " " << p.value;
        EXPECT_FALSE(LastRecordError().empty());
    }

    // Every truncation fails, none crashes.
    for (size_t n = 0; n < good.size(); n += (n < 600 ? 1 : 7)) {
        cSystemData t;
        EXPECT_EQ(load(std::vector<uint8_t>(good.begin(), good.begin() + long(n)), t), 0) << n;
    }
    cSystemData whole;
    EXPECT_EQ(load(good, whole), 1);
}

TEST_F(SystemDataTest, StringListDamage) {
    cSystemData one;
    one.m_vText = {"abc"};
    std::vector<uint8_t> good = SystemFile(one, DATA_VERSION);
    // Find the text list: count 1, length 4, "abc\0".
    const uint8_t pattern[] = {1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0};
    // The text list is found by searching for its bytes rather than by computing its offset.
    auto it = std::search(good.begin(), good.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(it, good.end());
    size_t at = size_t(it - good.begin());
    // A count of 0x20000000, or a length of 0, a negative length or one near INT32_MAX, must fail.
    // A length of 0 fails because the length always counts the NUL.
    for (auto [off, value] : {std::pair<size_t, int32_t>{0, 0x20000000}, {4, 0}, {4, -5}, {4, 0x7FFFFFF0}}) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at + off, &value, 4);
        WriteBytes("t.dat", b);
        cSystemData sd;
        EXPECT_EQ(sd.Load("t.dat"), 0) << off << " " << value;
    }
    // A NUL inside a string ends it.
    std::vector<uint8_t> b = good;
    // Offset 9 is the 'b' of "abc". Zeroing it leaves "a", and the load still succeeds, so the
    // declared 4 bytes are consumed in full.
    b[at + 9] = 0;
    WriteBytes("t.dat", b);
    cSystemData sd;
    ASSERT_EQ(sd.Load("t.dat"), 1);
    EXPECT_EQ(sd.m_vText, (cVec<std::string>{"a"}));
}

TEST_F(SystemDataTest, NormalizeClearsUnknownMusic) {
    g_DatabaseSizes.nBgm = 4;
    cSystemData sd;
    sd.m_vScreenBgm = {0, 3, 4, -1, 100, 2};
    cSystemData back = LoadAs(sd, DATA_VERSION);
    // With 4 music entries the valid numbers are 0 to 3, so 4, -1 and 100 become 0 on load.
    EXPECT_EQ(back.m_vScreenBgm, (cVec<int32_t>{0, 3, 0, 0, 0, 2}));
}

TEST_F(SystemDataTest, LoadSystemDataAndItsMessages) {
    ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
    // LoadSystemData writes the global, so the global is saved here and restored at the end.
    cSystemData saved = g_SystemData;
    g_SystemData.m_strTitle = "before";
    const std::string message = "data\\System.dat の読み込みに失敗…";

    // Missing.
    EXPECT_EQ(LoadSystemData(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, message);

    ASSERT_TRUE(platform::MakeDirectory("data"));
    cSystemData sd;
    sd.m_strTitle = "after";
    std::vector<uint8_t> good = SystemFile(sd, DATA_VERSION);

    // Newer.
    std::vector<uint8_t> newer = good;
    newer[0] = 0xE6;
    WriteBytes("data/System.dat", newer);
    EXPECT_EQ(LoadSystemData(), 0);
    // The newer file also shows the message, and the load sets g_bNewerFile.
    EXPECT_EQ(g_bNewerFile, 1);

    // Damaged: the same message; the reason goes to the run log.
    WriteBytes("data/System.dat", std::vector<uint8_t>(good.begin(), good.end() - 3));
    EXPECT_EQ(LoadSystemData(), 0);
    // Three boxes so far, from the missing, newer and damaged files, all with the same text.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[1].text, message);
    EXPECT_EQ(boxes.shown[2].text, message);
    EXPECT_NE(testutil::ReadText("Report_Game.txt").find("ends early"), std::string::npos);
    // A failed load leaves the global's title as it was.
    EXPECT_EQ(g_SystemData.m_strTitle, "before");

    WriteBytes("data/System.dat", good);
    EXPECT_EQ(LoadSystemData(), 1);
    EXPECT_EQ(g_SystemData.m_strTitle, "after");
    // A successful load adds no box.
    EXPECT_EQ(boxes.shown.size(), 3u);
    g_SystemData = saved;
}

TEST_F(SystemDataTest, GaugeAndRankingQueries) {
    cSystemData sd;
    sd.m_vStatusItem[2].m_nWarnLevel = 33;
    sd.m_vStatusItem[2].m_bWarnPercent = 1;
    sd.m_vStatusItem[3].m_nWarnLevel = 5;
    struct Case { int32_t index, value, max, low; };
    // Item 2 warns at 33 percent of max: 10 of 100 and 33 of 100 are low, 40 is not, and 1 of 3 is
    // not. With max 0, only a negative value is low. Item 3 uses the absolute level 5: 5 is low, 6
    // is not, and -9 is low.
    for (Case c : {Case{2, 10, 100, 1}, Case{2, 40, 100, 0}, Case{2, 33, 100, 1}, Case{2, 0, 0, 0}, Case{2, 5, 0, 0},
                   Case{2, -1, 0, 1}, Case{2, 1, 3, 0}, Case{3, 5, 100, 1}, Case{3, 6, 100, 0}, Case{3, -9, 0, 1}}) {
        EXPECT_EQ(sd.IsGaugeLow(c.index, c.value, c.max), c.low) << c.index << " " << c.value << "/" << c.max;
    }

    // A setting switched off counts no kinds. Otherwise each non-zero m_vKindOn entry counts once,
    // so {0,3,0,1,0,9} gives 3 and an empty list gives 0.
    sd.m_vRankSetting[1].m_bOn = 0;
    EXPECT_EQ(sd.CountRankingKinds(1), 0);
    sd.m_vRankSetting[2].m_vKindOn = {0, 3, 0, 1, 0, 9};
    EXPECT_EQ(sd.CountRankingKinds(2), 3);
    sd.m_vRankSetting[2].m_vKindOn.clear();
    EXPECT_EQ(sd.CountRankingKinds(2), 0);
}

// Records every FontTextWindow call with its arguments, so the layout can be checked without
// drawing anything.
struct cRecordingMedia : cMediaServices {
    struct Call { int font, x, y, w, h; std::string text; };
    std::vector<Call> calls;
    void FontTextWindow(int nFont, DDSURFACEDATA*, int x, int y, int w, int h, const std::string& text) override {
        calls.push_back({nFont, x, y, w, h, text});
    }
};

TEST_F(SystemDataTest, TextLists) {
    cSystemData sd;
    sd.m_vText[10] = "ab%sc";     // 5 characters
    sd.m_vText[11] = "ステージ";  // 4 double-byte characters
    // Lists are centred on x in 16-pixel cells, with each character one cell whatever its width.
    // With the cursor column (last argument 1), the 5-character line counts as 6 cells, giving 304
    // - 48. Without it the result is 304 - 40.
    EXPECT_EQ(sd.CalcTextListX(304, 10, 2, 1), 304 - 6 * 16 / 2);
    EXPECT_EQ(sd.CalcTextListX(304, 10, 2, 0), 304 - 5 * 16 / 2);
    EXPECT_EQ(sd.CalcTextListX(320, 11, 1, 0), 320 - 4 * 16 / 2);

    cRecordingMedia media;
    SetMedia(&media);
    // A count of 0 draws nothing. With the cursor column, each line starts with a space and ends
    // with a newline, and the height is one cell per line.
    sd.DrawTextList(100, 200, 10, 0, 1);
    EXPECT_TRUE(media.calls.empty());
    sd.DrawTextList(100, 200, 10, 2, 1);
    sd.DrawTextList(100, 200, 11, 1, 0);
    SetMedia(nullptr);
    ASSERT_EQ(media.calls.size(), 2u);
    EXPECT_EQ(media.calls[0].font, 1);
    EXPECT_EQ(media.calls[0].x, 100);
    EXPECT_EQ(media.calls[0].y, 200);
    EXPECT_EQ(media.calls[0].w, 6 * 16);  // one cell wider than the longest line for the cursor
    EXPECT_EQ(media.calls[0].h, 2 * 16);
    EXPECT_EQ(media.calls[0].text, " ab%sc\n ステージ\n");
    // Without the cursor column there is no leading space, and the width is exactly the longest
    // line.
    EXPECT_EQ(media.calls[1].w, 4 * 16);
    EXPECT_EQ(media.calls[1].text, "ステージ\n");
}

}  // namespace

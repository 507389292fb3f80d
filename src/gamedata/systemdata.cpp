/*
 * Implements the game-wide system data: its version-dependent field list, the sections that follow
 * the fields, and the global g_SystemData. A read takes the fields and the sections that the
 * file's version has, then upgrades an old version and fits BGM numbers to the database. A write
 * normalizes first and writes every section. LoadSystemData reads into a temporary object and
 * replaces the global only when the whole file reads. The remaining methods answer questions from
 * the other game code about ranking kinds, gauge warnings and centred text lists, using the loaded
 * tables.
 */
#include "gamedata/systemdata.h"

#include <algorithm>
#include <cstring>

#include "core/format.h"
#include "core/log.h"
#include "core/media.h"
#include "gamedata/listio.h"
#include "gamedata/paths.h"
#include "stagedata/dbrefs.h"

cSystemData g_SystemData;

// ---- list sections ----

void StringList(cArchive& ar, const char* pszName, cVec<std::string>& vec) {
    // A dump writes a named array of strings; only binary archives use the length format below.
    if (ar.IsDumping()) {
        ar.BeginArray(pszName);
        for (auto& s : vec) ar.DumpString(nullptr, s);
        ar.EndArray();
        return;
    }
    // The binary count comes first, followed by each string as a 4-byte length that counts the
    // terminating NUL, and then its bytes.
    int32_t n = ar.Count(vec.Size(), 4);
    if (ar.IsWriting()) {
        for (auto& s : vec) {
            size_t nul = s.find('\0');
            // Writing truncates each string at an embedded NUL, so the stored length matches the
            // text: "abc" is written as length 4 plus a, b, c, NUL.
            if (nul != std::string::npos) s.resize(nul);
            int32_t len = int32_t(s.size()) + 1;
            ar.Int(nullptr, len);
            // An empty string is only the length 1, with no bytes after it.
            if (len != 1) ar.Raw(s.data(), size_t(len));  // the text and its NUL
        }
        return;
    }
    vec.assign(size_t(n), std::string());
    for (auto& s : vec) {
        int32_t len = 0;
        if (!ar.Raw(&len, 4)) break;
        // A length below 1, or one longer than the rest of the archive, marks the archive bad
        // before anything is allocated.
        if (len < 1 || (len > 1 && uint64_t(len) > ar.Remaining())) {
            ar.SetBad("string length " + std::to_string(len) + " runs past the end");
            break;
        }
        if (len == 1) continue;
        std::string text(size_t(len), '\0');
        if (!ar.Raw(text.data(), size_t(len))) break;
        // Any text after an embedded NUL in the stored bytes is dropped.
        text.resize(std::strlen(text.c_str()));
        s = std::move(text);
    }
    // A damaged list is read as empty rather than as part of a list.
    if (ar.Bad()) vec.clear();
}

// ---- sub-records ----

void cStatusItem::RegisterFields(int32_t v) {
    ClearFieldList();
    FIELD(m_bShow);
    FIELD(m_bIcon);
    FIELD(m_strLabel);
    FIELD(m_nWidth);
    // Each field is read only from the version that added it, and the order of calls is the file
    // layout.
    if (v >= 204) FIELD(m_bShowNumber);
    if (v >= 587) {
        FIELD(m_nWarnLevel);
        FIELD(m_bWarnPercent);
    }
}

void cStatusItem::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // Gauges of old files always printed their value.
    if (ar.IsReading() && ar.Version() < 204) m_bShowNumber = 1;
}

void cRankSetting::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_bOn);
}

void cRankSetting::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // The kind switches follow the fields, as a value list.
    ar.ValueList("m_vKindOn", m_vKindOn);
}

void cIniKey::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nKind);
    FIELD(m_strName);
    FIELD(m_nValue);
    FIELD(m_strText);
}

// ---- cSystemData ----

cSystemData::cSystemData() {
    // The field list is registered for the current version before the defaults are set.
    RegisterFields(DATA_VERSION);
    SetDefaults();
}

// Stringizes the member, so each field's name is the member's own name, and adds it only from the
// version given.
#define SINCE(from, m) \
    if (v >= (from)) AddField(#m, m)

void cSystemData::RegisterFields(int32_t v) {
    // The order is the file layout. A new member must go with a version gate at the place where
    // new files store it.
    ClearFieldList();
    FIELD(m_strTitle);
    SINCE(185, m_bExtraLife);
    FIELD(m_nExtraLifeScore);
    SINCE(838, m_bSpaceKeyAnyMode);
    FIELD(m_bPauseDrawing);
    FIELD(m_nFontOption);
    SINCE(205, m_nFontFace);
    SINCE(966, m_nFontStyle);
    SINCE(170, m_nFontOption2);
    SINCE(989, m_nMinDamageBase);
    SINCE(989, m_nMinDamagePercent);
    SINCE(991, m_nMinImpactBase);
    SINCE(991, m_nMinImpactPercent);
    SINCE(113, m_bKeepTestPlayFlows);
    SINCE(855, m_bLegacy855);
    SINCE(184, m_bReplay);
    SINCE(943, m_bReplaySaveKeys);
    SINCE(933, m_nReplayNameMode);
    SINCE(943, m_bReplayFileDialog);
    SINCE(157, m_bTitleMenuPicture);
    SINCE(821, m_nSaveMode);
    SINCE(932, m_bShowRankingHelp);
    SINCE(932, m_strRankingHelp);
    FIELD(m_bMapKeepLives);
    SINCE(191, m_bStoryMissMenu);
    SINCE(191, m_bMapShowLives);
    SINCE(915, m_bClearCmdFlag);
    FIELD(m_nStageCount);
    FIELD(m_bFixedStageCount);
    SINCE(167, m_bMapShowScore);
    SINCE(167, m_bMenuShowTotal);
    SINCE(188, m_bRestoreVarsStory);
    SINCE(224, m_bStoryRetryCleared);
    SINCE(167, m_bSelectShowScore);
    SINCE(167, m_bSelectShowTotal);
    SINCE(188, m_bRestoreVarsChallenge);
    SINCE(224, m_bChallengeRetry);
    SINCE(188, m_bRestoreVarsFree);
    SINCE(192, m_bRestoreVarsTest);
    SINCE(187, m_bUseTransColor);
    SINCE(187, m_byTransR);
    SINCE(187, m_byTransG);
    SINCE(187, m_byTransB);
    SINCE(214, m_bScrollAddsSpeed);
    if (v >= 221 && v <= 259) AddSkip(4);  // a member that lived only in these versions
    SINCE(261, m_bScaleKeepsFoot);
    SINCE(272, m_bLegacy272);
    SINCE(287, m_bColorVariations);
    SINCE(515, m_nColorCycleStep);
    SINCE(289, m_bHitBoxColors);
    SINCE(757, m_bStoryMapCleared);
    SINCE(525, m_bLegacy525);
    SINCE(555, m_bVolleyNoGap);
    SINCE(637, m_bFixedBlocksAlwaysKept);
    SINCE(669, m_bLegacy669);
    SINCE(677, m_bLandWhileRising);
    SINCE(695, m_bLegacy695);
    SINCE(696, m_bLegacy696);
    SINCE(697, m_bLegacy697);
    SINCE(721, m_bLegacy721);
    SINCE(728, m_bLegacy728);
    SINCE(733, m_bPlainRangeTest);
    SINCE(744, m_bLegacy744);
    SINCE(749, m_bSimpleNpcJump);
    SINCE(752, m_bLegacy752);
    SINCE(763, m_bImmediateHitTriggers);
    SINCE(763, m_bHarmlessShotsIgnored);
    SINCE(768, m_bCopiesKeepOrigin);
    SINCE(773, m_bLegacy773);
    SINCE(781, m_bCeilingKeepsInertia);
    SINCE(782, m_bLegacy782);
    SINCE(783, m_bLegacy783);
    SINCE(793, m_bNoGroundStick);
    SINCE(805, m_bLegacy805);
    SINCE(808, m_bKeepInertiaOnHeadHit);
    SINCE(818, m_bNoSolidNudge);
    SINCE(818, m_bFlyKeepsAir);
    SINCE(819, m_bLegacy819);
    SINCE(822, m_bLegacy822);
    SINCE(827, m_bLegacy827);
    SINCE(831, m_bScaleAnchorFixed);
    SINCE(833, m_bLegacy833);
    SINCE(837, m_bEmbedAllFlyers);
    SINCE(839, m_bSolidContactRule);
    SINCE(841, m_bInertiaYPlain);
    SINCE(845, m_bJumpAnyStep);
    SINCE(845, m_bNpcJumpUsesAirCount);
    SINCE(845, m_bDampPlayerJump);
    SINCE(845, m_bRiderKeepsSpeedY);
    SINCE(861, m_bLegacy861);
    SINCE(875, m_bLegacy875);
    SINCE(894, m_bLegacy894);
    SINCE(895, m_bLegacy895);
    SINCE(896, m_bLegacy896);
    SINCE(897, m_bKeepPrevInertia);
    SINCE(904, m_bDropFinishedEffects);
    SINCE(912, m_bWholePixelPushOut);
    SINCE(913, m_bLegacy913);
    SINCE(981, m_bWarpClearsVarB);
    SINCE(986, m_bWideBitmapSheets);
    SINCE(670, m_nD3DFullBpp);
    SINCE(670, m_nDDFullBpp);
    SINCE(880, m_bFreeStageMode);
}

#undef SINCE

void cSystemData::Serialize(cArchive& ar) {
    // Fits the BGM numbers to the database before writing, so a written file holds no out-of-range
    // BGM numbers.
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    // Writing and dumping give every section; reading takes those of the file's version.
    auto since = [&ar](int32_t from) { return !ar.IsReading() || ar.Version() >= from; };

    // Sections come in this fixed order after the fields. A read skips those that are newer than
    // the file's version.
    KeptValueList(ar, "m_vCarryGroup", m_vCarryGroup);
    if (since(501)) KeptValueList(ar, "m_vResetGroup", m_vResetGroup);
    ar.List("m_vStatusItem", m_vStatusItem);
    KeptValueList(ar, "m_vLifeInit", m_vLifeInit);
    if (since(191)) KeptValueList(ar, "m_vLifeUnlimited", m_vLifeUnlimited);
    if (since(186)) ar.List("m_vRankSetting", m_vRankSetting);
    StringList(ar, "m_vText", m_vText);
    StringList(ar, "m_vSeFile", m_vSeFile);
    KeptValueList(ar, "m_vScreenBgm", m_vScreenBgm);
    if (since(202)) KeptValueList(ar, "m_vScreenBgmLoop", m_vScreenBgmLoop);
    ar.List("m_vTitleMenu", m_vTitleMenu);
    ar.List("m_vMapMenu", m_vMapMenu);
    ar.List("m_vOptionMenu", m_vOptionMenu);
    if (since(674)) StringList(ar, "m_vRankModeText", m_vRankModeText);
    if (since(961)) {
        StringList(ar, "m_vAutoSaveText", m_vAutoSaveText);
        StringList(ar, "m_vOrderText", m_vOrderText);
    }
    ar.List("m_vIniKey", m_vIniKey);

    // Writes, dumps and damaged reads stop here; only a good read is upgraded and normalized.
    if (!ar.IsReading() || ar.Bad()) return;
    if (ar.Version() < DATA_VERSION) Upgrade(ar.Version());
    Normalize();
}

void cSystemData::Normalize() {
    // A screen BGM number outside the database becomes 0.
    for (auto& n : m_vScreenBgm)
        if (n < 0 || n >= g_DatabaseSizes.nBgm) n = 0;
}

int cSystemData::CountRankingKinds(int32_t nGameMode) const {
    // The mode index goes through checked access. A ranking that is off counts 0 kinds, whatever
    // its kind switches hold.
    const cRankSetting& rs = m_vRankSetting.At(nGameMode);
    if (!rs.m_bOn) return 0;
    return int(std::count_if(rs.m_vKindOn.begin(), rs.m_vKindOn.end(), [](uint8_t b) { return b != 0; }));
}

int cSystemData::IsGaugeLow(int32_t nIndex, int32_t nValue, int32_t nMax) const {
    const cStatusItem& item = m_vStatusItem.At(nIndex);
    // In percent mode the gauge is low when its value as a percentage of the maximum is at or
    // below the warning level: level 25 with value 20 of 100 is low. Otherwise the plain value is
    // compared with the level.
    if (item.m_bWarnPercent) {
        // value x 100 / max in double: with max 0 that is +inf or NaN (never low) for a value
        // of 0 or more and -inf (always low) below.
        if (nMax == 0) return nValue < 0 ? 1 : 0;
        return item.m_nWarnLevel >= nValue * 100.0 / nMax ? 1 : 0;
    }
    return nValue <= item.m_nWarnLevel ? 1 : 0;
}

namespace {

// Characters (a double-byte character counts one) of the widest text first .. first + count - 1.
int32_t WidestText(const cVec<std::string>& vText, int32_t nFirst, int32_t nCount) {
    int32_t w = 0;
    // The texts nFirst .. nFirst + nCount - 1 go through checked access.
    for (int32_t i = nFirst; i < nFirst + nCount; ++i) w = std::max(w, CountChars(vText.At(i).c_str()));
    return w;
}

}  // namespace

int cSystemData::CalcTextListX(int32_t x, int32_t nFirst, int32_t nCount, int32_t bCursor) const {
    int32_t w = WidestText(m_vText, nFirst, nCount);
    // Gives the left edge that centres the list on x, at 16 pixels per character. A cursor adds
    // one character: the widest text 5, with cursor, gives x - 48.
    return x - ((bCursor ? 1 : 0) + w) * 16 / 2;
}

void cSystemData::DrawTextList(int32_t x, int32_t y, int32_t nFirst, int32_t nCount, int32_t bCursor) const {
    if (nCount <= 0) return;
    // The window has the width of the widest line, including the cursor column, and 16 pixels per
    // row.
    int32_t w = WidestText(m_vText, nFirst, nCount) + (bCursor ? 1 : 0);
    std::string text;
    for (int32_t i = nFirst; i < nFirst + nCount; ++i) {
        if (bCursor) text += ' ';  // room for the cursor sign
        text += m_vText.At(i);
        text += '\n';
    }
    Media().FontTextWindow(1, Media().BackBuffer(), x, y, w * 16, nCount * 16, text);
}

const char* FontFaceName(int32_t nFace) {
    // A face number outside the name table gives null.
    if (nFace < 0 || nFace >= SD_FONT_NAMES) return nullptr;
    return g_strFontName[nFace];
}

int LoadSystemData() {
    const char* path = g_strPath[PATH_SYSTEM_DATA];
    cSystemData sd;
    // A failed read leaves g_SystemData unchanged. The archive's error, if any, is logged before
    // the message box.
    if (!sd.Load(path)) {
        std::string why = LastRecordError();
        if (!why.empty()) ReportLog(why);
        ReportLogBox("%s の読み込みに失敗…", path);
        return 0;
    }
    g_SystemData = std::move(sd);
    return 1;
}

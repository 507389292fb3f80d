// Upgrade of system data written by older editors. Members an old file lacks hold the defaults
// of a new project; these steps give them the values that reproduce the old behaviour and put
// the menu items, texts and key-table entries that later versions added where the current
// layout expects them. Steps run in table order, each when the file's version lies in its range.
#include <vector>

#include "gamedata/listio.h"
#include "gamedata/systemdata.h"

namespace {

using S = cSystemData;

// Writes nValue into the named int32 member, giving an old file the switch value that reproduces
// its behaviour.
struct cSwitchSet {
    int32_t S::*pMember;
    int32_t nValue;
};

// A text put at an index of m_vText (brought to its full count first): inserted, or assigned.
struct cTextEdit {
    int32_t nIndex;
    const char* pszText;
    // False (ASSIGN) overwrites the entry at nIndex instead of shifting the later entries up.
    bool bInsert = true;
};

// A number entry of the System.ini key table (brought to its full count first).
struct cKeyEdit {
    int32_t nIndex;
    const char* pszName;
    // Apply always builds a number entry (kind 0, no text), so the FreeStage text entry is never
    // written through this.
    int32_t nValue;
    bool bInsert = true;
};

// An item inserted into a menu (brought to its full count first).
struct cMenuEdit {
    cVec<cCmd> S::*pMenu;
    // The count the menu is brought to before the insert, so nIndex lies inside even a short menu.
    int32_t nCount;
    int32_t nIndex;
    const char* pszCaption;
    int32_t bEnabled;
};

// A status-group switch inserted into m_vCarryGroup (brought to its full count first).
struct cGroupEdit {
    int32_t nIndex;
    // Carry switch of the inserted group; every group after it moves up by one.
    uint8_t byValue;
};

struct cUpgradeStep {
    // With the default nFrom of 0, a step reaches every older file. The few steps with a later
    // nFrom apply only to a window of versions.
    int32_t nFrom = 0;   // the step applies to versions nFrom .. nBelow - 1
    int32_t nBelow = 0;
    std::vector<cMenuEdit> menus{};
    std::vector<cTextEdit> texts{};
    std::vector<cKeyEdit> keys{};
    std::vector<cGroupEdit> carry{};
    std::vector<cSwitchSet> switches{};
    void (*action)(S&) = nullptr;  // what the rows above cannot say; runs last
};

constexpr bool ASSIGN = false;

// Built once, on the first call. The order is part of the result, because inserts shift positions
// that later steps use. For example, below 169 three texts go in at 12, each pushing the one
// before it up, so they end at 12, 13 and 14 in reverse of their listing. A file below 181 then
// gets two inserts at 8 and 9, which moves them to 14, 15 and 16, as in the defaults.
const std::vector<cUpgradeStep>& Steps() {
    static const std::vector<cUpgradeStep> steps = {
        {.nBelow = 113, .switches = {{&S::m_bKeepTestPlayFlows, 0}}},
        {.nBelow = 157, .switches = {{&S::m_bTitleMenuPicture, 0}}},
        {.nBelow = 167,
         .switches = {{&S::m_bMapShowScore, 1}, {&S::m_bMenuShowTotal, 1}, {&S::m_bSelectShowScore, 1},
                      {&S::m_bSelectShowTotal, 1}}},
        {.nBelow = 168, .carry = {{16, 1}}},
        {.nBelow = 169,
         .menus = {{&S::m_vMapMenu, SD_MAP_MENU, 1, "オートセーブ", 1}},
         .texts = {{12, "保存先が不明です！一度は「セーブ」して下さい！"}, {12, "オートセーブＯＦＦ"},
                   {12, "オートセーブＯＮ"}}},
        {.nBelow = 170, .switches = {{&S::m_nFontOption2, 0}}},
        {.nBelow = 181,
         .texts = {{8, "残りHP"}, {9, "残りSP"}},
         .action =
             [](S& s) {
                 // Kinds 3 and 4 (hit points, skill points) did not exist.
                 for (int32_t m = 0; m < SD_GAME_MODES; ++m) {
                     // Kinds 3 and 4 are off in every game mode, whatever the mode's own switch
                     // says.
                     cVec<uint8_t>& kinds = s.m_vRankSetting.At(m).m_vKindOn;
                     BringTo(kinds, SD_RANK_KINDS);
                     kinds.At(3) = 0;
                     kinds.At(4) = 0;
                 }
             }},
        {.nBelow = 184, .switches = {{&S::m_bReplay, 1}}},
        {.nBelow = 185, .switches = {{&S::m_bExtraLife, 1}}},
        {.nBelow = 187,
         .switches = {{&S::m_bUseTransColor, 0}},
         .action =
             [](S& s) {
                 // The action runs after the switch above, so this colour is stored while the
                 // transparent-colour switch is off.
                 s.m_byTransR = 0;
                 s.m_byTransG = 177;
                 s.m_byTransB = 0;
             }},
        {.nBelow = 188,
         .switches = {{&S::m_bRestoreVarsStory, 1}, {&S::m_bRestoreVarsChallenge, 1}, {&S::m_bRestoreVarsFree, 1}}},
        {.nBelow = 191,
         .switches = {{&S::m_bStoryMissMenu, 0}, {&S::m_bMapShowLives, 0}},
         .action =
             [](S& s) {
                 BringTo(s.m_vLifeUnlimited, SD_GAME_MODES);
                 // Replaces the whole list: unlimited lives are off in modes 0..2 and on in mode
                 // 3.
                 s.m_vLifeUnlimited = {0, 0, 0, 1};
             }},
        {.nBelow = 192, .switches = {{&S::m_bRestoreVarsTest, 1}}},
        {.nBelow = 193, .texts = {{22, "リトライ"}, {23, "マップへ戻る"}}},
        {.nBelow = 201, .carry = {{14, 0}}},
        {.nBelow = 202,
         .action =
             [](S& s) {
                 BringTo(s.m_vScreenBgmLoop, SD_SCREEN_BGMS);
                 s.m_vScreenBgmLoop.Fill(1);
             }},
        {.nBelow = 205, .switches = {{&S::m_nFontFace, 60}}},
        {.nBelow = 210, .carry = {{9, 0}}},
        {.nBelow = 214, .switches = {{&S::m_bScrollAddsSpeed, 1}}},
        {.nBelow = 224, .switches = {{&S::m_bStoryRetryCleared, 0}, {&S::m_bChallengeRetry, 0}}},
        {.nBelow = 261, .switches = {{&S::m_bScaleKeepsFoot, 1}}},
        {.nBelow = 272, .switches = {{&S::m_bLegacy272, 0}}},
        {.nBelow = 286,
         .keys = {{0, "Direct3D", 1}},
         .action =
             [](S& s) {
                 // VSync values above 2 meant "automatic".
                 cIniKey& vsync = s.m_vIniKey.At(3);
                 // This runs after the insert at 0, so position 3 is VSync (Direct3D 0, WindowMode
                 // 1, Bpp 2). For example, a stored 5 becomes 2.
                 if (vsync.m_nValue > 2) vsync.m_nValue = 2;
             }},
        {.nBelow = 287, .switches = {{&S::m_bColorVariations, 0}}},
        {.nBelow = 289, .action = [](S& s) { s.m_bHitBoxColors = s.m_bUseTransColor ? 0 : 1; }},
        {.nBelow = 501,
         .action =
             [](S& s) {
                 BringTo(s.m_vResetGroup, SD_STATUS_GROUPS);
                 s.m_vResetGroup.Fill(0);
             }},
        {.nBelow = 515, .switches = {{&S::m_nColorCycleStep, 16}}},
        {.nBelow = 525, .switches = {{&S::m_bLegacy525, 1}}},
        {.nBelow = 555, .switches = {{&S::m_bVolleyNoGap, 1}}},
        {.nBelow = 567, .keys = {{4, "DD_VideoStretch", 0}}},
        {.nBelow = 568, .keys = {{4, "D3D_FontCache", 0}, {5, "DD_FontCache", 1}}},
        {.nBelow = 587,
         .action =
             [](S& s) {
                 // Gives status items 2 and 3 (HP, SP) a warning at 33 percent of their maximum.
                 BringTo(s.m_vStatusItem, SD_STATUS_ITEMS);
                 for (int32_t i : {2, 3}) {
                     s.m_vStatusItem.At(i).m_nWarnLevel = 33;
                     s.m_vStatusItem.At(i).m_bWarnPercent = 1;
                 }
             }},
        {.nFrom = 0, .nBelow = 617, .switches = {{&S::m_bFixedBlocksAlwaysKept, 1}}},
        {.nFrom = 617, .nBelow = 637, .switches = {{&S::m_bFixedBlocksAlwaysKept, 0}}},
        {.nBelow = 669, .switches = {{&S::m_bLegacy669, 1}}},
        {.nBelow = 670, .switches = {{&S::m_nD3DFullBpp, 0}, {&S::m_nDDFullBpp, 2}}},
        {.nBelow = 672, .keys = {{9, "English", 0, ASSIGN}}},
        {.nBelow = 677, .switches = {{&S::m_bLandWhileRising, 1}}},
        {.nBelow = 695, .switches = {{&S::m_bLegacy695, 1}}},
        {.nBelow = 696, .switches = {{&S::m_bLegacy696, 1}}},
        {.nBelow = 697, .switches = {{&S::m_bLegacy697, 1}}},
        {.nBelow = 721, .switches = {{&S::m_bLegacy721, 1}}},
        {.nBelow = 728, .switches = {{&S::m_bLegacy728, 1}}},
        {.nBelow = 733, .switches = {{&S::m_bPlainRangeTest, 1}}},
        {.nBelow = 744, .switches = {{&S::m_bLegacy744, 1}}},
        {.nBelow = 749, .switches = {{&S::m_bSimpleNpcJump, 1}}},
        {.nBelow = 752, .switches = {{&S::m_bLegacy752, 1}}},
        {.nBelow = 756, .texts = {{22, "マップへ戻る"}}},
        {.nBelow = 757, .switches = {{&S::m_bStoryMapCleared, 0}}},
        {.nBelow = 763, .switches = {{&S::m_bImmediateHitTriggers, 1}, {&S::m_bHarmlessShotsIgnored, 1}}},
        {.nBelow = 768, .switches = {{&S::m_bCopiesKeepOrigin, 1}}},
        {.nBelow = 773, .switches = {{&S::m_bLegacy773, 1}}},
        {.nBelow = 781, .switches = {{&S::m_bCeilingKeepsInertia, 1}}},
        {.nBelow = 782, .switches = {{&S::m_bLegacy782, 1}}},
        {.nBelow = 783, .switches = {{&S::m_bLegacy783, 1}}},
        {.nBelow = 793, .switches = {{&S::m_bNoGroundStick, 1}}},
        {.nBelow = 805, .switches = {{&S::m_bLegacy805, 1}}},
        {.nBelow = 808, .switches = {{&S::m_bKeepInertiaOnHeadHit, 1}}},
        {.nBelow = 818, .switches = {{&S::m_bNoSolidNudge, 1}, {&S::m_bFlyKeepsAir, 1}}},
        {.nBelow = 819, .switches = {{&S::m_bLegacy819, 1}}},
        {.nBelow = 821, .switches = {{&S::m_nSaveMode, 0}}},
        {.nBelow = 822, .switches = {{&S::m_bLegacy822, 1}}},
        {.nBelow = 827, .switches = {{&S::m_bLegacy827, 1}}},
        {.nBelow = 831, .switches = {{&S::m_bScaleAnchorFixed, 1}}},
        {.nFrom = 817, .nBelow = 833, .switches = {{&S::m_bLegacy833, 1}}},
        {.nBelow = 837, .switches = {{&S::m_bEmbedAllFlyers, 1}}},
        {.nBelow = 838, .switches = {{&S::m_bSpaceKeyAnyMode, 1}}},
        {.nBelow = 839, .switches = {{&S::m_bSolidContactRule, 1}}},
        {.nBelow = 841, .switches = {{&S::m_bInertiaYPlain, 1}}},
        {.nBelow = 842, .keys = {{10, "Midi_DirectMusic", 1, ASSIGN}}},
        {.nBelow = 845,
         .switches = {{&S::m_bJumpAnyStep, 1}, {&S::m_bNpcJumpUsesAirCount, 1}, {&S::m_bDampPlayerJump, 1}}},
        {.nFrom = 656, .nBelow = 845, .switches = {{&S::m_bRiderKeepsSpeedY, 1}}},
        {.nFrom = 0, .nBelow = 656, .switches = {{&S::m_bRiderKeepsSpeedY, 0}}},
        {.nBelow = 855, .switches = {{&S::m_bLegacy855, 1}}},
        {.nBelow = 861, .switches = {{&S::m_bLegacy861, 1}}},
        {.nBelow = 875, .switches = {{&S::m_bLegacy875, 1}}},
        {.nFrom = 822, .nBelow = 894, .switches = {{&S::m_bLegacy894, 1}}},
        {.nBelow = 895, .switches = {{&S::m_bLegacy895, 1}}},
        {.nFrom = 890, .nBelow = 896, .switches = {{&S::m_bLegacy896, 1}}},
        {.nBelow = 897, .switches = {{&S::m_bKeepPrevInertia, 1}}},
        {.nBelow = 904, .switches = {{&S::m_bDropFinishedEffects, 1}}},
        {.nBelow = 912, .switches = {{&S::m_bWholePixelPushOut, 1}}},
        {.nBelow = 913, .switches = {{&S::m_bLegacy913, 1}}},
        {.nBelow = 932,
         .menus = {{&S::m_vOptionMenu, SD_OPTION_MENU, 5, "リプレイ自動保存", 0},
                   {&S::m_vOptionMenu, SD_OPTION_MENU, 6, "リプレイ再生順", 0}},
         .texts = {{23, "次のリプレイへ"}, {24, "前のリプレイへ"}},
         .switches = {{&S::m_bShowRankingHelp, 0}},
         .action = [](S& s) { s.m_strRankingHelp = g_szRankingHelp; }},
        {.nBelow = 934, .menus = {{&S::m_vOptionMenu, SD_OPTION_MENU, 7, "リプレイのメッセージ自動進行秒数", 0}}},
        {.nBelow = 942,
         .action =
             [](S& s) {
                 // The replay list and the options screen take the stage-file select's music.
                 BringTo(s.m_vScreenBgm, SD_SCREEN_BGMS);
                 // The loop flags are brought to the same count so that positions 3..5 exist in
                 // both lists.
                 BringTo(s.m_vScreenBgmLoop, SD_SCREEN_BGMS);
                 // Position 4 gets position 3's music, and the next insert copies that new 4 into
                 // 5. Both new screens therefore share it, and the old 4 and 5 move to 6 and 7.
                 InsertAt(s.m_vScreenBgm, 4, s.m_vScreenBgm.At(3));
                 InsertAt(s.m_vScreenBgm, 5, s.m_vScreenBgm.At(4));
                 InsertAt(s.m_vScreenBgmLoop, 4, s.m_vScreenBgmLoop.At(3));
                 InsertAt(s.m_vScreenBgmLoop, 5, s.m_vScreenBgmLoop.At(4));
             }},
        {.nBelow = 943,
         .texts = {{25, "リプレイの選択へ"},
                   {32, "Cキー：ソートの切り替え", ASSIGN},
                   {33, "Vキー：エクスプローラーで開く", ASSIGN},
                   {34, "Aキー：ファイル情報の更新", ASSIGN},
                   {35, "更新日時順↓（推奨）", ASSIGN},
                   {36, "更新日時順↑", ASSIGN},
                   {37, "ファイル名順↓", ASSIGN},
                   {38, "ファイル名順↑", ASSIGN}},
         .switches = {{&S::m_bReplayFileDialog, 1}},
         .action = [](S& s) { s.m_bReplaySaveKeys = s.m_bReplay; }},
        {.nBelow = 952, .menus = {{&S::m_vOptionMenu, SD_OPTION_MENU, 1, "ゲームパッド", 1}}},
        {.nBelow = 966, .switches = {{&S::m_nFontStyle, 0}}},
        {.nFrom = 980, .nBelow = 981, .switches = {{&S::m_bWarpClearsVarB, 1}}},
        {.nBelow = 986, .switches = {{&S::m_bWideBitmapSheets, 1}}},
        {.nBelow = 990,
         .action =
             [](S& s) {
                 // The new system sound 8 uses the file of sound 7.
                 BringTo(s.m_vSeFile, SD_SE_FILES);
                 // Position 8 gets the file of 7, and the old 8 and every later file move up by
                 // one.
                 InsertAt(s.m_vSeFile, 8, s.m_vSeFile.At(7));
             }},
    };
    return steps;
}

// Edits run in a fixed order: menus, texts, keys, carry groups, switches, then the action. An
// action therefore sees the step's own switches and inserted entries.
void Apply(S& s, const cUpgradeStep& step) {
    for (const cMenuEdit& e : step.menus) {
        cVec<cCmd>& menu = s.*e.pMenu;
        BringTo(menu, e.nCount);
        InsertAt(menu, e.nIndex, cCmd(e.bEnabled, e.pszCaption));
    }
    // The text table is brought to full count once per step, before its first text edit, and only
    // when the step has one.
    if (!step.texts.empty()) BringTo(s.m_vText, SD_TEXTS);
    for (const cTextEdit& e : step.texts) {
        if (e.bInsert) InsertAt(s.m_vText, e.nIndex, std::string(e.pszText));
        else s.m_vText.At(e.nIndex) = e.pszText;
    }
    if (!step.keys.empty()) BringTo(s.m_vIniKey, SD_INI_KEYS);
    for (const cKeyEdit& e : step.keys) {
        cIniKey key(0, e.pszName, e.nValue);
        // Key inserts shift later entries. The step below 567 inserts DD_VideoStretch at 4, then
        // the step below 568 inserts at 4 and 5, which moves it to 6 as in DefaultIniKeys.
        if (e.bInsert) InsertAt(s.m_vIniKey, e.nIndex, key);
        else s.m_vIniKey.At(e.nIndex) = key;
    }
    if (!step.carry.empty()) BringTo(s.m_vCarryGroup, SD_STATUS_GROUPS);
    // Each insert moves the groups after nIndex up by one. A file below 168, for example, gets a
    // carried group put in at 16.
    for (const cGroupEdit& e : step.carry) InsertAt(s.m_vCarryGroup, e.nIndex, e.byValue);
    for (const cSwitchSet& e : step.switches) s.*e.pMember = e.nValue;
    if (step.action) step.action(s);
}

}  // namespace

// Every step tests the version on its own, and a file at or above every nBelow is left untouched.
// For example, version 830 gets the step for 817..832 and the ones below 831 and 894 (from 822).
// It gets the 656..844 rider step, which sets that switch to 1. It gets neither fixed-block step,
// so that member keeps its file value.
void cSystemData::Upgrade(int32_t nVersion) {
    for (const cUpgradeStep& step : Steps())
        if (nVersion >= step.nFrom && nVersion < step.nBelow) Apply(*this, step);
}

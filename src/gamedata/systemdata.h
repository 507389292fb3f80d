// The system data "data\System.dat": game-wide settings, texts, menus, the System.ini key table
// and the compatibility switches that keep old projects behaving as they did. The editor writes
// it; the player loads it once at start-up and only reads it.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "core/vec.h"
#include "gamedata/cmd.h"

// One item of the stage status bar.
class cStatusItem : public cFileData {
public:
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;

    int32_t m_bShow = 0;
    int32_t m_bIcon = 0;         // a 16 x 16 icon instead of the label
    std::string m_strLabel;
    int32_t m_nWidth = 0;        // value width in 16-pixel cells (number items)
    int32_t m_bShowNumber = 0;   // gauges also print their value
    int32_t m_nWarnLevel = 0;    // gauge warning threshold
    int32_t m_bWarnPercent = 0;  // the threshold is a percentage of the maximum
};

// Ranking rules of one game mode.
class cRankSetting : public cFileData {
public:
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;

    int32_t m_bOn = 0;
    cVec<uint8_t> m_vKindOn = cVec<uint8_t>(5, 0);  // per ranking kind: used
};

// One entry of the System.ini key table.
class cIniKey : public cFileData {
public:
    cIniKey() = default;
    cIniKey(int32_t nKind, std::string strName, int32_t nValue, std::string strText = "")
        : m_nKind(nKind), m_strName(std::move(strName)), m_nValue(nValue), m_strText(std::move(strText)) {}
    void RegisterFields(int32_t nVersion) override;

    int32_t m_nKind = 0;  // 0 number, 1 text
    std::string m_strName;
    int32_t m_nValue = 0;
    std::string m_strText;
};

// Default counts of the vectors.
enum : int32_t {
    SD_STATUS_GROUPS = 25,
    SD_STATUS_ITEMS = 5,
    SD_GAME_MODES = 4,
    SD_RANK_KINDS = 5,
    SD_TEXTS = 39,
    SD_SE_FILES = 18,
    SD_SCREEN_BGMS = 6,
    SD_TITLE_MENU = 7,
    SD_MAP_MENU = 4,
    SD_OPTION_MENU = 10,
    SD_INI_KEYS = 11,
    SD_FONT_NAMES = 122,
};

class cSystemData : public cFileData {
public:
    cSystemData();  // registers at the current version and sets the defaults

    void RegisterFields(int32_t nVersion) override;
    // Reading: base body, the vector sections of the file's version, the upgrade of old files,
    // Normalize. Writing: Normalize, then everything at the current version.
    void Serialize(cArchive& ar) override;

    void SetDefaults();
    // Music numbers outside the database's Bgm table become 0 (no music).
    void Normalize();
    // The steps that bring a file of version nVersion (below the current one) to the current
    // layout and behaviour.
    void Upgrade(int32_t nVersion);

    // Ranking kinds used in a game mode (0 when rankings are off there).
    int CountRankingKinds(int32_t nGameMode) const;
    // A gauge (status item 2 HP, 3 SP) is at or below its warning level.
    int IsGaugeLow(int32_t nIndex, int32_t nValue, int32_t nMax) const;
    // x of a box of texts first .. first + count - 1 centred on x (16-pixel cells; the cursor
    // takes one more cell).
    int CalcTextListX(int32_t x, int32_t nFirst, int32_t nCount, int32_t bCursor) const;
    // Draws those texts in a window box of the second font at (x, y) on the back buffer.
    void DrawTextList(int32_t x, int32_t y, int32_t nFirst, int32_t nCount, int32_t bCursor) const;

    // Registered members, in file order (the version that added each is in RegisterFields).
    std::string m_strTitle;
    int32_t m_bExtraLife = 0;
    int32_t m_nExtraLifeScore = 0;
    int32_t m_bSpaceKeyAnyMode = 0;
    int32_t m_bPauseDrawing = 0;
    int32_t m_nFontOption = 0;
    int32_t m_nFontFace = 0;    // index into g_strFontName
    int32_t m_nFontStyle = 0;   // 0 none, 1 first, 2 second decoration of the fonts
    int32_t m_nFontOption2 = 0;
    int32_t m_nMinDamageBase = 0;
    int32_t m_nMinDamagePercent = 0;
    int32_t m_nMinImpactBase = 0;
    int32_t m_nMinImpactPercent = 0;
    int32_t m_bKeepTestPlayFlows = 0;
    int32_t m_bLegacy855 = 0;  // the Direct3D stage frame is drawn without the sorted batch
    int32_t m_bReplay = 0;
    int32_t m_bReplaySaveKeys = 0;
    int32_t m_nReplayNameMode = 0;
    int32_t m_bReplayFileDialog = 0;
    int32_t m_bTitleMenuPicture = 0;
    int32_t m_nSaveMode = 0;
    int32_t m_bShowRankingHelp = 0;
    std::string m_strRankingHelp;
    int32_t m_bMapKeepLives = 0;
    int32_t m_bStoryMissMenu = 0;
    int32_t m_bMapShowLives = 0;
    int32_t m_bClearCmdFlag = 0;
    int32_t m_nStageCount = 0;
    int32_t m_bFixedStageCount = 0;
    int32_t m_bMapShowScore = 0;
    int32_t m_bMenuShowTotal = 0;
    int32_t m_bRestoreVarsStory = 0;
    int32_t m_bStoryRetryCleared = 0;
    int32_t m_bSelectShowScore = 0;
    int32_t m_bSelectShowTotal = 0;
    int32_t m_bRestoreVarsChallenge = 0;
    int32_t m_bChallengeRetry = 0;
    int32_t m_bRestoreVarsFree = 0;
    int32_t m_bRestoreVarsTest = 0;
    int32_t m_bUseTransColor = 0;
    uint8_t m_byTransR = 0, m_byTransG = 0, m_byTransB = 0;
    int32_t m_bScrollAddsSpeed = 0;
    int32_t m_bScaleKeepsFoot = 0;
    int32_t m_bLegacy272 = 0;  // defeated characters stay on the stage while they die
    int32_t m_bColorVariations = 0;
    int32_t m_nColorCycleStep = 0;
    int32_t m_bHitBoxColors = 0;
    int32_t m_bStoryMapCleared = 0;
    int32_t m_bLegacy525 = 0;  // no trigger guard: a flow may be tested again in the same frame
    int32_t m_bVolleyNoGap = 0;
    int32_t m_bFixedBlocksAlwaysKept = 0;
    int32_t m_bLegacy669 = 0;  // a retried key step counts even when the next step matches there
    int32_t m_bLandWhileRising = 0;
    int32_t m_bLegacy695 = 0;  // a duration worked out from the speed keeps a negative sign
    int32_t m_bLegacy696 = 0;  // kept and copied; nothing reads it
    int32_t m_bLegacy697 = 0;  // a retry keeps the placed hero definition as the attempt left it
    int32_t m_bLegacy721 = 0;  // a walking character's diagonal directions turn horizontal
    int32_t m_bLegacy728 = 0;  // a charge turns its angle from atan2(vx, vy) + 90 (the old formula)
    int32_t m_bPlainRangeTest = 0;
    int32_t m_bLegacy744 = 0;  // the trigger guard comes first, before the run's state, group and letter
    int32_t m_bSimpleNpcJump = 0;
    int32_t m_bLegacy752 = 0;  // an operator replaces only its left operand; the right one stays
    int32_t m_bImmediateHitTriggers = 0;
    int32_t m_bHarmlessShotsIgnored = 0;
    int32_t m_bCopiesKeepOrigin = 0;
    int32_t m_bLegacy773 = 0;  // straight moves ignore the fixed-axis switches
    int32_t m_bCeilingKeepsInertia = 0;
    int32_t m_bLegacy782 = 0;  // distance tests leave the other party's screen box as it was
    int32_t m_bLegacy783 = 0;  // an older character-command rule not described further; no reader
    int32_t m_bNoGroundStick = 0;
    int32_t m_bLegacy805 = 0;  // at a ledge the turn request ignores the speed's sign
    int32_t m_bKeepInertiaOnHeadHit = 0;
    int32_t m_bNoSolidNudge = 0;
    int32_t m_bFlyKeepsAir = 0;
    int32_t m_bLegacy819 = 0;  // unlimited lives read as 0 instead of 100
    int32_t m_bLegacy822 = 0;  // warps place by cell and dot (stage) or sprite offset (screen)
    int32_t m_bLegacy827 = 0;  // the stage-start flows start before the first activity pass
    int32_t m_bScaleAnchorFixed = 0;
    int32_t m_bLegacy833 = 0;  // a picture placed at a character follows it every frame
    int32_t m_bEmbedAllFlyers = 0;
    int32_t m_bSolidContactRule = 0;
    int32_t m_bInertiaYPlain = 0;
    int32_t m_bJumpAnyStep = 0;
    int32_t m_bNpcJumpUsesAirCount = 0;
    int32_t m_bDampPlayerJump = 0;
    int32_t m_bRiderKeepsSpeedY = 0;
    int32_t m_bLegacy861 = 0;  // the trigger guard is set when a flow is tested, not when it starts
    int32_t m_bLegacy875 = 0;  // stopping a flow keeps its key edge
    int32_t m_bLegacy894 = 0;  // a screen warp's foot anchor is -(h - 32) instead of -h + 16
    int32_t m_bLegacy895 = 0;  // code X/Y warps count from cell 0 and move 16 dots back
    int32_t m_bLegacy896 = 0;  // code Y places the centre of a walking character, not its foot
    int32_t m_bKeepPrevInertia = 0;
    int32_t m_bDropFinishedEffects = 0;
    int32_t m_bWholePixelPushOut = 0;
    int32_t m_bLegacy913 = 0;  // the logic step skips the characters' screen-rectangle update
    int32_t m_bWarpClearsVarB = 0;
    int32_t m_bWideBitmapSheets = 0;
    int32_t m_nD3DFullBpp = 0;  // automatic Direct3D full screen: 1 16-bit, else 32-bit
    int32_t m_nDDFullBpp = 0;   // automatic DirectDraw full screen: 1 16-bit, 2 8-bit, else 32-bit
    int32_t m_bFreeStageMode = 0;

    // Vector sections after the body.
    cVec<uint8_t> m_vCarryGroup;       // per status group: carried between stages
    cVec<uint8_t> m_vResetGroup;       // per status group: stored flag cleared after a lost life
    cVec<cStatusItem> m_vStatusItem;   // 0 score, 1 second score, 2 HP, 3 SP, 4 lives
    cVec<int32_t> m_vLifeInit;         // per game mode
    cVec<int32_t> m_vLifeUnlimited;    // per game mode
    cVec<cRankSetting> m_vRankSetting; // per game mode
    cVec<std::string> m_vText;         // interface texts by index
    cVec<std::string> m_vSeFile;       // file names of the system sounds
    cVec<int32_t> m_vScreenBgm;        // music of the menu screens (0 none)
    cVec<uint8_t> m_vScreenBgmLoop;
    cVec<cCmd> m_vTitleMenu;
    cVec<cCmd> m_vMapMenu;
    cVec<cCmd> m_vOptionMenu;
    cVec<std::string> m_vRankModeText;
    cVec<std::string> m_vAutoSaveText;
    cVec<std::string> m_vOrderText;
    cVec<cIniKey> m_vIniKey;           // System.ini keys and their defaults
};

extern cSystemData g_SystemData;

// Font face names indexed by m_nFontFace; entry SD_FONT_NAMES is "".
extern const char* const g_strFontName[SD_FONT_NAMES + 1];
// The face name for an index, or null when the index is outside the list (the font then keeps
// its own face).
const char* FontFaceName(int32_t nFace);

// The help text of the options screen and the default System.ini key table.
extern const char* const g_szRankingHelp;
cVec<cIniKey> DefaultIniKeys();

// Loads "data\System.dat" into g_SystemData. 0 when it is missing, newer or damaged: the message
// went to the logs and a box, and g_SystemData keeps what it held.
int LoadSystemData();

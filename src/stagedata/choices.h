// Choice lists of the stage data: the display names of the small enumerations that the records
// store. The value of an entry is its position unless the comment says otherwise. Every list
// ends with "" (not a choice; cLabelList reads them). Texts are Shift-JIS.
#pragma once
#include <cstdint>

// Shown by the options screen for the replay's automatic message progress; values above 21
// (and below 0) show "OFF".
extern const char* const g_szMsgAutoTime[23];
const char* MsgAutoTimeText(int32_t nValue);

// Block definition.
extern const char* const g_szSwitch[3];            // "OFF", "ON"
extern const char* const g_szSwitch2[3];           // the second list of the same content
extern const char* const g_szPaletteChoice[3];     // 0 stage palette, 1 common palette
extern const char* const g_szLinkKind[4];          // m_cLinkKind
extern const char* const g_szLinkKindCommon[3];    // offered inside the common palette
extern const char* const g_szLinkKindStage[3];     // offered for stage-only links
extern const char* const g_szLinkKindNone[2];
extern const char* const g_szGraphicKind[6];       // m_cGraphicKind
extern const char* const g_szGraphicKind2[6];
extern const char* const g_szShowNumber[4];        // m_bShowNumber (the player draws only 1)
extern const char* const g_szHitMode[4];           // m_cHitMode
extern const char* const g_szPassLayer[10];        // m_cPassLayer: entry 0 is stored as 255, entry k as k - 1
extern const char* const g_szBlockEffect[7];       // m_cEffect
extern const char* const g_szItemKind[4];          // m_cItemKind
extern const char* const g_szItemKindCommon[3];

// Character definition.
extern const char* const g_szFaction[3];           // m_cFaction
extern const char* const g_szSingleOne[2];
extern const char* const g_szFly[5];               // m_cFly
extern const char* const g_szInvincible[4];        // m_cInvincible
extern const char* const g_szCharaSwitch[3];
extern const char* const g_szScale[11];            // m_cScale: value = position + 1
extern const char* const g_szScaleOnly[10];        // scales 2 to 10: value = position + 2
extern const char* const g_szSight[6];             // m_cSight
extern const char* const g_szHitKind[5];           // m_cHitKind
extern const char* const g_szActiveRange[5];       // m_cActiveRange
extern const char* const g_szActiveMode[4];        // m_cActiveMode

// Item definition.
extern const char* const g_szPickMode[4];          // m_cPickMode

// Stage record.
extern const char* const g_szScrollMode[3];        // m_bAutoScrollX, m_bAutoScrollY
extern const char* const g_szExtendX[3];           // map extension (editor)
extern const char* const g_szExtendY[3];
extern const char* const g_szSpeedLevel[20];       // m_nSpeedLevel: value = position + 1
extern const char* const g_szHitChecks[7];         // m_nHitChecks
extern const char* const g_szBoxPlace[3];          // the bottom-edge switches
extern const char* const g_szBoxPlaceShort[3];
extern const char* const g_szRangeShow[4];         // m_nHeroShowBody and its siblings
extern const char* const g_szRangeColor[9];        // m_nHeroColorBody and its siblings
extern const char* const g_szAxis[3];

// Other game data compiled with these lists.
extern const char* const g_szWorldCell[4];
extern const char* const g_szAfterLastStage[4];
extern const char* const g_szDir4[5];
extern const char* const g_szTextDeco[4];
extern const char* const g_szRendererPref[3];
extern const char* const g_szReplayNameForm[3];
extern const char* const g_szAutoSaveMode[4];
extern const char* const g_szColorMode[3];
extern const char* const g_szColorDepth3[4];
extern const char* const g_szColorDepth2[3];
extern const char* const g_szCharaVar[9];
extern const char* const g_szFlowVar[3];
extern const char* const g_szAssignOp[8];
extern const char* const g_szCompare[9];
extern const char* const g_szCondSense[3];
extern const char* const g_szColorChoice[11];

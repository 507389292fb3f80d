// The configuration of a new project: numbers, texts, menus, the status bar, the System.ini key
// table, and the font face names that m_nFontFace indexes.
#include "gamedata/systemdata.h"

// Help text of the options screen. SetDefaults copies it into m_strRankingHelp, and the upgrade
// step for files below version 932 writes it there again. Lines break with CR LF.
const char* const g_szRankingHelp =
    "「手動登録」によるランキング登録はステージクリア時にF3キーを押しましょう。\r\n\r\n"
    "リプレイは自動保存の設定に関係なくF1・F2キーでも手動保存できます。\r\n"
    "F1キー:現在プレイ中のステージにおける今回のプレイを保存\r\n"
    "F2キー:現在プレイ中のステージにおける1つ前のプレイを保存\r\n\r\n"
    "「リプレイ再生順」の「ソート順＆ステージクリアのみ」では、ファイル名の最後が\r\n"
    "「_CLEAR_」となっているリプレイのみが再生対象となります。";

namespace {

// Interface texts in m_vText order. The bound is SD_TEXTS, and all 39 slots hold a string because
// Strings builds a std::string from each pointer. The index comments are the positions the
// upgrade's text edits aim at, such as 14, 15 and 16.
const char* const TEXTS[SD_TEXTS] = {
    "ワールド",                                       // 0
    "ステージ",                                       // 1
    "スコア",                                         // 2
    "ハイスコア",                                     // 3
    "トータルスコア",                                 // 4
    "スコア",                                         // 5  ranking kinds 5..9
    "残り時間",                                       // 6
    "クリア時間",                                     // 7
    "残りHP",                                         // 8
    "残りSP",                                         // 9
    "ステージに挑む",                                 // 10
    "やっぱりやめる",                                 // 11
    "セーブする",                                     // 12
    "やっぱりやめる",                                 // 13
    "オートセーブＯＮ",                               // 14
    "オートセーブＯＦＦ",                             // 15
    "保存先が不明です！一度は「セーブ」して下さい！", // 16
    "タイトルへ戻る",                                 // 17
    "やっぱりやめる",                                 // 18
    "しゅうりょう",                                   // 19 pause menu 19..25
    "つづける",                                       // 20
    "リトライ",                                       // 21
    "マップへ戻る",                                   // 22
    "次のリプレイへ",                                 // 23
    "前のリプレイへ",                                 // 24
    "リプレイの選択へ",                               // 25
    "リトライ",                                       // 26
    "マップへ戻る",                                   // 27
    "Vキーでジャンルの切り替え",                      // 28
    "スペースキーでタイトルへ戻る",                   // 29
    "スペースキーで終了",                             // 30
    "F3キーでランキングへ登録",                       // 31
    "Cキー：ソートの切り替え",                        // 32
    "Vキー：エクスプローラーで開く",                  // 33
    "Aキー：ファイル情報の更新",                      // 34
    "更新日時順↓（推奨）",                            // 35
    "更新日時順↑",                                    // 36
    "ファイル名順↓",                                  // 37
    "ファイル名順↑",                                  // 38
};

// Menu makes each caption an enabled item. Item 4 is the one that ApplySystemIniOverrides enables
// or disables from the System.ini replay switch.
const char* const TITLE_MENU[SD_TITLE_MENU] = {
    "はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう",
};
// Item 1 is the one the upgrade inserts into the map menus of files below version 169.
const char* const MAP_MENU[SD_MAP_MENU] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
// Rows 6, 7 and 8 are the replay rows that a System.ini replay key enables. Older files reach this
// layout through upgrade inserts at 5, 6, 7 and then 1.
const char* const OPTION_MENU[SD_OPTION_MENU] = {
    "カラー", "ゲームパッド", "BGM", "SE", "ランキング登録", "ランキング登録名",
    "リプレイ自動保存", "リプレイ再生順", "リプレイのメッセージ自動進行秒数", "もどる",
};
// The count comes from the initializers, as it does for the two lists below, so Strings gives
// vectors of 4, 3 and 3 texts.
const char* const RANK_MODE_TEXT[] = {
    "手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）", "自動登録（登録名固定）",
};
const char* const AUTO_SAVE_TEXT[] = {"自動保存しない", "ステージクリア時のみ", "全て保存"};
const char* const ORDER_TEXT[] = {"ソート順", "ソート順＆ステージクリアのみ", "同じリプレイをリピート"};

// Label and value width of one default status item.
struct cStatusDefault {
    const char* pszLabel;
    int32_t nWidth;
};
// One entry per m_vStatusItem index (0 score .. 4 lives). The HP and SP gauges get width 0.
const cStatusDefault STATUS_ITEMS[SD_STATUS_ITEMS] = {
    {"スコア", 4}, {"スコア", 3}, {"HP", 0}, {"SP", 0}, {"人", 2},
};

// Groups switched on in m_vCarryGroup. Each index must be below SD_STATUS_GROUPS, the size that
// SetDefaults gives the vector first.
const int CARRY_GROUPS[] = {0, 1, 13, 14, 16, 17, 19, 20, 21};
// Groups whose stored flag is cleared after a lost life; the same range rule applies.
const int RESET_GROUPS[] = {11, 12};

// N is the array's length, so the vector holds exactly that many texts, copied from the pointer
// range.
template <size_t N>
cVec<std::string> Strings(const char* const (&a)[N]) {
    return cVec<std::string>(std::begin(a), std::end(a));
}

// Each caption becomes a cCmd whose first argument, 1, marks it enabled; the upgrade's
// cCmd(bEnabled, caption) uses the same argument order.
template <size_t N>
cVec<cCmd> Menu(const char* const (&a)[N]) {
    cVec<cCmd> v;
    for (const char* p : a) v.emplace_back(1, p);
    return v;
}

}  // namespace

// Eleven entries (SD_INI_KEYS), and each position is its meaning. The System.ini reader ties
// entries 0..7, 9 and 10 to its numbers, and entry 8, the only text kind, to the free-stage path.
// SetSystemIniDefaults falls back to this table for positions that a file's table lacks.
cVec<cIniKey> DefaultIniKeys() {
    return {
        {0, "Direct3D", 2},      {0, "WindowMode", 0},   {0, "Bpp", 0},         {0, "VSync", 2},
        {0, "D3D_FontCache", 0}, {0, "DD_FontCache", 1}, {0, "DD_VideoStretch", 0},
        {0, "ShowFps", 1},       {1, "FreeStage", 0, ""}, {0, "English", 0},    {0, "Midi_DirectMusic", 1},
    };
}

// Members not assigned below keep what Clear left. Each vector is rebuilt whole with assign or a
// fresh list, so calling this again replaces a loaded configuration.
void cSystemData::SetDefaults() {
    Clear();
    m_nExtraLifeScore = 100;
    m_bPauseDrawing = 1;
    // Index 60 of g_strFontName; the upgrade step below version 205 sets the same face.
    m_nFontFace = 60;
    m_nFontStyle = 1;
    m_bReplay = 1;
    m_bTitleMenuPicture = 1;
    m_nSaveMode = 1;
    m_bShowRankingHelp = 1;
    m_bMapKeepLives = 1;
    m_bStoryMissMenu = 1;
    m_bMapShowLives = 1;
    m_nStageCount = 40;
    m_bFixedStageCount = 1;
    m_bMapShowScore = 1;
    m_bMenuShowTotal = 1;
    m_bRestoreVarsStory = 1;
    m_bStoryRetryCleared = 1;
    m_bStoryMapCleared = 1;
    m_bSelectShowScore = 1;
    m_bSelectShowTotal = 1;
    m_bRestoreVarsChallenge = 1;
    m_bChallengeRetry = 1;
    m_bRestoreVarsFree = 1;
    m_nColorCycleStep = 16;
    // For the automatic DirectDraw full screen, 2 means 8-bit. Files below version 670 are given
    // the same value.
    m_nDDFullBpp = 2;
    m_strRankingHelp = g_szRankingHelp;

    // Sized to 25 groups first so the At calls below stay in range. For example, group 13 is
    // carried and group 2 is not.
    m_vCarryGroup.assign(SD_STATUS_GROUPS, 0);
    for (int g : CARRY_GROUPS) m_vCarryGroup.At(g) = 1;
    m_vResetGroup.assign(SD_STATUS_GROUPS, 0);
    for (int g : RESET_GROUPS) m_vResetGroup.At(g) = 1;

    // All five items are shown as icons with their default labels and widths. They keep the zero
    // warning levels of a fresh cStatusItem.
    m_vStatusItem.assign(SD_STATUS_ITEMS, cStatusItem());
    for (int32_t i = 0; i < SD_STATUS_ITEMS; ++i) {
        cStatusItem& it = m_vStatusItem.At(i);
        it.m_bShow = 1;
        it.m_bIcon = 1;
        it.m_strLabel = STATUS_ITEMS[i].pszLabel;
        it.m_nWidth = STATUS_ITEMS[i].nWidth;
    }

    // Modes 0..2 start with 5 lives and mode 3 with 99, and all four modes begin unlimited.
    m_vLifeInit = {5, 5, 5, 99};
    m_vLifeUnlimited = {1, 1, 1, 1};
    m_vRankSetting.assign(SD_GAME_MODES, cRankSetting());
    for (int32_t m = 0; m < SD_GAME_MODES; ++m) {
        cRankSetting& rs = m_vRankSetting.At(m);
        uint8_t on = m < 3 ? 1 : 0;  // no rankings in replays
        rs.m_bOn = on;
        // All five ranking kinds follow the mode's switch: used in modes 0..2, unused in mode 3.
        rs.m_vKindOn.assign(SD_RANK_KINDS, on);
    }

    m_vText = Strings(TEXTS);
    // 18 empty sound file names, then 6 menu-screen music slots set to 0 (none), each set to loop.
    m_vSeFile.assign(SD_SE_FILES, std::string());
    m_vScreenBgm.assign(SD_SCREEN_BGMS, 0);
    m_vScreenBgmLoop.assign(SD_SCREEN_BGMS, 1);
    m_vTitleMenu = Menu(TITLE_MENU);
    m_vMapMenu = Menu(MAP_MENU);
    m_vOptionMenu = Menu(OPTION_MENU);
    m_vRankModeText = Strings(RANK_MODE_TEXT);
    m_vAutoSaveText = Strings(AUTO_SAVE_TEXT);
    m_vOrderText = Strings(ORDER_TEXT);
    m_vIniKey = DefaultIniKeys();
}

// Declared with SD_FONT_NAMES + 1 slots, so a surplus name fails to compile and a missing one
// leaves a null slot. Face indices stored in files point into this order, so entries cannot move.
const char* const g_strFontName[SD_FONT_NAMES + 1] = {
    "System", "Terminal", "FixedSys", "Roman", "Script", "Modern", "Small Fonts", "MS Serif",
    "WST_Czec", "WST_Engl", "WST_Fren", "WST_Germ", "WST_Ital", "WST_Span", "WST_Swed", "Courier",
    "MS Sans Serif", "Marlett", "Arial", "Arial CE", "Arial CYR", "Arial Greek", "Arial TUR",
    "Arial Baltic", "Courier New", "Courier New CE", "Courier New CYR", "Courier New Greek",
    "Courier New TUR", "Courier New Baltic", "Lucida Console", "Lucida Sans Unicode",
    "Times New Roman", "Times New Roman CE", "Times New Roman CYR", "Times New Roman Greek",
    "Times New Roman TUR", "Times New Roman Baltic", "Wingdings", "Symbol", "Verdana",
    "Arial Black", "Comic Sans MS", "Impact", "Georgia", "Franklin Gothic Medium",
    "Palatino Linotype", "Tahoma", "Trebuchet MS", "Webdings", "Estrangelo Edessa", "Gautami",
    "Latha", "Mangal", "MV Boli", "Raavi", "Shruti", "Tunga", "Sylfaen",
    "ＭＳ ゴシック",  // 59
    "ＭＳ Ｐゴシック",  // 60, the default face
    "MS UI Gothic", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "Microsoft Sans Serif", "Gulim", "GulimChe",
    "Dotum", "DotumChe", "Batang", "BatangChe", "Gungsuh", "GungsuhChe", "SimSun", "NSimSun",
    "SimSun-PUA", "SimHei", "MingLiU", "PMingLiU", "Arial Narrow", "Book Antiqua",
    "Bookman Old Style", "Century", "Century Gothic", "Garamond", "MS Outlook",
    "HGｺﾞｼｯｸE", "HGPｺﾞｼｯｸE", "HGSｺﾞｼｯｸE", "HG丸ｺﾞｼｯｸM-PRO",  // 86..89
    "HG創英角ｺﾞｼｯｸUB", "HGP創英角ｺﾞｼｯｸUB", "HGS創英角ｺﾞｼｯｸUB",
    "HG創英角ﾎﾟｯﾌﾟ体", "HGP創英角ﾎﾟｯﾌﾟ体", "HGS創英角ﾎﾟｯﾌﾟ体", "HG正楷書体-PRO",
    "InMusicSym", "Kartika", "Vrinda", "メイリオ", "MT Extra",  // 97..101
    "HGｺﾞｼｯｸM", "HGPｺﾞｼｯｸM", "HGSｺﾞｼｯｸM", "HG行書体", "HGP行書体", "HGS行書体",
    "HG教科書体", "HGP教科書体", "HGS教科書体", "HG明朝B", "HGP明朝B", "HGS明朝B",
    "HG明朝E", "HGP明朝E", "HGS明朝E",  // 114..116
    "HG創英ﾌﾟﾚｾﾞﾝｽEB", "HGP創英ﾌﾟﾚｾﾞﾝｽEB", "HGS創英ﾌﾟﾚｾﾞﾝｽEB", "OCRB", "Sydnie",  // 117..121
    "",
};

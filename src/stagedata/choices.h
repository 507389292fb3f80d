// Choice lists of the stage data: the display names of the small enumerations that the records
// store. The value of an entry is its position unless the comment says otherwise. Every list
// ends with "", which is not a choice (LabelCount, LabelAt). Texts are Shift-JIS.
#pragma once
#include <cstdint>

// Shown by the options screen for the replay's automatic message progress; values above 21
// (and below 0) show "OFF".
inline constexpr const char* g_szMsgAutoTime[] = {"0.0", "0.5", "1.0", "1.5", "2.0",  "2.5", "3.0", "3.5",
                                                  "4.0", "4.5", "5.0", "5.5", "6.0",  "6.5", "7.0", "7.5",
                                                  "8.0", "8.5", "9.0", "9.5", "10.0", "OFF", ""};
inline const char* MsgAutoTimeText(int32_t nValue) { return g_szMsgAutoTime[nValue < 0 || nValue > 21 ? 21 : nValue]; }

// Block definition.
// "OFF", "ON"
inline constexpr const char* g_szSwitch[] = {"OFF", "ON", ""};
// the second list of the same content
inline constexpr const char* g_szSwitch2[] = {"OFF", "ON", ""};
// 0 stage palette, 1 common palette
inline constexpr const char* g_szPaletteChoice[] = {"ステージパレット", "コモンパレット", ""};
// m_cLinkKind
inline constexpr const char* g_szLinkKind[] = {"継承しない", "コモンパレット", "ステージパレット", ""};
// offered inside the common palette
inline constexpr const char* g_szLinkKindCommon[] = {"継承しない", "コモンパレット", ""};
// offered for stage-only links
inline constexpr const char* g_szLinkKindStage[] = {"継承しない", "ステージパレット", ""};
inline constexpr const char* g_szLinkKindNone[] = {"継承しない", ""};
// m_cGraphicKind
inline constexpr const char* g_szGraphicKind[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
inline constexpr const char* g_szGraphicKind2[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
// m_bShowNumber (the player draws only 1)
inline constexpr const char* g_szShowNumber[] = {"表示しない", "表示する", "エディターでのみ表示", ""};
// m_cHitMode
inline constexpr const char* g_szHitMode[] = {"当たらない", "当たる", "主人公が当たると即死", ""};
// m_cPassLayer: entry 0 is stored as 255, entry k as k - 1
inline constexpr const char* g_szPassLayer[] = {"なし", "0", "1", "2", "3", "4", "5", "6", "7", ""};
// m_cEffect
inline constexpr const char* g_szBlockEffect[] = {
    "なし", "ジャンプ X=高さ(hbl)", "ジャンプ禁止", "移動速度変更 X=％", "左移動 X=移動速度", "右移動 X=移動速度", ""};
// m_cItemKind
inline constexpr const char* g_szItemKind[] = {"なし", "コモンパレット", "ステージパレット", ""};
inline constexpr const char* g_szItemKindCommon[] = {"なし", "コモンパレット", ""};

// Character definition.
// m_cFaction
inline constexpr const char* g_szFaction[] = {"プレイヤー", "コンピューター", ""};
inline constexpr const char* g_szSingleOne[] = {"1", ""};
// m_cFly
inline constexpr const char* g_szFly[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)",
                                          "ON (ブロックに当たると即死)", ""};
// m_cInvincible
inline constexpr const char* g_szInvincible[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
inline constexpr const char* g_szCharaSwitch[] = {"OFF", "ON", ""};
// m_cScale: value = position + 1
inline constexpr const char* g_szScale[] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
// scales 2 to 10: value = position + 2
inline constexpr const char* g_szScaleOnly[] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
// m_cSight
inline constexpr const char* g_szSight[] = {"画面内全て",           "キャラを中心とした円形",
                                            "キャラの前方に円形",   "キャラを中心とした正方形",
                                            "キャラの前方に正方形", ""};
// m_cHitKind
inline constexpr const char* g_szHitKind[] = {"キャラ対キャラの当たり判定範囲（推奨）",
                                              "キャラ対ショットの当たり判定範囲", "ショット対キャラの当たり判定範囲",
                                              "32×32", ""};
// m_cActiveRange
inline constexpr const char* g_szActiveRange[] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
// m_cActiveMode
inline constexpr const char* g_szActiveMode[] = {
    "範囲かグループが真なら成立", "一度範囲かグループが真になると、以後無条件で成立", "範囲とグループが偽なら成立", ""};

// Item definition.
// m_cPickMode
inline constexpr const char* g_szPickMode[] = {"1回だけ取れる", "何回でも取れる", "取れない", ""};

// Stage record.
// m_bAutoScrollX, m_bAutoScrollY
inline constexpr const char* g_szScrollMode[] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};
// map extension (editor)
inline constexpr const char* g_szExtendX[] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
inline constexpr const char* g_szExtendY[] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
// m_nSpeedLevel: value = position + 1
inline constexpr const char* g_szSpeedLevel[] = {
    "レベル1 (速度制限=60)",  "レベル2 (速度制限=120)",  "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)", "レベル6 (速度制限=360)",  "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)", "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)",  "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)", "レベル8 (速度制限=600)",  "レベル9 (速度制限=600)", ""};
// m_nHitChecks
inline constexpr const char* g_szHitChecks[] = {"最大 (当たり判定レベルと同じ)",
                                                "1 (対応速度=60)",
                                                "2 (対応速度=最大120)",
                                                "3 (対応速度=最大180)",
                                                "4 (対応速度=最大240)",
                                                "5 (対応速度=最大300)",
                                                ""};
// the bottom-edge switches
inline constexpr const char* g_szBoxPlace[] = {"中央", "下", ""};
inline constexpr const char* g_szBoxPlaceShort[] = {"中", "下", ""};
// m_nHeroShowBody and its siblings
inline constexpr const char* g_szRangeShow[] = {"表示しない", "表示する", "枠のみ表示", ""};
// m_nHeroColorBody and its siblings
inline constexpr const char* g_szRangeColor[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
inline constexpr const char* g_szAxis[] = {"水平方向", "垂直方向", ""};

// Other game data compiled with these lists.
inline constexpr const char* g_szWorldCell[] = {"ワールド", "道", "壁", ""};
inline constexpr const char* g_szAfterLastStage[] = {"しない", "2周目へ突入", "タイトルへ戻る（※非推奨）", ""};
inline constexpr const char* g_szDir4[] = {"前", "後", "上", "下", ""};
inline constexpr const char* g_szTextDeco[] = {"なし", "影", "縁", ""};
inline constexpr const char* g_szRendererPref[] = {"速度重視", "互換性重視", ""};
inline constexpr const char* g_szReplayNameForm[] = {
    "[年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]",
    "[年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]", ""};
inline constexpr const char* g_szAutoSaveMode[] = {
    "オートセーブOFFでゲーム開始", "保存先を選択してオートセーブONで開始", "保存先は1番で固定、常時オートセーブON", ""};
inline constexpr const char* g_szColorMode[] = {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし",
                                                ""};
inline constexpr const char* g_szColorDepth3[] = {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)", ""};
inline constexpr const char* g_szColorDepth2[] = {"32bit(1677万色)", "16bit(32768色)", ""};
inline constexpr const char* g_szCharaVar[] = {"1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3",
                                               "4 キャラ変数-4", "5 キャラ変数-5", "6 キャラ変数-6",
                                               "7 キャラ変数-7", "8 キャラ変数-8", ""};
inline constexpr const char* g_szFlowVar[] = {"1 フロー変数A", "2 フロー変数B", ""};
inline constexpr const char* g_szAssignOp[] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};
inline constexpr const char* g_szCompare[] = {"である", "でない",       "以上",         "以下", "より上",
                                              "より下", "の倍数である", "の倍数でない", ""};
inline constexpr const char* g_szCondSense[] = {"なら", "でないなら", ""};
inline constexpr const char* g_szColorChoice[] = {"なし", "白",   "黒",   "赤",  "緑", "青",
                                                  "黄",   "赤紫", "青紫", "4色", ""};

/*
 * Defines the Shift-JIS label arrays that choices.h declares, plus MsgAutoTimeText, which folds
 * any out-of-range value onto the OFF label. Each array's bound counts its choices plus the
 * closing "" entry. A label's position is the value it stands for, except where choices.h gives an
 * offset.
 */
#include "stagedata/choices.h"

// Positions 0..20 step by 0.5 from "0.0" to "10.0", so value 7 shows "3.5"; position 21 is "OFF"
// and 22 the terminator.
const char* const g_szMsgAutoTime[23] = {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5",
                                         "4.0", "4.5", "5.0", "5.5", "6.0", "6.5", "7.0", "7.5",
                                         "8.0", "8.5", "9.0", "9.5", "10.0", "OFF", ""};

const char* MsgAutoTimeText(int32_t nValue) {
    // Folding to 21 rather than 22 means the "" terminator is never returned: both -1 and 40 show
    // "OFF".
    if (nValue < 0 || nValue > 21) nValue = 21;
    return g_szMsgAutoTime[nValue];
}

const char* const g_szSwitch[3] = {"OFF", "ON", ""};
const char* const g_szSwitch2[3] = {"OFF", "ON", ""};
const char* const g_szPaletteChoice[3] = {"ステージパレット", "コモンパレット", ""};
// Positions 0..2 follow LINK_NONE, LINK_COMMON and LINK_STAGE of deflist.h in the same order.
const char* const g_szLinkKind[4] = {"継承しない", "コモンパレット", "ステージパレット", ""};
const char* const g_szLinkKindCommon[3] = {"継承しない", "コモンパレット", ""};
const char* const g_szLinkKindStage[3] = {"継承しない", "ステージパレット", ""};
const char* const g_szLinkKindNone[2] = {"継承しない", ""};
const char* const g_szGraphicKind[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const char* const g_szGraphicKind2[6] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const char* const g_szShowNumber[4] = {"表示しない", "表示する", "エディターでのみ表示", ""};
const char* const g_szHitMode[4] = {"当たらない", "当たる", "主人公が当たると即死", ""};
// Entry 3 shows "2" and is stored as 2, while entry 0 is stored as 255.
const char* const g_szPassLayer[10] = {"なし", "0", "1", "2", "3", "4", "5", "6", "7", ""};
const char* const g_szBlockEffect[7] = {"なし",
                                        "ジャンプ X=高さ(hbl)",
                                        "ジャンプ禁止",
                                        "移動速度変更 X=％",
                                        "左移動 X=移動速度",
                                        "右移動 X=移動速度",
                                        ""};
const char* const g_szItemKind[4] = {"なし", "コモンパレット", "ステージパレット", ""};
const char* const g_szItemKindCommon[3] = {"なし", "コモンパレット", ""};

const char* const g_szFaction[3] = {"プレイヤー", "コンピューター", ""};
const char* const g_szSingleOne[2] = {"1", ""};
const char* const g_szFly[5] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)",
                                "ON (ブロックに当たると即死)", ""};
const char* const g_szInvincible[4] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
const char* const g_szCharaSwitch[3] = {"OFF", "ON", ""};
// Position p stores p + 1 and its label is the square of that value: position 2 stores 3 and shows
// "×9", and position 0 stores 1, the unscaled choice.
const char* const g_szScale[11] = {"しない", "×4", "×9", "×16", "×25", "×36",
                                   "×49", "×64", "×81", "×100", ""};
// Position 0 stores 2 and shows "×4"; position 8 stores 10 and shows "×100".
const char* const g_szScaleOnly[10] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
const char* const g_szSight[6] = {"画面内全て", "キャラを中心とした円形", "キャラの前方に円形",
                                  "キャラを中心とした正方形", "キャラの前方に正方形", ""};
const char* const g_szHitKind[5] = {"キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲",
                                    "ショット対キャラの当たり判定範囲", "32×32", ""};
const char* const g_szActiveRange[5] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
const char* const g_szActiveMode[4] = {"範囲かグループが真なら成立",
                                       "一度範囲かグループが真になると、以後無条件で成立",
                                       "範囲とグループが偽なら成立", ""};

const char* const g_szPickMode[4] = {"1回だけ取れる", "何回でも取れる", "取れない", ""};

const char* const g_szScrollMode[3] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};
const char* const g_szExtendX[3] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
const char* const g_szExtendY[3] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
// Nineteen choices storing 1..19. The first ten raise the speed limit by 60 per level, so position
// 4 stores 5 with limit 300. The last nine restart their level number at 1 and keep the limit at
// 600.
const char* const g_szSpeedLevel[20] = {
    "レベル1 (速度制限=60)",   "レベル2 (速度制限=120)", "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)",  "レベル6 (速度制限=360)", "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)",  "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)",  "レベル4 (速度制限=600)", "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)",  "レベル8 (速度制限=600)", "レベル9 (速度制限=600)", ""};
// Position 0 ties the check count to the hit level; positions 1..5 cover 60 more speed each, so
// position 3 handles speeds up to 180.
const char* const g_szHitChecks[7] = {"最大 (当たり判定レベルと同じ)", "1 (対応速度=60)", "2 (対応速度=最大120)",
                                      "3 (対応速度=最大180)", "4 (対応速度=最大240)", "5 (対応速度=最大300)", ""};
const char* const g_szBoxPlace[3] = {"中央", "下", ""};
const char* const g_szBoxPlaceShort[3] = {"中", "下", ""};
const char* const g_szRangeShow[4] = {"表示しない", "表示する", "枠のみ表示", ""};
// Eight colours at positions 0..7, the range colour that RangeColor reads from a distance
// condition.
const char* const g_szRangeColor[9] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
const char* const g_szAxis[3] = {"水平方向", "垂直方向", ""};

const char* const g_szWorldCell[4] = {"ワールド", "道", "壁", ""};
const char* const g_szAfterLastStage[4] = {"しない", "2周目へ突入", "タイトルへ戻る（※非推奨）", ""};
const char* const g_szDir4[5] = {"前", "後", "上", "下", ""};
const char* const g_szTextDeco[4] = {"なし", "影", "縁", ""};
const char* const g_szRendererPref[3] = {"速度重視", "互換性重視", ""};
const char* const g_szReplayNameForm[3] = {
    "[年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]",
    "[年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]", ""};
const char* const g_szAutoSaveMode[4] = {"オートセーブOFFでゲーム開始", "保存先を選択してオートセーブONで開始",
                                         "保存先は1番で固定、常時オートセーブON", ""};
const char* const g_szColorMode[3] = {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし", ""};
const char* const g_szColorDepth3[4] = {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)", ""};
const char* const g_szColorDepth2[3] = {"32bit(1677万色)", "16bit(32768色)", ""};
const char* const g_szCharaVar[9] = {"1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4",
                                     "5 キャラ変数-5", "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", ""};
const char* const g_szFlowVar[3] = {"1 フロー変数A", "2 フロー変数B", ""};
const char* const g_szAssignOp[8] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};
// Positions 0..7 are cCond::Compare's codes in order: equal, not equal, at least, at most, above,
// below, multiple, not multiple.
const char* const g_szCompare[9] = {"である", "でない", "以上", "以下", "より上", "より下",
                                    "の倍数である", "の倍数でない", ""};
// Position 0 holds and 1 negates, as m_cCompare does for a status-3 condition.
const char* const g_szCondSense[3] = {"なら", "でないなら", ""};
const char* const g_szColorChoice[11] = {"なし", "白", "黒", "赤", "緑", "青", "黄", "赤紫", "青紫", "4色", ""};

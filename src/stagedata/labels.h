// Label tables of the flow, command and condition records: the display text of every stored
// choice value (index = value), the two command kind tables with their parameter counts, and
// the descriptors of the character and system values and character states. Each list ends with
// an empty string, which is not a choice (LabelCount, flowparam_labels.h).
#pragma once
#include <cstdint>

#include "stagedata/flowparam_labels.h"

#define LETTERS_UPPER "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", \
                      "R", "S", "T", "U", "V", "W", "X", "Y", "Z"
#define LETTERS_LOWER "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", \
                      "r", "s", "t", "u", "v", "w", "x", "y", "z"
#define TARGETS_1_TO_4 "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"
#define SCREEN_AND_STAGE_POSITIONS "画面座標で指定（左上を指定）", "画面座標で指定（中心を指定）", \
                                   "ステージ座標で指定（左上を指定）", "ステージ座標で指定（中心を指定）"

// The label of a stored value; "" for a value outside the list.
inline const char* LabelAt(const char* const* list, int32_t i) { return i >= 0 && i < LabelCount(list) ? list[i] : ""; }

// One command kind: its display name and how many integer parameters it takes.
struct cCmdKindEntry {
    const char* pszName;
    int32_t nParams;
};

constexpr int32_t CMD_KIND_COUNT = 40;       // character commands (list 0)
constexpr int32_t ITEM_CMD_KIND_COUNT = 25;  // item commands (list 1)
inline constexpr const cCmdKindEntry g_CmdKindTable[CMD_KIND_COUNT] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 1},
    {"キャラ召喚", 1},
    {"アイテム召喚", 0},
    {"フローの操作", 5},
    {"ステージクリア", 11},
    {"ゲームウエイト", 1},
    {"メッセージ", 21},
    {"ワープ", 1},
    {"ターゲットの設定", 17},
    {"ステータスの操作", 25},
    {"ステータスの操作2", 6},
    {"消滅", 4},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 2},
    {"エフェクトの実行", 10},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 16},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

#define SAME_AS_CHARA(k) g_CmdKindTable[(k) + 15]
inline constexpr cCmdKindEntry g_ItemCmdKindTable[ITEM_CMD_KIND_COUNT] = {
    {"", 0},
    {"フローの変更", 2},
    SAME_AS_CHARA(2),  SAME_AS_CHARA(3),  SAME_AS_CHARA(4),  SAME_AS_CHARA(5),  SAME_AS_CHARA(6),
    SAME_AS_CHARA(7),  SAME_AS_CHARA(8),  SAME_AS_CHARA(9),  SAME_AS_CHARA(10), SAME_AS_CHARA(11),
    SAME_AS_CHARA(12), SAME_AS_CHARA(13), SAME_AS_CHARA(14), SAME_AS_CHARA(15), SAME_AS_CHARA(16),
    SAME_AS_CHARA(17), SAME_AS_CHARA(18), SAME_AS_CHARA(19), SAME_AS_CHARA(20), SAME_AS_CHARA(21),
    SAME_AS_CHARA(22), SAME_AS_CHARA(23), SAME_AS_CHARA(24),
};
#undef SAME_AS_CHARA

// The kind table entry of a command of a list (0 character, anything else item); null for a
// kind outside its table.
inline const cCmdKindEntry* FindCmdKind(uint8_t cList, uint8_t cKind) {
    if (cList == 0) return cKind < CMD_KIND_COUNT ? &g_CmdKindTable[cKind] : nullptr;
    return cKind < ITEM_CMD_KIND_COUNT ? &g_ItemCmdKindTable[cKind] : nullptr;
}

// ---- choices of the flow record ----
// Trigger kinds 0..26.
inline constexpr const char* g_szTrigger[] = {
    "常時",
    "ダメージを受けた時（設定値「威力」が0以外）",
    "ダメージを受けた時（受けたダメージが1以上）",
    "衝撃を受けた時（設定値「衝撃」が0以外）",
    "衝撃を受けた時（受けた衝撃が1以上か-1以下）",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "アタックでダメージを与えた時（設定値「威力」が0以外）",
    "アタックでダメージを与えた時（与えたダメージが1以上）",
    "アタックで衝撃を与えた時（設定値「衝撃」が0以外）",
    "アタックで衝撃を与えた時（与えた衝撃が1以上か-1以下）",
    "アタックを当てた時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
    "",
};
inline constexpr const char* g_szIdLetter[] = {"-", LETTERS_UPPER, ""};
inline constexpr const char* g_szGroupLetter[] = {"-", LETTERS_LOWER, ""};

// ---- choices of single commands ----
// p0 of the flow operation.
inline constexpr const char* g_szFlowOp[] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
// p1 of the flow operation.
inline constexpr const char* g_szFlowOpWhich[] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};
// p0 of the stage clear.
inline constexpr const char* g_szStageClearDest[] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア", ""};
// p0 of the item flow change.
inline constexpr const char* g_szFlowChange[] = {"追加", "変更", "削除", ""};
// p1 of the item flow change.
inline constexpr const char* g_szFlowChangeLetter[] = {"全て削除", LETTERS_UPPER, ""};

// ---- choice lists of the command editor ----
// A letter choice where 0 means every flow.
inline constexpr const char* g_szFlowLetterAll[] = {"全て", LETTERS_UPPER, ""};
// Self or target 1..4, such as p3 of the flow operation.
inline constexpr const char* g_szObject[] = {"自分", TARGETS_1_TO_4, ""};
// The object of a status operand (system = 5).
inline constexpr const char* g_szObjectSystem[] = {"自分", TARGETS_1_TO_4, "システム", ""};
inline constexpr const char* g_szHeroTarget[] = {"主人公", TARGETS_1_TO_4, ""};
inline constexpr const char* g_szHeroTargetSystem[] = {"主人公", TARGETS_1_TO_4, "システム", ""};
// Operand kinds (m_cLeftKind, m_cRightKind of a condition).
inline constexpr const char* g_szLeftKind[] = {"ステータス", "変数", "フロー変数", ""};
inline constexpr const char* g_szLeftKindNoFlow[] = {"ステータス", "変数", ""};
inline constexpr const char* g_szRightKind[] = {"定数", "乱数", "ステータス", "変数", "フロー変数", ""};
inline constexpr const char* g_szRightKindNoFlow[] = {"定数", "乱数", "ステータス", "変数", ""};
// Variable sets (m_cLeftVarKind, m_cRightVarKind).
inline constexpr const char* g_szVarSet[] = {"コモン変数", "ステージ変数", ""};
inline constexpr const char* g_szVarSetAll[] = {"コモン変数", "ステージ変数", "キャラ変数", "フロー変数", ""};
// The calculation of a status operation.
inline constexpr const char* g_szCalcMode[] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定", ""};
// Coordinate systems (m_cLeftCoord, m_cRightCoord): the same labels as the warp's.
inline constexpr const auto& g_szCoord = g_szWarpCoord;
// p0 of the direction command.
inline constexpr const char* g_szFacing[] = {
    "左を向く",
    "右を向く",
    "ターゲット1がいる方を向く",
    "ターゲット1がいる方の逆を向く",
    "ターゲット2がいる方を向く",
    "ターゲット2がいる方の逆を向く",
    "ターゲット3がいる方を向く",
    "ターゲット3がいる方の逆を向く",
    "ターゲット4がいる方を向く",
    "ターゲット4がいる方の逆を向く",
    "最後にブロックが当たった方を向く",
    "最後にブロックが当たった方の逆を向く",
    "",
};
// p0 of the jump.
inline constexpr const char* g_szJumpKind[] = {
    "高さがキーで調節できない",
    "高さがキーで調節できる(主人公のみ有効)",
    "慣性移動速度に応じて高さを決定(主人公のみ有効)",
    "",
};
// p8 of the stage clear.
inline constexpr const char* g_szClearFacing[] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};
// p0 of the message.
inline constexpr const char* g_szMessagePos[] = {
    "画面中央に表示",
    "自分の上に表示",
    "自分の下に表示",
    "自分の中心に表示",
    "主人公の上に表示",
    "主人公の下に表示",
    "主人公の中心に表示",
    SCREEN_AND_STAGE_POSITIONS,
    "",
};
// How long a message or a picture stays.
inline constexpr const char* g_szShowTime[] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
// p1 of the target setting.
inline constexpr const char* g_szTargetChoice[] = {
    "主人公",
    "自分",
    "最も近いキャラ",
    "キャラ（キャラIDで指定）",
    "親キャラ（自分を召喚したキャラ）",
    "子キャラ（最後に召喚したキャラ）",
    "子キャラ（条件付き。後で召喚したキャラ優先)",
    TARGETS_1_TO_4,
    "",
};
// Parameters of the target setting.
inline constexpr const char* g_szSearchRange[] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
inline constexpr const char* g_szNoTarget[] = {"ターゲット無し", "ターゲットを変更しない", ""};
// p0 and p2 of the vanish command.
inline constexpr const char* g_szVanish[] = {
    "キャラ",
    "ショット",
    "子以下のキャラ",
    "子のショット",
    "子以下のキャラと子以下のショット",
    "子以下のキャラと孫以下のショット",
    "",
};
inline constexpr const char* g_szVanishRange[] = {"画面内", "全範囲", ""};
// p0 of the get-item command: the summon palettes' labels.
inline constexpr const auto& g_szPalette = g_szSummonPalette;
inline constexpr const auto& g_szCommonPaletteOnly = g_szSummonPaletteCommon;
// p1 of the picture and effect commands.
inline constexpr const char* g_szPicturePos[] = {
    "画面中央に表示",
    "キャラの中心に表示",
    "主人公の中心に表示",
    SCREEN_AND_STAGE_POSITIONS,
    "",
};
inline constexpr const char* g_szAnimeRun[] = {"通常実行", "反転実行", "往復実行", ""};
inline constexpr const char* g_szShowHide[] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
// A three-state display option.
inline constexpr const char* g_szDisplayMode[] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};

// ---- values and states ----

// A value a status operation or condition reads or writes, with its range and the range of an
// operand applied to it. The three flags are the editor's.
struct cValueDesc {
    const char* pszName;
    int32_t nMin, nMax;
    int32_t nOperandMin, nOperandMax;
    int32_t nFlag1, nFlag2, nFlag3;
};

// A character state set by the second status operation, with the labels of its values
// (label i stands for the value nMin + i).
struct cStateDesc {
    const char* pszName;
    int32_t nMin, nMax;
    const char* const* ppszOption;  // ends with ""
    int32_t nDefault;
};

constexpr int32_t CHARA_VALUE_COUNT = 17;
constexpr int32_t SYSTEM_VALUE_COUNT = 5;
constexpr int32_t CHARA_STATE_COUNT = 7;
inline constexpr const cValueDesc g_CharaValueDesc[CHARA_VALUE_COUNT] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"X座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Y座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};

inline constexpr const cValueDesc g_SystemValueDesc[SYSTEM_VALUE_COUNT] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

inline constexpr const char* g_szStateVanish[] = {"ON", ""};
inline constexpr const char* g_szStateOnOff[] = {"OFF", "ON", ""};
inline constexpr const char* g_szStateFly[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", ""};
inline constexpr const char* g_szStateInvincible[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
inline constexpr const char* g_szStateGiant[] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
inline constexpr const cStateDesc g_CharaStateDesc[CHARA_STATE_COUNT] = {
    {"消滅", 0, 0, g_szStateVanish, 0},
    {"透明", 0, 1, g_szStateOnOff, 0},
    {"向き固定", 0, 1, g_szStateOnOff, 0},
    {"飛行", 0, 3, g_szStateFly, 0},
    {"無敵", 0, 2, g_szStateInvincible, 0},
    {"巨大化", 1, 10, g_szStateGiant, 1},
    {"オートスクロールとシンクロ", 0, 1, g_szStateOnOff, 0},
};

#undef LETTERS_UPPER
#undef LETTERS_LOWER
#undef TARGETS_1_TO_4
#undef SCREEN_AND_STAGE_POSITIONS

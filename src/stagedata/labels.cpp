/*
 * Defines the label tables of the flow editors. A cLabelList walks a string array up to its empty
 * terminator. The command-kind tables give each kind a name and a number, and the item table
 * copies most of its entries from the character table. Value and state descriptions give each
 * status a name and its numbers, and the states also get their own label lists.
 */
#include "stagedata/labels.h"

#include <cstring>

// Twenty-six labels; a list that puts one label before them has A at index 1 and Z at 26.
#define LETTERS_UPPER "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", \
                      "R", "S", "T", "U", "V", "W", "X", "Y", "Z"
#define LETTERS_LOWER "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", \
                      "r", "s", "t", "u", "v", "w", "x", "y", "z"
// Four labels, so in a list they start at index k they are targets 1..4 at k..k+3.
#define TARGETS_1_TO_4 "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4"

// The count is taken anew on every call by walking to the terminator, so each Label lookup also
// walks the list.
int32_t cLabelList::Count() const {
    int32_t n = 0;
    while (m_ppsz[n][0] != '\0') ++n;
    return n;
}

const char* cLabelList::Label(int32_t i) const {
    // A negative index, or one at or past the count, gives the empty string: Label(2) on
    // g_lblVanishRange, which has two choices, returns "".
    if (i < 0 || i >= Count()) return "";
    return m_ppsz[i];
}

// The index is the command kind: the entries listed run from the unnamed kind 0 to 39, the last.
const cCmdKindEntry g_CmdKindTable[CMD_KIND_COUNT] = {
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

// Item kinds 2..24 are the character kinds 17..39 under the same names and counts.
#define SAME_AS_CHARA(k) g_CmdKindTable[(k) + 15]
// Index 0 is unnamed and 1 has its own entry; indices 2..24 copy character entries 17..39, so item
// kind 2 has the character's kind-17 entry and 24 its kind-39 entry. The character table is
// defined above in this file, so it is initialised before these copies.
const cCmdKindEntry g_ItemCmdKindTable[ITEM_CMD_KIND_COUNT] = {
    {"", 0},
    {"フローの変更", 2},
    SAME_AS_CHARA(2),  SAME_AS_CHARA(3),  SAME_AS_CHARA(4),  SAME_AS_CHARA(5),  SAME_AS_CHARA(6),
    SAME_AS_CHARA(7),  SAME_AS_CHARA(8),  SAME_AS_CHARA(9),  SAME_AS_CHARA(10), SAME_AS_CHARA(11),
    SAME_AS_CHARA(12), SAME_AS_CHARA(13), SAME_AS_CHARA(14), SAME_AS_CHARA(15), SAME_AS_CHARA(16),
    SAME_AS_CHARA(17), SAME_AS_CHARA(18), SAME_AS_CHARA(19), SAME_AS_CHARA(20), SAME_AS_CHARA(21),
    SAME_AS_CHARA(22), SAME_AS_CHARA(23), SAME_AS_CHARA(24),
};
#undef SAME_AS_CHARA

// List 0 selects the character table and any other value the item table; a kind past the table's
// end gives null. (0, 17) and (1, 2) give entries with the same name.
const cCmdKindEntry* FindCmdKind(uint8_t cList, uint8_t cKind) {
    if (cList == 0) return cKind < CMD_KIND_COUNT ? &g_CmdKindTable[cKind] : nullptr;
    return cKind < ITEM_CMD_KIND_COUNT ? &g_ItemCmdKindTable[cKind] : nullptr;
}

namespace {

// Twenty-seven choices, 0..26; the last means the flow runs only from the flow-operation command.
const char* const s_Trigger[] = {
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
// "-" is 0 and A..Z are 1..26; the group list below has the same indices with lowercase letters.
const char* const s_IdLetter[] = {"-", LETTERS_UPPER, ""};
const char* const s_GroupLetter[] = {"-", LETTERS_LOWER, ""};

const char* const s_FlowOp[] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
const char* const s_FlowOpWhich[] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};
const char* const s_StageClearDest[] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア", ""};
const char* const s_FlowChange[] = {"追加", "変更", "削除", ""};
// Letters sit at 1..26 as in the ID list, but index 0 has its own label here and another in
// s_FlowLetterAll.
const char* const s_FlowChangeLetter[] = {"全て削除", LETTERS_UPPER, ""};

const char* const s_FlowLetterAll[] = {"全て", LETTERS_UPPER, ""};
const char* const s_Object[] = {"自分", TARGETS_1_TO_4, ""};
// Adds one choice after the four targets at index 5, so indices 0..4 mean the same as in s_Object;
// s_HeroTargetSystem does the same for s_HeroTarget.
const char* const s_ObjectSystem[] = {"自分", TARGETS_1_TO_4, "システム", ""};
const char* const s_HeroTarget[] = {"主人公", TARGETS_1_TO_4, ""};
const char* const s_HeroTargetSystem[] = {"主人公", TARGETS_1_TO_4, "システム", ""};
const char* const s_LeftKind[] = {"ステータス", "変数", "フロー変数", ""};
// Drops only the last choice of s_LeftKind, so the remaining indices keep their meaning;
// s_RightKindNoFlow does the same for s_RightKind.
const char* const s_LeftKindNoFlow[] = {"ステータス", "変数", ""};
const char* const s_RightKind[] = {"定数", "乱数", "ステータス", "変数", "フロー変数", ""};
const char* const s_RightKindNoFlow[] = {"定数", "乱数", "ステータス", "変数", ""};
const char* const s_VarSet[] = {"コモン変数", "ステージ変数", ""};
const char* const s_VarSetAll[] = {"コモン変数", "ステージ変数", "キャラ変数", "フロー変数", ""};
const char* const s_CalcMode[] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定", ""};
const char* const s_Coord[] = {"相対座標", "絶対座標", "画面座標", ""};
const char* const s_Facing[] = {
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
const char* const s_JumpKind[] = {
    "高さがキーで調節できない",
    "高さがキーで調節できる(主人公のみ有効)",
    "慣性移動速度に応じて高さを決定(主人公のみ有効)",
    "",
};
const char* const s_ClearFacing[] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};
const char* const s_MessagePos[] = {
    "画面中央に表示",
    "自分の上に表示",
    "自分の下に表示",
    "自分の中心に表示",
    "主人公の上に表示",
    "主人公の下に表示",
    "主人公の中心に表示",
    "画面座標で指定（左上を指定）",
    "画面座標で指定（中心を指定）",
    "ステージ座標で指定（左上を指定）",
    "ステージ座標で指定（中心を指定）",
    "",
};
// How long a message or a picture stays.
const char* const s_ShowTime[] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
// The four targets come last, at indices 7..10.
const char* const s_TargetChoice[] = {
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
const char* const s_SearchRange[] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
const char* const s_NoTarget[] = {"ターゲット無し", "ターゲットを変更しない", ""};
const char* const s_Vanish[] = {
    "キャラ",
    "ショット",
    "子以下のキャラ",
    "子のショット",
    "子以下のキャラと子以下のショット",
    "子以下のキャラと孫以下のショット",
    "",
};
const char* const s_VanishRange[] = {"画面内", "全範囲", ""};
const char* const s_Palette[] = {"コモンパレット", "ステージパレット", ""};
const char* const s_CommonPaletteOnly[] = {"コモンパレット", ""};
const char* const s_PicturePos[] = {
    "画面中央に表示",
    "キャラの中心に表示",
    "主人公の中心に表示",
    "画面座標で指定（左上を指定）",
    "画面座標で指定（中心を指定）",
    "ステージ座標で指定（左上を指定）",
    "ステージ座標で指定（中心を指定）",
    "",
};
const char* const s_AnimeRun[] = {"通常実行", "反転実行", "往復実行", ""};
const char* const s_ShowHide[] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
const char* const s_DisplayMode[] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};

const char* const s_StateVanish[] = {"ON", ""};
const char* const s_StateOnOff[] = {"OFF", "ON", ""};
const char* const s_StateFly[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", ""};
const char* const s_StateInvincible[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
// Ten choices, 0..9.
const char* const s_StateGiant[] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};

}  // namespace

const cLabelList g_lblTrigger(s_Trigger);
const cLabelList g_lblIdLetter(s_IdLetter);
const cLabelList g_lblGroupLetter(s_GroupLetter);
const cLabelList g_lblFlowOp(s_FlowOp);
const cLabelList g_lblFlowOpWhich(s_FlowOpWhich);
const cLabelList g_lblStageClearDest(s_StageClearDest);
const cLabelList g_lblFlowChange(s_FlowChange);
const cLabelList g_lblFlowChangeLetter(s_FlowChangeLetter);
const cLabelList g_lblFlowLetterAll(s_FlowLetterAll);
const cLabelList g_lblObject(s_Object);
const cLabelList g_lblObjectSystem(s_ObjectSystem);
const cLabelList g_lblHeroTarget(s_HeroTarget);
const cLabelList g_lblHeroTargetSystem(s_HeroTargetSystem);
const cLabelList g_lblLeftKind(s_LeftKind);
const cLabelList g_lblLeftKindNoFlow(s_LeftKindNoFlow);
const cLabelList g_lblRightKind(s_RightKind);
const cLabelList g_lblRightKindNoFlow(s_RightKindNoFlow);
const cLabelList g_lblVarSet(s_VarSet);
const cLabelList g_lblVarSetAll(s_VarSetAll);
const cLabelList g_lblCalcMode(s_CalcMode);
const cLabelList g_lblCoord(s_Coord);
const cLabelList g_lblFacing(s_Facing);
const cLabelList g_lblJumpKind(s_JumpKind);
const cLabelList g_lblClearFacing(s_ClearFacing);
const cLabelList g_lblMessagePos(s_MessagePos);
// Message time and picture time share s_ShowTime, so editing that list changes both.
const cLabelList g_lblMessageTime(s_ShowTime);
const cLabelList g_lblTargetChoice(s_TargetChoice);
const cLabelList g_lblSearchRange(s_SearchRange);
const cLabelList g_lblNoTarget(s_NoTarget);
const cLabelList g_lblVanish(s_Vanish);
const cLabelList g_lblVanishRange(s_VanishRange);
const cLabelList g_lblPalette(s_Palette);
const cLabelList g_lblCommonPaletteOnly(s_CommonPaletteOnly);
const cLabelList g_lblPicturePos(s_PicturePos);
const cLabelList g_lblPictureTime(s_ShowTime);
const cLabelList g_lblAnimeRun(s_AnimeRun);
const cLabelList g_lblShowHide(s_ShowHide);
const cLabelList g_lblDisplayMode(s_DisplayMode);

// Each row is a name and seven numbers, in the order of the value index; there are 17 rows, and
// the label of row 0 is the character-variable entry.
const cValueDesc g_CharaValueDesc[CHARA_VALUE_COUNT] = {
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

const cValueDesc g_SystemValueDesc[SYSTEM_VALUE_COUNT] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

// Each state points to its own label list. In every row except the sixth, the two numbers before
// the list are 0 and that list's last index: 0 for s_StateVanish and 3 for s_StateFly.
const cStateDesc g_CharaStateDesc[CHARA_STATE_COUNT] = {
    {"消滅", 0, 0, s_StateVanish, 0},
    {"透明", 0, 1, s_StateOnOff, 0},
    {"向き固定", 0, 1, s_StateOnOff, 0},
    {"飛行", 0, 3, s_StateFly, 0},
    {"無敵", 0, 2, s_StateInvincible, 0},
    {"巨大化", 1, 10, s_StateGiant, 1},
    {"オートスクロールとシンクロ", 0, 1, s_StateOnOff, 0},
};

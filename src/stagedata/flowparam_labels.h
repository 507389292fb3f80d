// Choice lists of the condition, key-condition, movement and shot editors: the stored value is
// the index of its label. Each list ends with an empty string, which is not a choice.
#pragma once
#include <cstdint>

// Number of choices of a list (the labels before its empty terminator).
inline constexpr int32_t LabelCount(const char* const* list) {
    // Counting stops at the first label whose first character is NUL, so for g_szCondWithin the
    // result is 2 and the stored values are 0 and 1; an empty label placed mid-list would end the
    // count there.
    int32_t n = 0;
    while (list[n][0] != '\0') ++n;
    return n;
}

// Conditions.
inline constexpr const char* g_szCondListMode[] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};
// Seven choices, so the stored value runs 0..6 and "円" is 6.
inline constexpr const char* g_szCondMeasure[] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
inline constexpr const char* g_szCondWithin[] = {"以内", "外", ""};
// Five choices, 0..4.
inline constexpr const char* g_szCondState3[] = {
    "左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる", "存在している", ""};

// Key conditions.
inline constexpr const char* g_szKeyFlag[] = {"--", "押", "離", ""};
// Index 0, 1 and 2 are the same modes cKeyCond::HoldsFor tests for m_cMode: all, at least one,
// exactly one.
inline constexpr const char* g_szKeyMode[] = {
    "全てのキーが真なら成立", "1つ以上のキーが真なら成立", "1つだけキーが真なら成立", ""};

// Movement.
inline constexpr const char* g_szMoveDestMode[] = {"方向で指定", "目標座標で指定", ""};
// Indices 1..4 name targets 1..4 in order, and 5 is the target coordinates, so the target number
// is the stored value itself.
inline constexpr const char* g_szWarpDestMode[] = {
    "方向と距離で指定", "ターゲット1からの方向と距離で指定", "ターゲット2からの方向と距離で指定",
    "ターゲット3からの方向と距離で指定", "ターゲット4からの方向と距離で指定", "目標座標で指定", ""};
// Thirteen choices; the input direction is the last, 12.
inline constexpr const char* g_szMoveDir[] = {
    "前", "後", "左", "右", "前Y", "後Y", "上", "下", "左上", "左下", "右上", "右下", "入力方向", ""};
inline constexpr const char* g_szCircleSense[] = {
    "右回り", "左回り", "左向きなら右回り、右向きなら左回り", "左向きなら左回り、右向きなら右回り", ""};
// Three choices, 0..2.
inline constexpr const char* g_szWarpCoord[] = {"相対座標", "絶対座標", "画面座標", ""};
// The extra first choice shifts the others by one against g_szWarpCoord: here 1 is relative and 2
// absolute, while there 0 is relative and 1 absolute.
inline constexpr const char* g_szMoveCoord[] = {"配置位置からの相対座標", "相対座標", "絶対座標", "画面座標", ""};
inline constexpr const char* g_szMoveUnit[] = {"(bl)で指定", "(dot)で指定", ""};
inline constexpr const char* g_szMoveAnchor[] = {"キャラの中心", "キャラの中央下", "歩行なら中央下、飛行なら中心", ""};
inline constexpr const char* g_szHowMove[] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
inline constexpr const char* g_szCircleHowMove[] = {"時間を指定", "速度を指定", ""};
inline constexpr const char* g_szMoveDistUnit[] = {"(hbl)で指定", "(dot)で指定", ""};
inline constexpr const char* g_szMoveAnimKind[] = {"移動アニメ", "静止アニメ", "その他", ""};

// Shots, swords and summons.
inline constexpr const char* g_szShotPattern[] = {"直進A", "直進B", "拡散", "落雷", "爆発", "包囲", ""};
inline constexpr const char* g_szShotCourse[] = {
    "直進", "主人公を狙う", "近いキャラを狙う", "ターゲットを狙う", "主人公へ誘導",
    "近いキャラへ誘導（対象死亡時、誘導を無効化）", "ターゲットへ誘導",
    "近いキャラへ誘導（対象死亡時、対象を変更）", "ウェーブ", "落下", ""};
inline constexpr const char* g_szShotCentre[] = {"ターゲット", "主人公", "自分", ""};
inline constexpr const char* g_szBlockSummonMode[] = {
    "ブロックを召喚", "ブロックを消す", "ブロックがなければ召喚、ブロックがあれば消す", ""};
inline constexpr const char* g_szSummonPalette[] = {"コモンパレット", "ステージパレット", ""};
// A single choice whose index 0 has the same label as index 0 of g_szSummonPalette, so a stored 0
// reads the same under either list.
inline constexpr const char* g_szSummonPaletteCommon[] = {"コモンパレット", ""};
inline constexpr const char* g_szSummonGroup[] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};

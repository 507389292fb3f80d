/*
 * Holds the descriptors (label, minimum, maximum, default) for each parameter of every character
 * and screen effect kind, together with the kind names. The descriptor tables are indexed by kind
 * and parameter, with row 0 empty. The name lists are indexed by kind minus 1 and end with an
 * empty name. The two lookup functions check both indices and return the empty descriptor outside
 * the tables. The read upgrade takes defaults through them, and the screen runtime takes the
 * minimum of the running time from them.
 */
#include "gamedata/effect_params.h"

namespace {

// The empty descriptor fills kind 0, every unused parameter slot, and every lookup outside the
// tables.
const cParamDesc kNone;

// The running time: every kind's first parameter, tenths of a second.
cParamDesc Time(int32_t nDefault) { return {"実行時間(1/10s)", 1, 9999, nDefault}; }

// Shared by character kinds 1 to 3 as P2 and P3, with a default span of 0 to 32.
const cParamDesc kCharaFrom("開始位置(dot)", 0, 999, 0);
const cParamDesc kCharaTo("終了位置(dot)", 0, 999, 32);
const cParamDesc kCharaStrips("分割数", 2, 16, 4);
const cParamDesc kCharaWaveFrom("開始幅(dot)", 0, 999, 0);
const cParamDesc kCharaWaveTo("終了幅(dot)", 0, 999, 32);
// Shared by character kinds 4 and 5. The strip default of 2 is what old files receive in P5.
const cParamDesc kCharaWaves("波の数", 2, 16, 2);
const cParamDesc kCharaWaveStrip("波の粗さ(dot)", 1, 4, 2);
// Shared by character kinds 7 and 8 and screen kind 9. The default end of 1440 is four times 360.
const cParamDesc kAngleFrom("開始角度", 0, 9999, 0);
const cParamDesc kAngleTo("終了角度", 0, 9999, 1440);

// Every screen kind's running time defaults to 10 tenths. The character kinds use 5 or 10.
const cParamDesc kScrTime = Time(10);

}  // namespace

// Row k describes kind k's P1 to P5. Each P1 has a minimum of 1, so a running time of 0 used as a
// divisor becomes 1 through AtLeastMin.
const cParamDesc g_CharaEffectParamDesc[CHARA_EFFECT_KINDS][EFFECT_PARAMS] = {
    {kNone, kNone, kNone, kNone, kNone},
    {Time(5), kCharaFrom, kCharaTo, kNone, kNone},                                          // 破裂
    {Time(5), kCharaFrom, kCharaTo, kCharaStrips, kNone},                                   // 分割（横）
    {Time(5), kCharaFrom, kCharaTo, kCharaStrips, kNone},                                   // 分割（縦）
    {Time(5), kCharaWaveFrom, kCharaWaveTo, kCharaWaves, kCharaWaveStrip},                  // 波（横）
    {Time(5), kCharaWaveFrom, kCharaWaveTo, kCharaWaves, kCharaWaveStrip},                  // 波（縦）
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 2}, kNone, kNone, kNone},                       // 点滅
    {Time(10), kAngleFrom, kAngleTo, kNone, kNone},                                         // 回転A
    {Time(10), kAngleFrom, kAngleTo, kNone, kNone},                                         // 回転B
    {Time(10), {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, kNone, kNone},  // 回転（奥）
    {Time(5), {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}, kNone},  // 円
    {Time(10), {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, kNone, kNone},     // 拡大
    {Time(10), {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0},
     {"ズレY(dot)", -16, 16, 0}},                                                           // レンズ
    {Time(10), {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, kNone},  // 色変化
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 9999}, kNone, kNone, kNone},                    // 半透明
    {Time(10), {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, kNone, kNone},               // モザイク
    {Time(10), {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}, kNone, kNone},                 // ぼかし
};

// Screen kind numbers are independent of character kind numbers. The position and amplitude ranges
// follow a 640 by 480 screen.
const cParamDesc g_ScrEffectParamDesc[SCR_EFFECT_KINDS][EFFECT_PARAMS] = {
    {kNone, kNone, kNone, kNone, kNone},
    {kScrTime, {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0}, {"終了座標X(dot)", -640, 640, 640},
     {"終了座標Y(dot)", -480, 480, 0}},                                                     // 移動
    {kScrTime, {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, kNone, kNone},         // 振動（横）
    {kScrTime, {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, kNone, kNone},         // 振動（縦）
    {kScrTime, {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}, kNone},  // 分割（横）
    {kScrTime, {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}, kNone},  // 分割（縦）
    {kScrTime, {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4},
     {"波の粗さ(dot)", 1, 48, 8}},                                                          // 波（横）
    {kScrTime, {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4},
     {"波の粗さ(dot)", 1, 64, 10}},                                                         // 波（縦）
    {kScrTime, {"点滅間隔(1/60s)", 1, 9999, 10}, kNone, kNone, kNone},                      // 点滅
    {kScrTime, kAngleFrom, kAngleTo, kNone, kNone},                                         // 回転
    {kScrTime, {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8}, kNone},  // 円
    {kScrTime, {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, kNone, kNone},  // 拡大
    {kScrTime, {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0},
     {"ズレY(dot)", -240, 240, 0}},                                                         // レンズ
    {kScrTime, {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, kNone, kNone},            // モザイク
};

// Entry k-1 names kind k, so 16 names fill 17 slots and the empty name closes the list.
const char* const g_szCharaEffectName[CHARA_EFFECT_KINDS] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B", "回転（奥）",
    "円", "拡大", "レンズ", "色変化", "半透明", "モザイク", "ぼかし", "",
};

// Thirteen names for kinds 1 to 13, followed by the empty name.
const char* const g_szScrEffectName[SCR_EFFECT_KINDS] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転", "円", "拡大", "レンズ", "モザイク", "",
};

// Both indices are checked: for example, kind 17 or parameter 5 gets the empty descriptor. The
// result refers to static storage, so it stays valid.
const cParamDesc& CharaEffectParamDesc(int32_t nKind, int32_t n) {
    bool in = nKind >= 0 && nKind < CHARA_EFFECT_KINDS && n >= 0 && n < EFFECT_PARAMS;
    return in ? g_CharaEffectParamDesc[nKind][n] : kNone;
}

// Same bounds as the character lookup, applied to the 14 screen kinds.
const cParamDesc& ScrEffectParamDesc(int32_t nKind, int32_t n) {
    bool in = nKind >= 0 && nKind < SCR_EFFECT_KINDS && n >= 0 && n < EFFECT_PARAMS;
    return in ? g_ScrEffectParamDesc[nKind][n] : kNone;
}

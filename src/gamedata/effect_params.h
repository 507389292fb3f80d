// The kinds of character and screen effects as the database editor offers them: their names and
// the label, range and default of each of their five parameters. The player reads the defaults
// (upgrading old files) and the minimums (a parameter that divides is never below its minimum).
#pragma once
#include <cstdint>

#include "stagedata/edshot.h"

constexpr int32_t CHARA_EFFECT_KINDS = 17;  // kinds 0 (none) to 16
constexpr int32_t SCR_EFFECT_KINDS = 14;    // kinds 0 (none) to 13
constexpr int32_t EFFECT_PARAMS = 5;        // P1 (running time, tenths of a second) to P5

// Five descriptors per kind in parameter order; kind 0 takes none.
extern const cParamDesc g_CharaEffectParamDesc[CHARA_EFFECT_KINDS][EFFECT_PARAMS];
extern const cParamDesc g_ScrEffectParamDesc[SCR_EFFECT_KINDS][EFFECT_PARAMS];

// Kind names by kind - 1, each list closed by an empty name.
extern const char* const g_szCharaEffectName[CHARA_EFFECT_KINDS];
extern const char* const g_szScrEffectName[SCR_EFFECT_KINDS];

// Descriptor of parameter n (0 = P1) of a kind; the empty descriptor outside the tables.
const cParamDesc& CharaEffectParamDesc(int32_t nKind, int32_t n);
const cParamDesc& ScrEffectParamDesc(int32_t nKind, int32_t n);

// A parameter value raised to the descriptor's minimum.
inline int32_t AtLeastMin(const cParamDesc& d, int32_t nValue) { return nValue < d.m_sMin ? d.m_sMin : nValue; }

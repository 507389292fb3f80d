// Parameter links: the linkable parameters of each command kind, where each is stored, the
// assignment operations and the checks that a new value still names an existing entry.
#include "flow/param_link.h"
#include "flow/status.h"

#include <climits>
#include <type_traits>

#include "core/log.h"
#include "flow/flowscene.h"
#include "flow/runtime.h"
#include "world/hero.h"
#include "gamedata/database.h"
#include "gamedata/savedata.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "world/chara.h"
#include "world/stageworld.h"
#include "world/units.h"

// Name and range of each linkable parameter, one list per command kind; InitParamInfo fills it
// from Defs, and ApplyValLink rebuilds it whenever it does not hold exactly KINDS lists.
cVec<cVec<cParamInfo>> g_ParamInfo;

namespace {

// Number of command kinds covered. It sizes Defs, both proc tables and g_ParamInfo, and a link's
// kind must fall below it once the item offset is added.
constexpr int32_t KINDS = 40;
// InitParamInfo records this as the maximum; in ApplyValLink, DescRange replaces both bounds with
// the descriptor's.
constexpr int32_t BIG = INT_MAX;  // pattern and course parameters: ranges from their descriptors

// Where a parameter lives: a member of the movement or shot record, a command parameter or the
// command's sound, with its width.
struct cField {
    // Returns the parameter's address inside the command, or null when the command lacks the
    // record or parameter.
    void* (*pAt)(cFlowCmd&) = nullptr;
    // Width in bytes: 1 or 2 select narrow reads and writes, and any other value is handled as 4.
    int32_t nBytes = 4;
    // Chooses between sign extension and zero extension when GetProc widens a 1 or 2 byte value.
    bool bSigned = true;
};

// Derives width and signedness from T. For example, int16_t gives 2 and signed, and uint8_t gives
// 1 and unsigned.
template <class T>
cField FieldOf(void* (*at)(cFlowCmd&)) {
    return {at, int32_t(sizeof(T)), std::is_signed_v<T>};
}
// Binds a member of the movement record. The member's type sets the width, and the address is null
// when the command has no movement record.
template <auto M>
cField Mv() {
    using T = std::remove_reference_t<decltype(std::declval<cEdMove&>().*M)>;
    return FieldOf<T>([](cFlowCmd& c) -> void* { return c.m_pMove ? &(c.m_pMove.Get()->*M) : nullptr; });
}
// Binds a member of the shot record in the same way, null without a shot record.
template <auto M>
cField Sh() {
    using T = std::remove_reference_t<decltype(std::declval<cEdShot&>().*M)>;
    return FieldOf<T>([](cFlowCmd& c) -> void* { return c.m_pShot ? &(c.m_pShot.Get()->*M) : nullptr; });
}
template <int I>
cField Pat() {
    return FieldOf<int16_t>([](cFlowCmd& c) -> void* { return c.m_pShot ? &c.m_pShot->m_sPatternParam[I] : nullptr; });
}
template <int I>
cField Crs() {
    return FieldOf<int16_t>([](cFlowCmd& c) -> void* { return c.m_pShot ? &c.m_pShot->m_sCourseParam[I] : nullptr; });
}
// Binds command parameter N, null when m_vecParam is too short to hold it.
template <int N>
cField P() {
    return FieldOf<int32_t>(
        [](cFlowCmd& c) -> void* { return c.m_vecParam.InRange(N) ? &c.m_vecParam[size_t(N)] : nullptr; });
}
// Binds the command's sound, which every command has, so the address is never null.
cField Snd() {
    return FieldOf<int16_t>([](cFlowCmd& c) -> void* { return &c.m_sSound; });
}

// One linkable parameter: its display name, its clamp range and its storage.
struct cParamDef {
    const char* pszName;
    int32_t nMin, nMax;
    cField field;
};

// The lists are built once on the first call. Kinds never assigned below stay empty, so they have
// no linkable parameters. The index k is not checked here.
const cVec<cParamDef>& Defs(int32_t k) {
    static const cVec<cVec<cParamDef>> defs = [] {
        cVec<cVec<cParamDef>> d(KINDS);
        const cVec<cParamDef> aim = {
            {"目標X", -16383, 16383, Mv<&cEdMove::m_sTargetX>()},
            {"目標X(dot)", -640, 640, Mv<&cEdMove::m_sTargetXDot>()},
            {"目標Y", -16383, 16383, Mv<&cEdMove::m_sTargetY>()},
            {"目標Y(dot)", -640, 640, Mv<&cEdMove::m_sTargetYDot>()},
            {"角度", -7200, 7200, Mv<&cEdMove::m_sAngle>()},
            {"分身値による増加角度", -7200, 7200, Mv<&cEdMove::m_sAngleInc>()},
        };
        // Kinds 2 and 5 start from the same list. Kind 5 then renames its first four entries and
        // narrows entries 0 and 2 to -640..640.
        d[2] = aim;
        d[5] = aim;
        d[5][0].pszName = "目標のズレX(bl)", d[5][0].nMin = -640, d[5][0].nMax = 640;
        d[5][1].pszName = "目標Xのズレ(dot)";
        d[5][2].pszName = "目標Yのズレ(bl)", d[5][2].nMin = -640, d[5][2].nMax = 640;
        d[5][3].pszName = "目標Yのズレ(dot)";
        d[6] = {
            {"誘導性能の悪さ", 0, 10, Mv<&cEdMove::m_sParam>()},
            {"分身値による増加誘導性能の悪さ", 0, 10, Mv<&cEdMove::m_sParamInc>()},
            {"目標Xのズレ(bl)", -640, 640, Mv<&cEdMove::m_sTargetX>()},
            {"目標Xのズレ(dot)", -640, 640, Mv<&cEdMove::m_sTargetXDot>()},
            {"目標Yのズレ(bl)", -640, 640, Mv<&cEdMove::m_sTargetY>()},
            {"目標Yのズレ(dot)", -640, 640, Mv<&cEdMove::m_sTargetYDot>()},
        };
        // Kinds 9 and 10 each link only the command's sound.
        d[9] = {{"効果音", 1, 9999, Snd()}};
        d[10] = d[9];
        d[11] = {
            {"グラフィック", 1, 120, Sh<&cEdShot::m_sGraphic>()},
            {"Z座標", 0, 7, Sh<&cEdShot::m_cZ>()},
            {"フォーメーション固有1", 0, BIG, Pat<0>()},
            {"フォーメーション固有2", 0, BIG, Pat<1>()},
            {"フォーメーション固有3", 0, BIG, Pat<2>()},
            {"発射数", 1, 127, Sh<&cEdShot::m_cCount>()},
            {"発射数に対する分身数", 0, 20, Sh<&cEdShot::m_cVolleys>()},
            {"角度のズレ", -7200, 7200, Sh<&cEdShot::m_sAngle>()},
            {"分身値による角度のズレ", -7200, 7200, Sh<&cEdShot::m_sAngleInc>()},
            {"分散角度", 0, 180, Sh<&cEdShot::m_sSpread>()},
            {"発射位置のズレX(dot)", -640, 640, Sh<&cEdShot::m_sOffsetX>()},
            {"分身値による発射位置のズレX(dot)", -640, 640, Sh<&cEdShot::m_sOffsetXInc>()},
            {"発射位置のズレY(dot)", -640, 640, Sh<&cEdShot::m_sOffsetY>()},
            {"分身値による発射位置のズレY(dot)", -640, 640, Sh<&cEdShot::m_sOffsetYInc>()},
            {"効果音", 1, 9999, Snd()},
            {"勢力", 0, 7, Sh<&cEdShot::m_cGroup>()},
            {"移動タイプ固有1", 0, BIG, Crs<0>()},
            {"移動タイプ固有2", 0, BIG, Crs<1>()},
            {"移動タイプ固有3", 0, BIG, Crs<2>()},
            {"速度", -200, 200, Sh<&cEdShot::m_sSpeed>()},
            {"分身値による増加速度", -200, 200, Sh<&cEdShot::m_sSpeedInc>()},
            {"加速度", -200, 200, Sh<&cEdShot::m_sAccel>()},
            {"分身値による増加加速度", -200, 200, Sh<&cEdShot::m_sAccelInc>()},
            {"飛距離(hbl)", 0, 64, Sh<&cEdShot::m_sDistance>()},
            {"分身値による増加飛距離", -40, 40, Sh<&cEdShot::m_sDistanceInc>()},
            {"存在時間(1/10s)", 1, 999, Sh<&cEdShot::m_sLife>()},
            {"分身値よる増加存在時間", -99, 99, Sh<&cEdShot::m_sLifeInc>()},
            {"消滅値", 1, 9, Sh<&cEdShot::m_cVanish>()},
            {"威力", -999999, 999999, Sh<&cEdShot::m_nPower>()},
            {"衝撃", -20, 20, Sh<&cEdShot::m_cImpact>()},
            {"エフェクト", 1, 999, Sh<&cEdShot::m_sEffect>()},
            {"取得アイテム", 1, 9999, Sh<&cEdShot::m_sItem>()},
        };
        // Positions in kinds 11 and 12 are hard-coded in RefOk (sound, effect, item) and in
        // DescRange (pattern 2..4, course 16..18). Reordering either list means updating both
        // functions.
        d[12] = {
            {"勢力", 0, 7, Sh<&cEdShot::m_cGroup>()},
            {"Z座標", 0, 7, Sh<&cEdShot::m_cZ>()},
            {"威力", -999999, 999999, Sh<&cEdShot::m_nPower>()},
            {"衝撃", -20, 20, Sh<&cEdShot::m_cImpact>()},
            {"エフェクト", 1, 999, Sh<&cEdShot::m_sEffect>()},
            {"取得アイテム", 1, 9999, Sh<&cEdShot::m_sItem>()},
            {"効果音", 1, 9999, Snd()},
        };
        // Entries shared by the summon kinds 13 to 15, which place them at different indices.
        const cParamDef pat[3] = {{"フォーメーション固有1", 0, BIG, Pat<0>()},
                                  {"フォーメーション固有2", 0, BIG, Pat<1>()},
                                  {"フォーメーション固有3", 0, BIG, Pat<2>()}};
        const cParamDef count = {"数", 1, 127, Sh<&cEdShot::m_cCount>()};
        const cParamDef offX = {"召喚位置のズレX(dot)", -640, 640, Sh<&cEdShot::m_sOffsetX>()};
        const cParamDef offY = {"召喚位置のズレY(dot)", -640, 640, Sh<&cEdShot::m_sOffsetY>()};
        const cParamDef sound = {"効果音", 1, 9999, Snd()};
        // Used at index 1 of kinds 14 and 15.
        const cParamDef life = {"存在時間(1/10s)", 1, 9999, Sh<&cEdShot::m_sDistance>()};
        // Kind 13 has summon 0, pattern 1..3 and sound 7. Kind 14 has summon 0, pattern 3..5 and
        // sound 9. Kind 15 has summon 0, pattern 2..4 and sound 8. RefOk and DescRange assume
        // exactly these indices.
        d[13] = {{"ブロック", 1, 9999, Sh<&cEdShot::m_sSummon>()}, pat[0], pat[1], pat[2], count, offX, offY, sound};
        d[14] = {{"キャラ", 1, 9999, Sh<&cEdShot::m_sSummon>()}, life, {"勢力", 0, 7, Sh<&cEdShot::m_cGroup>()},
                 pat[0], pat[1], pat[2], count, offX, offY, sound};
        d[15] = {{"アイテム", 1, 9999, Sh<&cEdShot::m_sSummon>()}, life, pat[0], pat[1], pat[2], count, offX, offY,
                 sound};
        // The parameter slots here are not consecutive (1, 6, 7, 3, 4); each entry names its own
        // slot.
        d[17] = {
            {"次のステージの番号", 1, 99, P<1>()},
            {"次のステージの初期位置X(bl)", 0, 999, P<6>()},
            {"次のステージの初期位置Y(bl)", 0, 999, P<7>()},
            {"クリア後のワールドマップの位置X", 0, 999, P<3>()},
            {"クリア後のワールドマップの位置Y", 0, 999, P<4>()},
        };
        // The message ID sits in slot 13 and the position in slots 1 to 4.
        d[19] = {
            {"メッセージID", 0, 999, P<13>()},
            {"座標X", 0, 16383, P<1>()},
            {"座標Y", 0, 16383, P<2>()},
            {"表示位置のズレX(dot)", -999, 999, P<3>()},
            {"表示位置のズレY(dot)", -999, 999, P<4>()},
        };
        d[20] = {
            {"距離(hbl)", 0, 64, Mv<&cEdMove::m_sDistance>()},
            {"分身値による増加距離(hbl)", -40, 40, Mv<&cEdMove::m_sDistanceInc>()},
            {"目標X", -16383, 16383, Mv<&cEdMove::m_sTargetX>()},
            {"目標Y", -16383, 16383, Mv<&cEdMove::m_sTargetY>()},
            {"目標Xのズレ(dot)", -640, 640, Mv<&cEdMove::m_sTargetXDot>()},
            {"目標Yのズレ(dot)", -640, 640, Mv<&cEdMove::m_sTargetYDot>()},
        };
        // Group, character ID and compared value are stored in slots 2, 10 and 13.
        d[21] = {
            {"対象勢力", 0, 7, P<2>()},
            {"対象キャラID", 0, 99, P<10>()},
            {"キャラ変数と比較する数値", -999999, 999999, P<13>()},
        };
        // Indices 0 and 4 move with the operation's kinds (resolved in Field below).
        d[22] = {
            {"変数（左辺）", 1, 999, P<2>()},
            {"定数", -999999, 999999, P<8>()},
            {"乱数の最小値", -999999, 999999, P<9>()},
            {"乱数の最大値", -999999, 999999, P<10>()},
            {"変数（右辺）", 1, 999, P<12>()},
        };
        // Kinds 24 to 26 read slot 1 and above, because slot 0 holds a selector that RefOk
        // consults for kinds 25 and 26.
        d[24] = {{"対象勢力", 0, 7, P<1>()}};
        d[25] = {{"アイテム", 1, 9999, P<1>()}};
        d[26] = {{"グラフィック", 1, 999, P<1>()}, {"ズレ", -999, 999, P<2>()}};
        d[29] = {
            {"エフェクト", 1, 999, P<0>()},
            {"座標X", 0, 16383, P<2>()},
            {"座標Y", 0, 16383, P<3>()},
            {"表示位置のズレX(dot)", -999, 999, P<4>()},
            {"表示位置のズレY(dot)", -999, 999, P<5>()},
            {"拡大率(%)", 1, 1000, P<7>()},
        };
        d[30] = {{"キャラエフェクト", 1, 999, P<0>()}};
        d[31] = {{"画面エフェクト", 1, 999, P<0>()}};
        d[32] = {
            {"ピクチャー", 1, 9999, P<0>()},
            {"ピクチャーID", 0, 999, P<13>()},
            {"座標X", 0, 16383, P<2>()},
            {"座標Y", 0, 16383, P<3>()},
            {"表示位置のズレX(dot)", -999, 999, P<4>()},
            {"表示位置のズレY(dot)", -999, 999, P<5>()},
            {"拡大率(%)", 1, 1000, P<7>()},
        };
        // Colour components 0..255 in slots 0 to 2 and a percentage in slot 3.
        d[33] = {{"R", 0, 255, P<0>()}, {"G", 0, 255, P<1>()}, {"B", 0, 255, P<2>()}, {"%", 0, 100, P<3>()}};
        d[34] = {{"背景番号", 1, 8, P<0>()}};
        d[35] = {{"効果音", 1, 9999, P<0>()}};
        d[36] = {{"BGM", 1, 999, P<0>()}};
        return d;
    }();
    // Returns the list for kind k; callers must keep k in 0..KINDS-1.
    return defs[size_t(k)];
}

// A missing parameter reads as 0.
int32_t Param(const cFlowCmd& c, int32_t i) { return c.m_vecParam.InRange(i) ? c.m_vecParam[size_t(i)] : 0; }

// The storage of parameter i of a command of kind k; null when it has none.
void* Field(int32_t k, int32_t i, cFlowCmd& c, cField& f) {
    const cVec<cParamDef>& defs = Defs(k);
    if (!defs.InRange(i)) return nullptr;
    f = defs[size_t(i)].field;
    // For the status operation, a left operand of kind 2 is stored in slot 5 rather than slot 2.
    // For example, Param(c, 0) == 2 redirects index 0 to slot 5.
    if (k == 22 && i == 0 && Param(c, 0) == 2) f = P<5>();
    // In the same way, a right operand of kind 4 (slot 7) moves index 4 from slot 12 to slot 15.
    if (k == 22 && i == 4 && Param(c, 7) == 4) f = P<15>();
    // May be null, for example when the command has no shot record or the slot is past the end of
    // m_vecParam.
    return f.pAt(c);
}

// Reads parameter i of kind K widened to int32_t. When there is no storage, v keeps the caller's
// value.
template <int K>
void GetProc(int32_t& v, int32_t i, cFlowCmd& c) {
    cField f;
    void* p = Field(K, i, c, f);
    if (!p) return;
    switch (f.nBytes) {
    // With the same byte 0xC8, a signed field reads -56 and an unsigned field reads 200.
    case 1: v = f.bSigned ? *static_cast<int8_t*>(p) : *static_cast<uint8_t*>(p); break;
    case 2: v = f.bSigned ? *static_cast<int16_t*>(p) : *static_cast<uint16_t*>(p); break;
    default: v = *static_cast<int32_t*>(p); break;
    }
}
// Writes v truncated to the field's width. Storing through the unsigned type keeps the bit
// pattern, so -5 written to a 2-byte signed field reads back as -5.
template <int K>
void SetProc(int32_t v, int32_t i, cFlowCmd& c) {
    cField f;
    void* p = Field(K, i, c, f);
    if (!p) return;
    switch (f.nBytes) {
    case 1: *static_cast<uint8_t*>(p) = uint8_t(v); break;
    case 2: *static_cast<uint16_t*>(p) = uint16_t(v); break;
    default: *static_cast<int32_t*>(p) = v; break;
    }
}
// Fillers for kinds 3, 4 and 7, which keep their table entries non-null even though Defs gives
// them no parameters.
void NoOpGet(int32_t&, int32_t, cFlowCmd&) {}
void NoOpSet(int32_t, int32_t, cFlowCmd&) {}

// Whether v names an entry of a table of n entries (an unsigned index below n).
bool Names(int32_t v, int32_t n) { return n > 0 && uint32_t(v) < uint32_t(n); }

// The palette tables: 0 the common palette, 1 the stage's; other selectors are not checked (-1).
template <class F>
int32_t PaletteCount(int32_t nSel, F pick) {
    // Selector 0 means the common palette and 1 means the stage palette; pick returns the size of
    // the table it wants.
    if (nSel == 0) return pick(g_CommonPalette.m_vecBlock, g_CommonPalette.m_vecChara, g_CommonPalette.m_vecItem);
    if (nSel == 1) return pick(g_Stage.m_vecPalBlock, g_Stage.m_vecPalChara, g_Stage.m_vecPalItem);
    return -1;
}
// Size of the selected palette's block table, or -1 for an unchecked selector.
int32_t Blocks(int32_t s) {
    return PaletteCount(s, [](const auto& b, const auto&, const auto&) { return b.Size(); });
}
int32_t Charas(int32_t s) {
    return PaletteCount(s, [](const auto&, const auto& c, const auto&) { return c.Size(); });
}
int32_t Items(int32_t s) {
    return PaletteCount(s, [](const auto&, const auto&, const auto& i) { return i.Size(); });
}
// A table of n entries (-1: no check).
bool InTable(int32_t v, int32_t n) { return n < 0 || Names(v, n); }

// A variable reference of the status operation: kind (0 status, 1 variable, 2 flow variable).
bool StatusVarOk(int32_t v, int32_t nKind, int32_t nStatusSel, int32_t nStatusScope, int32_t nScope,
                 const cChara& chara) {
    // Kind 0 checks a character variable, kind 1 a common or stage variable, and kind 2 a flow
    // variable.
    switch (nKind) {
    case 0:
        // Status selector 5, or any nonzero status scope, is not checked against the character's
        // variables.
        if (nStatusSel == 5 || nStatusScope != 0) return true;
        return Names(v, chara.m_vecVar.Size());
    case 1:
        // Scope 0 checks the common variables and scope 1 the stage variables. Any other scope
        // passes, and without a flow scene scope 1 fails.
        if (nScope == 0) return Names(v, g_SaveData.m_vCommonVal.Size());
        if (nScope == 1) {
            const cFlowScene* s = FlowScene();
            return s && Names(v, s->m_vecStageVal.Size());
        }
        return true;
    // Any flow variable reference up to 2 passes.
    case 2: return v <= 2;
    default: return true;
    }
}

// Decides whether a new value still names an existing entry. Only reference parameters are
// checked; every other parameter passes.
bool RefOk(int32_t k, int32_t i, int32_t v, const cFlowCmd& c, const cChara& chara) {
    const cDatabase& db = g_Database;
    const cEdShot* s = c.m_pShot.Get();
    // Pairs of kind and parameter index whose value indexes the sound table.
    const int32_t kSound[][2] = {{9, 0}, {10, 0}, {11, 14}, {12, 6}, {13, 7}, {14, 9}, {15, 8}, {35, 0}};
    for (auto [kk, ii] : kSound)
        if (k == kk && i == ii) return Names(v, db.m_vSound.Size());
    if ((k == 11 && i == 30) || (k == 12 && i == 4) || (k == 29 && i == 0)) return Names(v, db.m_vEffect.Size());
    if (k == 30 && i == 0) return Names(v, db.m_vCharaEffect.Size());
    if (k == 31 && i == 0) return Names(v, db.m_vScrEffect.Size());
    if (k == 32 && i == 0) return Names(v, db.m_vPicture.Size());
    if (k == 36 && i == 0) return Names(v, db.m_vBgm.Size());
    // The shot's item palette selector decides the check: 0 rejects, 1 and 2 check the common or
    // stage item table, and anything else passes. Without a shot the selector counts as 0.
    if ((k == 11 && i == 31) || (k == 12 && i == 5)) {
        const int32_t sel = s ? s->m_cItemPalette : 0;
        if (sel == 0) return false;
        return sel == 1 || sel == 2 ? Names(v, Items(sel - 1)) : true;
    }
    // The summoned entry is checked against the block, character or item table of the shot's
    // summon palette, according to the kind.
    if (i == 0 && k >= 13 && k <= 15) {
        const int32_t sel = s ? s->m_cSummonPalette : 0;
        return InTable(v, k == 13 ? Blocks(sel) : k == 14 ? Charas(sel) : Items(sel));
    }
    // Slot 0 selects the item palette.
    if (k == 25 && i == 0) return InTable(v, Items(Param(c, 0)));
    // Slot 0 equal to 4 checks the value against m_vBmpCharaExc; otherwise any value up to 119
    // passes.
    if (k == 26 && i == 0) return Param(c, 0) == 4 ? Names(v, db.m_vBmpCharaExc.Size()) : v <= 119;
    if (k == 22 && i == 0) return StatusVarOk(v, Param(c, 0), Param(c, 3), Param(c, 4), Param(c, 1), chara);
    // The right operand's kind is slot 7 minus 2. For example, slot 7 = 3 gives kind 1 and a
    // variable check using scope slot 11.
    if (k == 22 && i == 4) return StatusVarOk(v, Param(c, 7) - 2, Param(c, 13), Param(c, 14), Param(c, 11), chara);
    return true;
}

// The pattern (0) or course (1) range of a shot parameter; false when the parameter is neither.
bool DescRange(int32_t k, int32_t i, const cFlowCmd& c, int32_t& nMin, int32_t& nMax, bool& bBad) {
    // first is the index of the group's first parameter, and which selects pattern (0) or course
    // (1).
    int32_t first = -1, which = 0;
    if ((k == 11 || k == 15) && i >= 2 && i <= 4) first = 2;
    else if (k == 13 && i >= 1 && i <= 3) first = 1;
    else if (k == 14 && i >= 3 && i <= 5) first = 3;
    else if (k == 11 && i >= 16 && i <= 18) first = 16, which = 1;
    if (first < 0) return false;
    const cEdShot* s = c.m_pShot.Get();
    const int32_t n = s ? (which ? s->m_cCourse : s->m_cPattern) : -1;
    // A missing shot or an out-of-table pattern or course sets bBad. The function still returns
    // true so the caller treats the parameter as handled.
    if (n < 0 || n >= (which ? SHOT_COURSES : SHOT_PATTERNS)) {
        bBad = true;
        return true;
    }
    // i - first picks descriptor 0..2. For example, kind 14 index 4 reads descriptor 1 of the
    // pattern.
    const cParamDesc& d = which ? g_CourseParamDesc[n][i - first] : g_PatternParamDesc[n][i - first];
    nMin = d.m_sMin, nMax = d.m_sMax;
    return true;
}

}  // namespace

#define PG(k) GetProc<k>
#define PS(k) SetProc<k>
// Indexed by kind. Null marks kinds that cannot be linked, and ApplyValLink refuses them through
// the set table.
const ParamGetProc PARAM_GET_PROCS[KINDS] = {
    nullptr, nullptr, PG(2),   NoOpGet,   NoOpGet, PG(5),   PG(6),   NoOpGet, nullptr, PG(9),
    PG(10),  PG(11),  PG(12),  PG(13),  PG(14),  PG(15),  nullptr, PG(17),  nullptr, PG(19),
    PG(20),  PG(21),  PG(22),  nullptr, PG(24),  PG(25),  PG(26),  nullptr, nullptr, PG(29),
    PG(30),  PG(31),  PG(32),  PG(33),  PG(34),  PG(35),  PG(36),  nullptr, nullptr, nullptr,
};
const ParamSetProc PARAM_SET_PROCS[KINDS] = {
    nullptr, nullptr, PS(2),   NoOpSet,   NoOpSet, PS(5),   PS(6),   NoOpSet, nullptr, PS(9),
    PS(10),  PS(11),  PS(12),  PS(13),  PS(14),  PS(15),  nullptr, PS(17),  nullptr, PS(19),
    PS(20),  PS(21),  PS(22),  nullptr, PS(24),  PS(25),  PS(26),  nullptr, nullptr, PS(29),
    PS(30),  PS(31),  PS(32),  PS(33),  PS(34),  PS(35),  PS(36),  nullptr, nullptr, nullptr,
};
#undef PG
#undef PS

// Rebuilds every kind's list from Defs, so kinds without definitions end up empty.
void InitParamInfo() {
    g_ParamInfo.assign(KINDS, cVec<cParamInfo>());
    for (int32_t k = 0; k < KINDS; ++k)
        for (const cParamDef& d : Defs(k)) g_ParamInfo[size_t(k)].push_back({d.pszName, d.nMin, d.nMax});
}

// A link holds [0] kind, [1] parameter index, [2] operation, [3] source (0 common, 1 stage, 2
// character variable, 3 result pair) and [4] source index. Any rejection leaves the command
// unchanged.
void ApplyValLink(cFlowCmd& cmd, const cVec<int32_t>& link, cChara& chara) {
    if (link.Size() < 5) return;
    int32_t k = cmd.m_cKind;
    // Item commands share the table space after ITEM_CMD_KIND_OFFSET, so the link's kind must
    // already include the offset.
    if (cmd.m_cList == 1) k += ITEM_CMD_KIND_OFFSET;
    if (k < 0 || k >= KINDS || link[0] != k || !PARAM_SET_PROCS[k]) return;
    if (g_ParamInfo.Size() != KINDS) InitParamInfo();
    const int32_t idx = link[1];
    if (!g_ParamInfo[size_t(k)].InRange(idx)) return;  // no such parameter: unchanged
    int32_t cur = 0;
    // The current value is read first so CalcAssign can update it in place.
    PARAM_GET_PROCS[k](cur, idx, cmd);
    const int32_t n = link[4];
    // Source index 0 is never read, whatever the source.
    if (n < 1) return;
    int32_t v = 0;
    switch (link[3]) {
    case 0:
        if (!g_SaveData.m_vCommonVal.InRange(n)) return;
        v = g_SaveData.m_vCommonVal[size_t(n)];
        break;
    case 1: {
        const cFlowScene* s = FlowScene();
        if (!s || !s->m_vecStageVal.InRange(n)) return;
        v = s->m_vecStageVal[size_t(n)];
        break;
    }
    case 2:
        if (!chara.m_vecVar.InRange(n)) return;
        v = chara.m_vecVar[size_t(n)];
        break;
    case 3: {
        const int32_t* r = StageWorld().m_lpCurResult;
        // The result pair is indexed from 1, so n = 1 reads r[0] and n = 2 reads r[1].
        if (n > 2 || !r) return;
        v = r[n - 1];
        // Shows the source index and the value read in the debug error box.
        DebugErrorBoxF("nValNum = %d, nPoint = %d", n, v);
        break;
    }
    default: return;
    }
    const cParamInfo& info = g_ParamInfo[size_t(k)][size_t(idx)];
    int32_t nMin = info.m_nMin, nMax = info.m_nMax;
    bool bBad = false;
    // Pattern and course parameters take their bounds from the descriptor instead of the table.
    DescRange(k, idx, cmd, nMin, nMax, bBad);
    if (bBad) return;  // a pattern or course outside its table: unchanged
    // cur is updated in place by the link's operation, with v and the bounds found above.
    CalcAssign(&cur, v, link[2], nMin, nMax);
    // A value that no longer names an existing entry is dropped, and the command keeps its old
    // value.
    if (!RefOk(k, idx, cur, cmd, chara)) return;
    PARAM_SET_PROCS[k](cur, idx, cmd);
}

void ApplyValLinkList(cFlowCmd& cmd, const std::list<cVec<int32_t>>& links, cChara& chara) {
    // Links apply in list order. Each one reads the current value, so a later link builds on an
    // earlier one.
    for (const cVec<int32_t>& link : links) ApplyValLink(cmd, link, chara);
}

// A null run applies nothing.
void ApplyRunValLinks(cFlowCmd& cmd, cChara& chara, cFlowRun* pRun) {
    if (pRun) ApplyValLinkList(cmd, pRun->m_listArrange, chara);
}

void cFlowEngine::ApplyValLinks(cFlowCmd& cmd, cChara& hero) {
    // Only a hero carries value links; any other character leaves the command as it is.
    cHero* p = dynamic_cast<cHero*>(&hero);
    if (!p) return;
    ApplyValLinkList(cmd, p->m_listValLink, hero);
    // The links are used up, so each one applies to a single command.
    p->m_listValLink.clear();
}

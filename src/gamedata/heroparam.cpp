#include "gamedata/heroparam.h"

#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"

namespace {

constexpr int32_t MAX_HEROES = 256;  // bound on the hero index that grows the status list

bool CarryOn(int32_t g) { return g_SystemData.m_vCarryGroup.InRange(g) && g_SystemData.m_vCarryGroup.At(g) != 0; }
bool ResetOn(int32_t g) { return g_SystemData.m_vResetGroup.InRange(g) && g_SystemData.m_vResetGroup.At(g) != 0; }

}  // namespace

void cHeroParam::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nExtra11);
    FIELD(m_nExtra12);
    FIELD(m_nTimeLimit);
    FIELD(m_nLife);
    FIELD(m_nBgm);
}

void cHeroParam::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ar.Record("m_Def", m_Def);
}

void cSaveData::StoreHeroParams(int32_t n, const cCharaDef& def, int32_t hp, int32_t sp, int16_t a4, uint8_t b4,
                                uint8_t c4, int32_t time, int32_t lives, int32_t music) {
    m_bStatusStored = 1;
    // Every hero of the stage keeps its own entry.
    if (n >= m_vHeroParam.Size() && n < MAX_HEROES) m_vHeroParam.resize(size_t(n) + 1);
    cHeroParam& e = m_vHeroParam.At(n);
    cCharaDef& d = e.m_Def;
    for (int32_t g = 0; g < STATUS_GROUPS; ++g) {
        if (!CarryOn(g)) continue;
        switch (g) {
        case 0:
            d.m_cGraphicKind = def.m_cGraphicKind;
            d.m_sGraphicNo = def.m_sGraphicNo;
            d.m_sDrawOffset = def.m_sDrawOffset;
            break;
        case 1: d.m_sAnimSet = def.m_sAnimSet; break;
        case 2: d.m_cZ = def.m_cZ; break;
        case 3: d.m_bTransparent = def.m_bTransparent; break;
        case 4:
            d.m_sStartEffect = a4;
            d.m_cStartEffectA = b4;
            d.m_cStartEffectB = c4;
            break;
        case 5: d.m_bFixedDir = def.m_bFixedDir; break;
        case 6: d.m_cFly = def.m_cFly; break;
        case 7: d.m_cInvincible = def.m_cInvincible; break;
        case 8: d.m_cScale = def.m_cScale; break;
        case 9: d.m_bScrollSync = def.m_bScrollSync; break;
        case 10:
            d.m_cSight = def.m_cSight;
            d.m_cSightSize = def.m_cSightSize;
            break;
        case 11: e.m_nExtra11 = hp; break;
        case 12: e.m_nExtra12 = sp; break;
        case 13: d.m_nMaxHp = def.m_nMaxHp; break;
        case 14: d.m_nMaxSp = def.m_nMaxSp; break;
        case 15: d.m_cHitKind = def.m_cHitKind; break;
        case 16: d.m_nAttack = def.m_nAttack; break;
        case 17: d.m_cImpact = def.m_cImpact; break;
        case 18: d.m_nDefence = def.m_nDefence; break;
        case 19: d.m_cImpactResist = def.m_cImpactResist; break;
        case 20: d.m_sDecel = def.m_sDecel; break;
        case 21: d.m_vecFlow = def.m_vecFlow; break;
        case 22: e.m_nTimeLimit = time; break;
        case 23: e.m_nLife = lives; break;
        case 24: e.m_nBgm = music; break;
        }
        m_vStatusFlag.At(g) = 1;
    }
}

void cSaveData::RestoreHeroParams(int32_t n, cCharaDef& def) {
    if (!m_bStatusStored || !m_vHeroParam.InRange(n)) return;
    const cHeroParam& e = m_vHeroParam.At(n);
    const cCharaDef& d = e.m_Def;
    for (int32_t g = 0; g < STATUS_GROUPS; ++g) {
        if (!CarryOn(g) || m_vStatusFlag.At(g) != 1) continue;
        switch (g) {
        case 0:
            def.m_cGraphicKind = d.m_cGraphicKind;
            def.m_sGraphicNo = d.m_sGraphicNo != 0 ? d.m_sGraphicNo : int16_t(1);
            def.m_sDrawOffset = d.m_sDrawOffset;
            break;
        case 1: def.m_sAnimSet = d.m_sAnimSet; break;
        case 2: def.m_cZ = d.m_cZ; break;
        case 3: def.m_bTransparent = d.m_bTransparent; break;
        case 4:
            def.m_sStartEffect = d.m_sStartEffect;
            def.m_cStartEffectA = d.m_cStartEffectA;
            def.m_cStartEffectB = d.m_cStartEffectB;
            break;
        case 5: def.m_bFixedDir = d.m_bFixedDir; break;
        case 6: def.m_cFly = d.m_cFly; break;
        case 7: def.m_cInvincible = d.m_cInvincible; break;
        case 8: def.m_cScale = d.m_cScale; break;
        case 9: def.m_bScrollSync = d.m_bScrollSync; break;
        case 10:
            def.m_cSight = d.m_cSight;
            def.m_cSightSize = d.m_cSightSize;
            break;
        case 13: def.m_nMaxHp = d.m_nMaxHp; break;
        case 14: def.m_nMaxSp = d.m_nMaxSp; break;
        case 15: def.m_cHitKind = d.m_cHitKind; break;
        case 16: def.m_nAttack = d.m_nAttack; break;
        case 17: def.m_cImpact = d.m_cImpact; break;
        case 18: def.m_nDefence = d.m_nDefence; break;
        case 19: def.m_cImpactResist = d.m_cImpactResist; break;
        case 20: def.m_sDecel = d.m_sDecel; break;
        case 21: def.m_vecFlow = d.m_vecFlow; break;
        case 22: g_Stage.m_nTimeLimit = e.m_nTimeLimit; break;
        case 23: m_nLife = e.m_nLife; break;
        case 24: g_Stage.m_nBgm = e.m_nBgm; break;
        default: break;  // 11 and 12 go out through RestoreHeroExtra
        }
    }
}

void cSaveData::RestoreHeroExtra(int32_t n, int32_t& hp, int32_t& sp) const {
    if (!m_bStatusStored || !m_vHeroParam.InRange(n)) return;
    const cHeroParam& e = m_vHeroParam.At(n);
    if (m_vStatusFlag.At(11) && CarryOn(11)) hp = e.m_nExtra11;
    if (m_vStatusFlag.At(12) && CarryOn(12)) sp = e.m_nExtra12;
}

void cSaveData::ClearCarryFlags() {
    for (int32_t g = 0; g < STATUS_GROUPS; ++g)
        if (ResetOn(g)) m_vStatusFlag.At(g) = 0;
}

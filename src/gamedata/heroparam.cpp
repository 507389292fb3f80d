/*
 * Carries a hero's status from one stage to the next, one status group at a time. StoreHeroParams
 * copies the groups that the system data's carry list switches on into save-data entry n and sets
 * each group's flag. RestoreHeroParams and RestoreHeroExtra later copy back only groups whose
 * carry switch and flag are both set. The flags in m_vStatusFlag are per group and shared by all
 * heroes, and ClearCarryFlags clears those whose reset switch is on. Nothing is restored until a
 * store has set m_bStatusStored.
 */
#include "gamedata/heroparam.h"

#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"

namespace {

constexpr int32_t MAX_HEROES = 256;  // bound on the hero index that grows the status list

// A group index past the end of either system-data list counts as switched off, so a short list
// carries or resets nothing beyond its length.
bool CarryOn(int32_t g) { return g_SystemData.m_vCarryGroup.InRange(g) && g_SystemData.m_vCarryGroup.At(g) != 0; }
bool ResetOn(int32_t g) { return g_SystemData.m_vResetGroup.InRange(g) && g_SystemData.m_vResetGroup.At(g) != 0; }

}  // namespace

// Only the values outside the definition are fields; the definition itself is written by Serialize
// as the record "m_Def".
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

namespace {

// Copies the definition members of status group g; false for the groups whose values are not
// definition members (11, 12, 22 to 24).
bool CopyDefGroup(int32_t g, const cCharaDef& from, cCharaDef& to) {
    switch (g) {
    case 0:
        to.m_cGraphicKind = from.m_cGraphicKind;
        to.m_sGraphicNo = from.m_sGraphicNo;
        to.m_sDrawOffset = from.m_sDrawOffset;
        return true;
    case 1: to.m_sAnimSet = from.m_sAnimSet; return true;
    case 2: to.m_cZ = from.m_cZ; return true;
    case 3: to.m_bTransparent = from.m_bTransparent; return true;
    case 4:
        to.m_sStartEffect = from.m_sStartEffect;
        to.m_cStartEffectA = from.m_cStartEffectA;
        to.m_cStartEffectB = from.m_cStartEffectB;
        return true;
    case 5: to.m_bFixedDir = from.m_bFixedDir; return true;
    case 6: to.m_cFly = from.m_cFly; return true;
    case 7: to.m_cInvincible = from.m_cInvincible; return true;
    case 8: to.m_cScale = from.m_cScale; return true;
    case 9: to.m_bScrollSync = from.m_bScrollSync; return true;
    case 10:
        to.m_cSight = from.m_cSight;
        to.m_cSightSize = from.m_cSightSize;
        return true;
    case 13: to.m_nMaxHp = from.m_nMaxHp; return true;
    case 14: to.m_nMaxSp = from.m_nMaxSp; return true;
    case 15: to.m_cHitKind = from.m_cHitKind; return true;
    case 16: to.m_nAttack = from.m_nAttack; return true;
    case 17: to.m_cImpact = from.m_cImpact; return true;
    case 18: to.m_nDefence = from.m_nDefence; return true;
    case 19: to.m_cImpactResist = from.m_cImpactResist; return true;
    case 20: to.m_sDecel = from.m_sDecel; return true;
    case 21: to.m_vecFlow = from.m_vecFlow; return true;
    default: return false;
    }
}

}  // namespace

void cSaveData::StoreHeroParams(int32_t n, const cCharaDef& def, int32_t hp, int32_t sp, int16_t a4, uint8_t b4,
                                uint8_t c4, int32_t time, int32_t lives, int32_t music) {
    // Set even when no group is carried, so the restore calls go on to test the per-group flags.
    m_bStatusStored = 1;
    // Every hero of the stage keeps its own entry.
    if (n >= m_vHeroParam.Size() && n < MAX_HEROES) m_vHeroParam.resize(size_t(n) + 1);
    cHeroParam& e = m_vHeroParam.At(n);
    // Each carried group sets its flag at the end of the pass. Storing group 13 for hero 0
    // therefore marks group 13 as stored for every hero index.
    for (int32_t g = 0; g < STATUS_GROUPS; ++g) {
        if (!CarryOn(g)) continue;
        switch (g) {
        case 4:  // the start effect as the hero runs it, not as defined
            e.m_Def.m_sStartEffect = a4;
            e.m_Def.m_cStartEffectA = b4;
            e.m_Def.m_cStartEffectB = c4;
            break;
        case 11: e.m_nExtra11 = hp; break;
        case 12: e.m_nExtra12 = sp; break;
        case 22: e.m_nTimeLimit = time; break;
        case 23: e.m_nLife = lives; break;
        case 24: e.m_nBgm = music; break;
        // Reached for groups 0 to 3, 5 to 10 and 13 to 21. The groups CopyDefGroup refuses are all
        // handled by the cases above.
        default: CopyDefGroup(g, def, e.m_Def); break;
        }
        m_vStatusFlag.At(g) = 1;
    }
}

void cSaveData::RestoreHeroParams(int32_t n, cCharaDef& def) {
    // Before any store, or for a hero index without an entry, def is left exactly as passed in.
    if (!m_bStatusStored || !m_vHeroParam.InRange(n)) return;
    const cHeroParam& e = m_vHeroParam.At(n);
    for (int32_t g = 0; g < STATUS_GROUPS; ++g) {
        if (!CarryOn(g) || m_vStatusFlag.At(g) != 1) continue;
        if (CopyDefGroup(g, e.m_Def, def)) {
            // A stored graphic number of 0 comes back as 1.
            if (g == 0 && def.m_sGraphicNo == 0) def.m_sGraphicNo = 1;
            continue;
        }
        // Only the groups that are not definition members get here. Time limit and music go to the
        // global stage, and lives go to the save data, not to def.
        switch (g) {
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
    // A nonzero flag is enough here, where RestoreHeroParams demands exactly 1. hp and sp keep
    // their passed values otherwise.
    if (m_vStatusFlag.At(11) && CarryOn(11)) hp = e.m_nExtra11;
    if (m_vStatusFlag.At(12) && CarryOn(12)) sp = e.m_nExtra12;
}

// Groups whose reset switch is off keep their flags and are still restored at later stages. The
// stored entries and m_bStatusStored are not touched.
void cSaveData::ClearCarryFlags() {
    for (int32_t g = 0; g < STATUS_GROUPS; ++g)
        if (ResetOn(g)) m_vStatusFlag.At(g) = 0;
}

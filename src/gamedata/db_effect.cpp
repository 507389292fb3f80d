/*
 * Gives the effect records their per-version field lists and fills in parameters that old files of
 * the character and screen effect tables lack. It also turns the Effect table of g_Database into
 * runtime step lists through BuildSteps, the same way as the animation table. Both Serialize
 * overrides first read the registered fields, then apply the table of upgrades that belongs to
 * their effect family.
 */
#include "gamedata/db_effect.h"

#include <span>

#include "gamedata/database.h"
#include "gamedata/effect_params.h"

cVec<cAnimSteps> g_vEffectFrame;

// A new effect has one frame: picture 0 for one unit of 6 frames.
cEffectDef::cEffectDef() : m_vFrame{cIntPair(0, 1)} {}

void cEffectDef::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_strName);
    if (nVersion >= 151) FIELD(m_nEditorValue);
    FIELD(m_strFile);
    FIELD(m_nFrameWidth);
    FIELD(m_nFrameHeight);
    FIELD(m_nScaleFlag);
}

void cEffectDef::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // The lambda gives the same {0, 1} frame that the constructor uses.
    ar.ListWith("m_vFrame", m_vFrame, [] { return cIntPair(0, 1); });
    // This runs after the read, so a value from a file of version 151 or 152 is read and then
    // zeroed.
    ClearOldEditorValue(ar, m_nEditorValue);
}

void cEffectData::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_strName);
    FIELD(m_nKind);
    FIELD(m_nParam);
}

namespace {

// Files up to 510 lacked some parameters that later kinds have: they take their defaults.
void UpgradeParams(cArchive& ar, cEffectData& e, std::span<const cParamUpgrade> steps,
                   const cParamDesc& (*desc)(int32_t, int32_t)) {
    // Only an intact record read from a file of version 510 or older is changed.
    if (!ar.IsReading() || ar.Bad() || ar.Version() > 510) return;
    // For example, a character effect of kind 4 gets m_nParam[4] set to 2, the default of its wave
    // strip descriptor.
    for (const cParamUpgrade& u : steps)
        if (e.m_nKind == u.nKind) e.m_nParam[u.nParam] = desc(u.nKind, u.nParam).m_sDefault;
}

// Each row is {kind, parameter index}. Character and screen kinds are numbered separately, which
// is why the screen rows name different kinds.
constexpr cParamUpgrade kCharaUpgrades[] = {{4, 4}, {5, 4}, {10, 3}};  // 波の粗さ, 円の粗さ
constexpr cParamUpgrade kScrUpgrades[] = {{6, 4}, {7, 4}, {10, 3}};

}  // namespace

void cCharaEffectData::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    UpgradeParams(ar, *this, kCharaUpgrades, CharaEffectParamDesc);
}

void cScrEffectData::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    UpgradeParams(ar, *this, kScrUpgrades, ScrEffectParamDesc);
}

// Entry 0 gets zero-tick, locked steps that loop. Any other entry gets picture m_nFirst for
// FramesOf(m_nSecond) ticks, unlocked. For example, {7, 2} becomes {7, 12, 0}. An entry with no
// frames gets only its closing step.
void BuildEffectFrameTable(cVec<cAnimSteps>& table) {
    const cVec<cEffectDef>& effects = g_Database.m_vEffect;
    table.assign(effects.size(), cAnimSteps());
    for (int32_t i = 0; i < effects.Size(); ++i) {
        const cVec<cIntPair>& frames = effects[size_t(i)].m_vFrame;
        BuildSteps(table[size_t(i)], i == 0, frames.Size(), [&](int32_t j) {
            const cIntPair& f = frames[size_t(j)];
            return i == 0 ? cAnimFrame{f.m_nFirst, 0, 1} : cAnimFrame{f.m_nFirst, FramesOf(f.m_nSecond), 0};
        });
    }
}

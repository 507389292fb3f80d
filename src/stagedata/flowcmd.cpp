#include "stagedata/flowcmd.h"

#include "core/services.h"
#include "stagedata/dbrefs.h"
#include "stagedata/flow.h"
#include "stagedata/labels.h"
#include "stagedata/palrefs.h"

namespace {

// Commands whose p0 is an index into a database table, and what a bad index becomes.
struct cDbParamRef {
    int32_t nKind;
    int32_t cDatabaseSizes::*pnSize;
    int32_t nFallback;
};
constexpr cDbParamRef DB_PARAM_REFS[] = {
    {CMD_CHANGE_BASE_ANIMESET, &cDatabaseSizes::nAnimeSet, 0},
    {CMD_RUN_ANIME, &cDatabaseSizes::nAnime, 1},
    {CMD_RUN_EFFECT, &cDatabaseSizes::nEffect, 1},
    {CMD_RUN_CHARA_EFFECT, &cDatabaseSizes::nCharaEffect, 1},
    {CMD_RUN_SCREEN_EFFECT, &cDatabaseSizes::nScrEffect, 1},
    {CMD_SHOW_PICTURE, &cDatabaseSizes::nPicture, 1},
    {CMD_PLAY_SE, &cDatabaseSizes::nSound, 1},
    {CMD_PLAY_BGM, &cDatabaseSizes::nBgm, 1},
};

constexpr int32_t CHANGE_GRAPHIC_CHARA_EXC = 4;  // p0 of "グラフィックの変更": p1 is a Bmp_CharaExc index
constexpr int32_t MAX_COMMAND_TIME = 9999;       // tenths of a second

// A swing lasts as long as its frames together, at most 9999.
int16_t SwordTime(int32_t nType) {
    const auto& types = g_DatabaseSizes.vSwordFrameDurations;
    int32_t nSum = 0;
    if (nType >= 0 && size_t(nType) < types.size()) {
        for (int32_t nDuration : types[size_t(nType)]) {
            nSum += int16_t(nDuration);
            if (nSum >= MAX_COMMAND_TIME) nSum = MAX_COMMAND_TIME;
        }
    }
    return int16_t(nSum);
}

// The item count of a palette reference of a shot (1 common, 2 stage; anything else none).
const cPaletteSizes* ShotItemPalette(uint8_t cPalette) {
    if (cPalette == 1) return &g_PaletteSizes[PALETTE_COMMON];
    if (cPalette == 2) return &g_PaletteSizes[PALETTE_STAGE];
    return nullptr;
}

// A palette chosen 0 common, 1 stage; null for anything else.
const cPaletteSizes* PaletteOf(int32_t nPalette) {
    if (nPalette == 0 || nPalette == 1) return &g_PaletteSizes[nPalette];
    return nullptr;
}

}  // namespace

int32_t CharaKindOf(uint8_t cList, uint8_t cKind) {
    if (cList == 0) return cKind;
    return cKind >= 2 ? cKind + ITEM_CMD_KIND_OFFSET : -1;
}

cFlowCmd::cFlowCmd() = default;  // the member initialisers are SetDefaults' values
cFlowCmd::cFlowCmd(const cFlowCmd&) = default;
cFlowCmd::cFlowCmd(cFlowCmd&&) noexcept = default;
cFlowCmd& cFlowCmd::operator=(const cFlowCmd&) = default;
cFlowCmd& cFlowCmd::operator=(cFlowCmd&&) noexcept = default;
cFlowCmd::~cFlowCmd() = default;

void cFlowCmd::SetDefaults() {
    Clear();
    m_pMove.Reset();
    m_pShot.Reset();
    m_pCondList.Reset();
    m_bSoundOnScreen = 1;
}

void cFlowCmd::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_cList);
    FIELD(m_cKind);
    FIELD(m_sTime);
    FIELD(m_sTimeInc);
    FIELD(m_bRunWithNext);
    FIELD(m_sSound);
    FIELD(m_bSoundOnScreen);
    FIELD(m_sAnime);
    FIELD(m_strText);
}

void cFlowCmd::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    ar.Optional("m_pMove", m_pMove);
    ar.Optional("m_pShot", m_pShot);
    // Older files have no condition list: the holder keeps what it had.
    if (!ar.IsReading() || ar.Version() >= 764) ar.Optional("m_pCondList", m_pCondList);
    ar.List("m_vecFlow", m_vecFlow);

    if (!ar.IsReading()) {
        ar.ValueList("m_vecParam", m_vecParam);
        return;
    }
    // A count of 0 or less leaves the parameters as they were.
    int32_t n = 0;
    if (!ar.Raw(&n, 4)) return;
    if (n > 0) {
        if (uint64_t(n) * 4 > ar.Remaining()) {
            ar.SetBad("parameter count " + std::to_string(n) + " runs past the end");
            return;
        }
        m_vecParam.assign(size_t(n), 0);
        if (!ar.Raw(m_vecParam.data(), size_t(n) * 4)) return;
    }
    if (ar.Bad()) return;
    if (ar.Version() < DATA_VERSION) Upgrade(ar.Version());
    if (!g_bFromEditor) RemoveTestPlayFlows(m_vecFlow);
    Normalize();
}

void cFlowCmd::Normalize() {
    m_sAnime = int16_t(RepairDbRef(m_sAnime, g_DatabaseSizes.nAnime, 0));
    m_sSound = int16_t(RepairDbRef(m_sSound, g_DatabaseSizes.nSound, 0));
    // A kind outside its table takes no parameters.
    const cCmdKindEntry* pKind = FindCmdKind(m_cList, m_cKind);
    m_vecParam.resize(size_t(pKind ? pKind->nParams : 0));

    int32_t nKind = CharaKindOf(m_cList, m_cKind);
    for (const cDbParamRef& r : DB_PARAM_REFS)
        if (nKind == r.nKind) m_vecParam.At(0) = RepairDbRef(m_vecParam.At(0), g_DatabaseSizes.*r.pnSize, r.nFallback);
    if (nKind == CMD_CHANGE_GRAPHIC && m_vecParam.At(0) == CHANGE_GRAPHIC_CHARA_EXC)
        m_vecParam.At(1) = RepairDbRef(m_vecParam.At(1), g_DatabaseSizes.nBmpCharaExc, 1);
    if (nKind == CMD_SWORD && m_pShot) {
        // For a sword the course byte is the sword type.
        m_pShot->m_cCourse = uint8_t(RepairDbRef(m_pShot->m_cCourse, g_DatabaseSizes.nSwordType, 0));
        m_sTime = SwordTime(m_pShot->m_cCourse);
    }

    for (cFlow& f : m_vecFlow) f.Normalize();
}

void cFlowCmd::ValidateRefs() {
    int32_t nKind = CharaKindOf(m_cList, m_cKind);
    if ((nKind == CMD_SHOT || nKind == CMD_SWORD) && m_pShot) {
        // The item a hit gives: a bad one gives none.
        const cPaletteSizes* pPal = ShotItemPalette(m_pShot->m_cItemPalette);
        if (pPal && !(m_pShot->m_sItem >= 0 && m_pShot->m_sItem < pPal->nItem)) {
            m_pShot->m_cItemPalette = 0;
            m_pShot->m_sItem = 0;
        }
    }
    if (nKind >= CMD_SUMMON_BLOCK && nKind <= CMD_SUMMON_ITEM && m_pShot) {
        if (const cPaletteSizes* pPal = PaletteOf(m_pShot->m_cSummonPalette)) {
            int32_t nSize = nKind == CMD_SUMMON_BLOCK ? pPal->nBlock : nKind == CMD_SUMMON_CHARA ? pPal->nChara : pPal->nItem;
            m_pShot->m_sSummon = int16_t(RepairDbRef(m_pShot->m_sSummon, nSize, 1));
        }
    }
    if (nKind == CMD_GET_ITEM && m_vecParam.Size() >= 2) {
        if (const cPaletteSizes* pPal = PaletteOf(m_vecParam.At(0)))
            m_vecParam.At(1) = RepairDbRef(m_vecParam.At(1), pPal->nItem, 1);
    }

    for (cFlow& f : m_vecFlow) f.ValidateRefs();
}

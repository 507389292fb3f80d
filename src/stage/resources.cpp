// The stage's pictures: background recipes, the shot cells, the database's character sheets,
// swords and effect pictures, the picture and message lists, and the darkness mask of the
// hero's sight.
#include "stage/resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "flow/flowscene.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

constexpr int BACKGROUND_SURFACE = 56;  // 56..63, one per background layer
constexpr int BACKGROUND_SLOTS = 8;
constexpr int CHIP_SURFACE = 64, CHIP_SURFACE_MIRROR = 65;
constexpr int SHOT_SHEET = 20, SHOT_SHEET_MIRROR = 21;
constexpr int SHOT_ROWS = 30, SHOT_COLUMNS = 8;  // 16-pixel pictures of the shot sheet

// One record of a database picture: the file, its memory, whether it may be missing, its
// mirror, and the record of the same entry whose texture it draws with under Direct3D (-1 none).
struct cPictureRow {
    int nFile;     // index into the entry's file names
    int nDDMemory;
    int bVariant;  // drawn with the linked record's texture under Direct3D
    int bOptional;
    int bMirror;   // mirrored in cells of the entry's cell width
    int nLink;
};

// Character sheets: the picture, its mirror, and a system-memory copy of each.
constexpr cPictureRow kCharaRows[] = {{0, 0, 0, 0, 0, -1}, {0, 0, 1, 0, 1, 0}, {0, 1, 1, 0, 0, 0}, {0, 1, 1, 0, 1, 0}};
// Swords: the two pictures and their system-memory copies.
constexpr cPictureRow kSwordRows[] = {{0, 0, 0, 0, 0, -1}, {1, 0, 0, 0, 0, -1}, {0, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 1}};
// Effects: the picture and its system-memory copy.
constexpr cPictureRow kEffectRows[] = {{0, 0, 0, 1, 0, -1}, {0, 1, 1, 1, 0, 0}};

void SetFileName(char (&dst)[260], const std::string& src) {
    const size_t n = std::min(src.size(), sizeof dst - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// Rebuilds a container from database entries [nFirst, count): the rows of each entry appended
// in order, its surfaces created from the last row to the first, then the links.
template <class Entry, size_t N, class Files, class Mirror>
void LoadPictureTable(std::vector<DDSURFACEDATA>& vecSD, std::vector<SURFACETABLE>& vecST, const cVec<Entry>& table,
                      int32_t nFirst, const cPictureRow (&rows)[N], const char* szError, Files files, Mirror mirror) {
    DDClearSurfaces(vecSD, vecST);
    const size_t nEntries = size_t(std::max(table.Size() - nFirst, 0));
    // Room for every element at once: the links below point into the vector.
    vecSD.reserve(nEntries * N);
    vecST.reserve(nEntries * N);
    const int bD3D = lpDTCon ? 1 : 0;
    for (int32_t e = nFirst; e < table.Size(); ++e) {
        const Entry& entry = table[size_t(e)];
        const size_t base = vecSD.size();
        for (const cPictureRow& r : rows) {
            vecSD.emplace_back();
            SURFACETABLE st;
            SetFileName(st.szFileName, files(entry, r.nFile));
            st.bKey = 1;
            st.nDDMemory = r.nDDMemory;
            st.bVariant = r.bVariant ? bD3D : 0;
            st.bOptional = r.bOptional;
            st.nMirrorW = r.bMirror ? mirror(entry) : 0;
            vecST.push_back(st);
        }
        for (size_t k = N; k-- > 0;) {
            SURFACETABLE& st = vecST[base + k];
            const int code = DDCreateSurfaceFromFile(&vecSD[base + k], st.szFileName, 1, g_nBpp, st.nDDMemory, st.nD3DMemType,
                                                     st.bVariant, st.bIndexMap, st.nMirrorW, st.nMirrorH, 0);
            if (!DDCheckSurfaceErr(code)) ECLogF(szError, st.szFileName);
        }
        for (size_t k = 0; k < N; ++k)
            vecSD[base + k].lpLink = rows[k].nLink < 0 ? nullptr : &vecSD[base + size_t(rows[k].nLink)];
    }
}

}  // namespace

void ReleaseStageBitmaps() {
    DDClearSurfaces(g_vecCharaExcSD, g_vecCharaExcST);
    DDClearSurfaces(g_vecSwordSD, g_vecSwordST);
    DDClearSurfaces(g_vecEffectSD, g_vecEffectST);
}

void cStageScene::LoadBackgrounds(const cVec<cBackground>& layers) {
    for (int32_t j = 0; j < BACKGROUND_SLOTS; ++j) {
        SURFACETABLE& st = g_stSurfaceTable[BACKGROUND_SURFACE + j];
        if (j < layers.Size() && !layers[size_t(j)].m_bFill) {
            SetFileName(st.szFileName, layers[size_t(j)].m_strFile);
            // DirectDraw keeps a picture larger than the screen in system memory.
            if (lpDDCon) DDCheckBmpSize(&st.nDDMemory, st.szFileName, VIEW_W, VIEW_H);
        } else {
            st.szFileName[0] = '\0';
        }
    }
}

void cStageScene::BuildChipSurfaces() {
    DDSURFACEDATA* dst[2] = {&g_sdSurface[CHIP_SURFACE], &g_sdSurface[CHIP_SURFACE_MIRROR]};
    DDSURFACEDATA* src[2] = {&g_sdSurface[SHOT_SHEET], &g_sdSurface[SHOT_SHEET_MIRROR]};
    for (DDSURFACEDATA* d : dst) DDFillRectPal(d, 0, 0, d->nWidth, d->nHeight, 0);
    // Each 16-pixel shot picture sits in the middle of a 32-pixel cell.
    for (int c = 0; c < SHOT_ROWS; ++c)
        for (int k = 0; k < SHOT_COLUMNS; ++k)
            for (int i = 0; i < 2; ++i) DDBltFast(dst[i], 32 * k + 8, 32 * c + 8, 16, 16, src[i], 16 * k, 16 * c, 1);
}

void cStageScene::LoadStageBitmaps() {
    LoadPictureTable(
        g_vecCharaExcSD, g_vecCharaExcST, g_Database.m_vBmpCharaExc, 1, kCharaRows, "専用bmp %s 読み込み失敗！",
        [](const cBmpCharaExc& b, int) { return b.m_strFile; },
        [](const cBmpCharaExc& b) { return b.m_bBigCell ? std::clamp(b.m_nCellSize, 1, 127) * 32 : 32; });
}

void cStageScene::LoadSwordImages() {
    LoadPictureTable(
        g_vecSwordSD, g_vecSwordST, g_Database.m_vSwordType, 0, kSwordRows, "ソード %s 読み込み失敗！",
        [](const cSwordType& s, int n) { return n ? s.m_strFileR : s.m_strFileL; }, [](const cSwordType&) { return 0; });
}

void cStageScene::LoadEffectImages() {
    LoadPictureTable(
        g_vecEffectSD, g_vecEffectST, g_Database.m_vEffect, 1, kEffectRows, "エフェクト %s 読み込み失敗！",
        [](const cEffectDef& e, int) { return e.m_strFile; }, [](const cEffectDef&) { return 0; });
}

void cStageScene::ClearPictures() {
    DDClearSurfaces(g_lstPictureSD, g_lstPictureST);
    m_listPicture.clear();
}

void cStageScene::ClearMessageSurfaces() {
    DDClearSurfaces(g_lstMessageSD, g_lstMessageST);
}

namespace {
// The transparent colour over a rectangle: the RGB key when the system data uses one, else
// palette colour 0.
void FillTransparent(DDSURFACEDATA* sd, int x, int y, int w, int h) {
    if (g_SystemData.m_bUseTransColor) DDFillRect(sd, x, y, w, h, g_dwTransmit);
    else DDFillRectPal(sd, x, y, w, h, 0);
}
}  // namespace

void cStageScene::BuildSightSurfaces(DDSURFACEDATA* mask, DDSURFACEDATA* window) {
    DDReleaseSurface(mask);
    DDReleaseSurface(window);
    const cHero* pHero = static_cast<const cHero*>(HeroChara());
    // A negative radius has no window, as 0.
    const int r = pHero ? std::max(pHero->m_nSightSize, 0) : 0;
    // A radius no surface can hold fails as an allocation does.
    const int64_t nMaskW = 2 * int64_t(r) + 2 * VIEW_W;
    if (nMaskW > INT32_MAX || !DDCreateSurface(mask, 2 * r + 2 * VIEW_W, 2 * r + 2 * VIEW_H, 1, 1, 0, 0, 0)) {
        FatalOutOfMemory();
        return;
    }
    const int W = mask->nWidth, H = mask->nHeight;
    DDFillRectPal(mask, 0, 0, W, H, 16);
    if (r == 0) return;
    const uint8_t shape = pHero->m_Def.m_cSight;
    if (shape != 1 && shape != 2) {
        FillTransparent(mask, W / 2 - r, H / 2 - r, 2 * r, 2 * r);
        return;
    }
    if (!DDCreateSurface(window, 2 * r, 2 * r, 1, 1, 0, 0, 0)) {
        FatalOutOfMemory();
        return;
    }
    FillTransparent(window, 0, 0, 2 * r, 2 * r);
    DDBltCircle(mask, W / 2, H / 2, W, H, r, 1, window, r, r, 0);
}

// Stand-ins for the stage frame's drawing and resources until they are written.
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/stagescene.h"

// Surface lists for the draw code. g_vecEffectSD holds two entries per effect id, which
// EffectSurface in effect.cpp indexes.
std::vector<DDSURFACEDATA> g_vecCharaExcSD, g_vecSwordSD, g_vecEffectSD;
std::vector<SURFACETABLE> g_vecCharaExcST, g_vecSwordST, g_vecEffectST;
// Null until something assigns them; nothing in this file does.
DDSURFACEDATA* g_lpFxWork = nullptr;
DDSURFACEDATA* g_lpFxWorkLarge = nullptr;
DDSURFACEDATA* g_lpMarkSheet = nullptr;

void ReleaseStageBitmaps() {}
void SelectFxSurfaces() {}

// Every field is first rebuilt from the default constructor, and only then is m_nPrevLevel set to
// 255. In the other order the assignment would overwrite the 255.
void cScreenColor::Reset() {
    *this = cScreenColor();
    m_nPrevLevel = 255;
}
void cScreenColor::Start(const cVec<int32_t>& vecParam) { (void)vecParam; }

void DrawWithEffect(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze) { (void)c, (void)dst, (void)bFreeze; }
// Returns 1 for any character, target and freeze flag, and draws nothing.
int32_t DrawDefeat(cChara& c, DDSURFACEDATA* dst, int32_t bFreeze) {
    (void)c, (void)dst, (void)bFreeze;
    return 1;
}
// Returns 0 for every character, whatever bFreeze is.
int32_t SkipCharaEffect(cChara& c, int32_t bFreeze) {
    (void)c, (void)bFreeze;
    return 0;
}
void BltSpriteToWork(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs) { (void)c, (void)work, (void)gs; }
void BltSpriteToWorkState(cChara& c, DDSURFACEDATA* work, const GRAPHICSOURCE& gs) { (void)c, (void)work, (void)gs; }
void DrawMark(cChara& c, DDSURFACEDATA* dst) { (void)c, (void)dst; }

void cStageScene::LoadBackgrounds(const cVec<cBackground>& layers) { (void)layers; }
void cStageScene::BuildChipSurfaces() {}
void cStageScene::LoadStageBitmaps() {}
void cStageScene::LoadSwordImages() {}
void cStageScene::LoadEffectImages() {}
// Only empties m_listPicture; no surface list is touched here.
void cStageScene::ClearPictures() { m_listPicture.clear(); }
void cStageScene::ClearMessageSurfaces() {}
void cStageScene::BuildSightSurfaces(DDSURFACEDATA* mask, DDSURFACEDATA* window) { (void)mask, (void)window; }

// Of the frame's parts only the hero is drawn, with bStill passed on. The play, timer-sound and
// notes flags change nothing.
void cStageScene::DrawStage(int32_t bInPlay, int32_t bStill, int32_t bTimerSound, int32_t bNotes) {
    (void)bInPlay, (void)bTimerSound, (void)bNotes;
    DrawHero(bStill);
}
void cStageScene::ScrollBackgrounds() {}
void cStageScene::DrawBackgrounds(int32_t bFront) { (void)bFront; }
void cStageScene::DrawMapLayer(int32_t nLayer) { (void)nLayer; }
void cStageScene::DrawPictures(int32_t nLayer, int32_t bStill) { (void)nLayer, (void)bStill; }
void cStageScene::DrawEffects(int32_t nLayer, int32_t bStill) { (void)nLayer, (void)bStill; }
// Returns 0 for every character and draws nothing.
int32_t cStageScene::DrawChara(cChara& c, int32_t bStill) {
    (void)c, (void)bStill;
    return 0;
}
void cStageScene::DrawStatusBar() {}
void cStageScene::DrawTimer(int32_t bTimerSound) { (void)bTimerSound; }
void cStageScene::ApplyScreenColor(int32_t bStill) { (void)bStill; }
// Reports 0 whatever the stage holds.
int32_t cStageScene::CountAppearingBlocks() { return 0; }

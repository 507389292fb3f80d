#include "stage/stagescene.h"

const cStageScene::StateProc cStageScene::s_StateTable[STAGE_STATE_COUNT] = {
    &cStageScene::FadeIn,        &cStageScene::StateReady,    &cStageScene::StatePlay, &cStageScene::StatePause,
    &cStageScene::StateClear,    &cStageScene::StateContinue, &cStageScene::StateGameOver, &cStageScene::FadeOut,
};

cStageScene::cStageScene() {}
cStageScene::~cStageScene() {}

void cStageScene::Run() {}
void cStageScene::Enter() {}
void cStageScene::FadeIn() {}
void cStageScene::FadeOut() {}
void cStageScene::StateReady() {}
void cStageScene::StatePlay() {}
void cStageScene::StatePause() {}
void cStageScene::StateClear() {}
void cStageScene::StateContinue() {}
void cStageScene::StateGameOver() {}
void cStageScene::DrawHero(int32_t bDraw) { (void)bDraw; }
int32_t cStageScene::CheckLives(cSaveData& save) { (void)save; return 1; }
void cStageScene::SetupStage(int32_t bRestart, int32_t bAgain) { (void)bRestart, (void)bAgain; }
void cStageScene::ResetStageEntry() {}
int32_t cStageScene::CheckPauseKey() { return 0; }
void cStageScene::TickPlayTime() {}
void cStageScene::StageClear() {}
void cStageScene::AddStageTotals() {}
int32_t cStageScene::IsLastStage(int32_t nNumber) { (void)nNumber; return 1; }
int32_t cStageScene::MakeStageFileName(std::string& name, int32_t nNumber, int32_t bKeep) {
    (void)nNumber, (void)bKeep;
    name.clear();
    return 0;
}
int32_t cStageScene::NextSceneAfterClear() { return 0; }
void cStageScene::RegisterRankingByKey() {}
void cStageScene::AdvanceReplay(int32_t bManual, int32_t nStep) { (void)bManual, (void)nStep; }
int32_t cStageScene::RunPhase(int32_t nPhase, const cModalWait& wait) { (void)nPhase, (void)wait; return 0; }

cStageScene* StageScene() { return dynamic_cast<cStageScene*>(g_lpStageScene); }
cStageScene* NewStageScene() { return new cStageScene(); }
int32_t StartStageFile(const std::string& path, int32_t nFlag) { (void)path, (void)nFlag; return 0; }
void InstallStageServices(cStageScene* p) { (void)p; }

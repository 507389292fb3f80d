// Starting a stage file and the stage screen's services below it.
#include <cstdint>

#include "core/fileutil.h"
#include "core/vec.h"
#include "flow/flowscene.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/graphics/ddtypes.h"
#include "stage/screen_effects.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "world/geom.h"
#include "world/services.h"

// When non-zero, FadeOut sends the screen to the title.
int32_t g_bFreeStageStart = 0;

int32_t StartStageFile(const std::string& strPath, int32_t nFlag) {
    // A copy: the caller may pass the path of the stage that the load replaces.
    const std::string path = strPath;
    cSaveData& s = g_SaveData;
    // Progress is reset before the load, so a failed load still leaves it reset.
    s.ResetProgress(g_SystemData.m_nStageCount);
    if (!LoadStageFile(path, nFlag, &g_StageSnap, &g_HeroDef)) return 0;
    s.m_nSubStage = 1;
    s.m_nStageNo = 1;
    // The life tables are read at index 2. Test play or that unlimited switch gives
    // LIVES_UNLIMITED.
    const bool bUnlimited = g_bTestPlay || (g_SystemData.m_vLifeUnlimited.Size() > 2 && g_SystemData.m_vLifeUnlimited[2]);
    if (bUnlimited) {
        s.m_nLifeInit = s.m_nLife = LIVES_UNLIMITED;
    } else {
        // Example: m_vLifeInit[2] = 3 gives m_nLifeInit 3 and m_nLife 2. A table with fewer than
        // three entries gives 0 and -1.
        s.m_nLifeInit = g_SystemData.m_vLifeInit.Size() > 2 ? g_SystemData.m_vLifeInit[2] : 0;
        s.m_nLife = s.m_nLifeInit - 1;
    }
    std::string rel = path;
    // The save data keeps the path in relative form.
    ToRelativePath(rel, 0);
    s.SetStage(rel.c_str(), 0, 0, 0);
    return 1;
}

namespace {

// Starts prepared effect nId (nMode 1 backward, 2 back and forth; bRepeat); an id outside the
// prepared table is reported as a bad access and leaves no effect running. Id 0 is no effect,
// also in a database without the table.
template <class E>
void StartEffect(E& e, int32_t nId, int32_t nMode, int32_t bRepeat) {
    // Only mode 1 uses table 1. Modes 0 and 2 share table 0. The id must also fit int16, the type
    // that Start takes.
    const cVec<E>& prepared = E::Prepared(nMode == 1 ? 1 : 0);
    if (!prepared.InRange(nId) || nId > INT16_MAX) {
        // A bad non-zero id is reported with the table's size and the element size. In every
        // failing case the effect is cleared.
        if (nId != 0) ReportBadAccess('V', nId, prepared.Size(), int32_t(sizeof(E)));
        e.m_nId = 0;
        e.m_lpDef = nullptr;
        return;
    }
    e.Start(int16_t(nId), nMode, bRepeat);
}

// What the world asks of stage play.
class cStageServices : public cStagePlayServices {
public:
    // nSetting is the play mode, nValue the repeat switch.
    void StartCharaEffect(cCharaEffect& effect, int32_t nEffect, int32_t nSetting, int32_t nValue) override {
        StartEffect(effect, nEffect, nSetting, nValue);
    }
    // The colours of the variations are not known: a variation draws the picture as it is.
    void ColorVariation(int32_t n, uint32_t& dwColor, int32_t& nOp) override {
        (void)n;
        // White with modulation leaves the picture's colours unchanged.
        dwColor = 0xFFFFFFFF;
        nOp = D3DTOP_MODULATE;
    }
    void DrawWithEffect(cChara& chara, DDSURFACEDATA* dst, int32_t nArg) override { ::DrawWithEffect(chara, dst, nArg); }
    void ShowHeroMessage(int32_t nHeroId, int32_t nKind, int32_t n, int32_t e) override {
        // With no stage scene registered, both notices and hit effects are dropped.
        if (cStageScene* s = StageScene()) ShowHeroNotice(*s, nHeroId, nKind, n, e);
    }
    void AddHitEffect(int32_t nEffect, const DRECT& a, const DRECT& b, int32_t nScale) override {
        if (cStageScene* s = StageScene()) s->m_listEffect.emplace_back().InitAtOverlap(nEffect, a, b, nScale);
    }
};

// What the flow engine asks of the stage screen.
class cStagePresenter : public cFlowPresenter {
public:
    // Set and cleared by InstallStageServices. Each call below checks it and returns 0 or does
    // nothing while it is null.
    cStageScene* m_pScene = nullptr;
    void BuildSightSurfaces() override {
        if (m_pScene) m_pScene->BuildSightSurfaces(Media().Surface(SURFACE_SIGHT), Media().Surface(SURFACE_SIGHT_WINDOW));
    }
    int32_t OpenMessage(const cMessageWndInit& init, int32_t hReplace, cVec<MSGCHOICE>* pChoices) override {
        return m_pScene ? OpenMessageWnd(*m_pScene, init, hReplace, pChoices) : 0;
    }
    int32_t FindMessage(int32_t nId) override { return m_pScene ? FindMessageWndById(*m_pScene, nId) : 0; }
    void MessageExtent(int32_t h, int32_t& w, int32_t& hgt) override {
        const cMessageWnd* p = m_pScene ? FindMessageWndByHandle(*m_pScene, h) : nullptr;
        // An unknown handle or a missing scene gives a 0 x 0 extent.
        w = p ? p->m_nWidth : 0, hgt = p ? p->m_nHeight : 0;
    }
    void TextExtent(const std::string& text, int32_t bExpand, int32_t& w, int32_t& hgt) override {
        MessageTextExtent(text, bExpand, w, hgt);
    }
    void ReinitMessage(int32_t h, const cMessageWndInit& init, cVec<MSGCHOICE>* pChoices) override {
        if (m_pScene) ReinitMessageWnd(*m_pScene, h, init, pChoices);
    }
    void CloseMessage(int32_t h) override {
        if (m_pScene) CloseMessageWnd(*m_pScene, h);
    }
    int32_t RunModal(const cModalWait& wait) override {
        return m_pScene ? m_pScene->RunPhase(cStageScene::PHASE_MODAL, wait) : 0;
    }
    void StartScreenEffect(int32_t nId, int32_t nMode, int32_t nRepeat) override {
        if (!m_pScene) return;
        StartEffect(m_pScene->m_ScreenEffect, nId, nMode, nRepeat);
        // A command that stops the effect leaves the virtual back buffer at once.
        if (m_pScene->m_ScreenEffect.m_nId == 0) LeaveVirtualBackBuffer();
    }
    void StartScreenColor(const cVec<int32_t>& vecParam) override {
        if (m_pScene) m_pScene->m_ScreenColor.Start(vecParam);
    }
    // These two need no scene: music goes to the scene host, and values go to the replay being
    // recorded.
    void SendBgmCommand(int32_t nNumber, int32_t bLoop) override { SceneHost().RequestBgm(nNumber, bLoop); }
    void PushReplayValue(int32_t v) override { g_ReplayThis.PushValue(v); }

    void AddEffect(int32_t nId, double x, double y, int32_t w, int32_t h, int32_t nLayer, int32_t bWait) override {
        if (m_pScene) m_pScene->m_listEffect.emplace_back(nId, x, y, w, h, nLayer, bWait);
    }
    void ClearEffects() override {
        if (m_pScene) m_pScene->m_listEffect.clear();
    }
    int32_t FindPicture(int32_t nId) override { return m_pScene ? stagepicture::Find(*m_pScene, nId) : 0; }
    int32_t LoadPicture(const std::string& file, int32_t nScale, int32_t hReplace, int32_t& w, int32_t& h) override {
        // The sizes are cleared first, so a missing scene reports 0 x 0.
        w = h = 0;
        return m_pScene ? stagepicture::Load(*m_pScene, file, nScale, hReplace, w, h) : 0;
    }
    int32_t ShowPicture(const cPictureInit& init, int32_t hSurface, int32_t hReplace) override {
        return m_pScene ? stagepicture::Show(*m_pScene, init, hSurface, hReplace) : 0;
    }
    void ErasePicture(int32_t h) override {
        if (m_pScene) stagepicture::Erase(*m_pScene, h);
    }
    void EraseAllPictures() override {
        if (m_pScene) stagepicture::EraseAll(*m_pScene);
    }
};

// Single instances. Installing saves the services and presenter it replaces, and removing puts
// them back, one level deep.
cStageServices g_StageServices;
cStagePresenter g_StagePresenter;
cStagePlayServices* g_pPrevServices = nullptr;
cFlowPresenter* g_pPrevPresenter = nullptr;

}  // namespace

// Each install with a scene should be paired with one call with nullptr. Removal undoes the steps
// in reverse order: presenter, services, scene pointer, flow engine, global pointer.
void InstallStageServices(cStageScene* p) {
    if (p) {
        g_lpStageScene = p;
        InstallFlowEngine(1);
        g_StagePresenter.m_pScene = p;
        g_pPrevServices = SetStagePlay(&g_StageServices);
        g_pPrevPresenter = SetFlowPresenter(&g_StagePresenter);
    } else {
        SetFlowPresenter(g_pPrevPresenter);
        SetStagePlay(g_pPrevServices);
        g_StagePresenter.m_pScene = nullptr;
        InstallFlowEngine(0);
        g_lpStageScene = nullptr;
    }
}

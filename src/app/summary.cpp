#include "app/summary.h"

#include "app/scenemgr.h"
#include "app/testhooks.h"
#include "gamedata/saveslots.h"
#include "platform/encoding.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"

namespace {

// By screen number.
const char* const kScreenNames[SCENE_COUNT] = {"title", "map", "mapmenu", "select", "stagefile", "replays", "stage", "options"};

cRunSummary* s_pSummary = nullptr;

// The number of the screen that exists (the one that ran this frame), or -1.
int32_t RunningScreen() {
    for (int32_t slot = 0; slot < SCENE_COUNT; ++slot)
        if (g_SceneMgr.m_pScreen[slot]) return cSceneManager::SlotOf(slot);  // the mapping is its own inverse
    return -1;
}

}  // namespace

void cRunSummary::AfterPresent(int64_t nFrame) {
    const int32_t n = RunningScreen();
    if (n >= 0 && (m_vScreen.empty() || m_vScreen.back() != n)) m_vScreen.push_back(n);
    const auto* scene = n == SCENE_STAGE ? dynamic_cast<const cStageScene*>(g_SceneMgr.Screen(SCENE_STAGE)) : nullptr;
    if (!scene) {
        if (m_bFollowing) CloseAttempt();
        return;
    }
    // Every set-up starts an attempt: a retry, the next stage, the next replay. A miss answered
    // by the continue question or game over starts none.
    const bool bSetUp = !m_bFollowing || scene->m_nSetups != m_nSetups;
    m_nSetups = scene->m_nSetups;
    if (m_bFollowing && !m_Outcome.m_bDecided) {
        if (!bSetUp) {
            if (m_Outcome.AfterFrame(scene, nFrame)) m_vAttempt.push_back(Current());
        } else {
            // The frame set up the next attempt: the end of a miss decides this one; otherwise
            // it stays undecided with the time and score of its last frame.
            cStageOutcome ended = m_Outcome;
            if (ended.AfterFrame(scene, nFrame)) m_Outcome = ended;
            m_vAttempt.push_back(Current());
        }
    }
    if (bSetUp) {
        m_Outcome = cStageOutcome();
        m_Outcome.Before(*scene);
        m_strStage = platform::Cp932ToUtf8(g_Stage.m_strPath);
        m_bFollowing = true;
    }
}

cRunSummary::cAttempt cRunSummary::Current() const {
    return {m_strStage, m_Outcome.m_szOutcome, m_Outcome.m_nTime, m_Outcome.m_nScore};
}

void cRunSummary::CloseAttempt() {
    // An attempt left undecided keeps the outcome's default, QUIT.
    if (!m_Outcome.m_bDecided) m_vAttempt.push_back(Current());
    m_bFollowing = false;
}

void cRunSummary::SlotWritten(int32_t nSlot) { m_vSlot.push_back(nSlot); }

std::string cRunSummary::Text() const {
    std::string out = "screens:";
    for (int32_t n : m_vScreen) out += std::string(" ") + kScreenNames[n];
    out += "\n";
    std::vector<cAttempt> attempts = m_vAttempt;
    if (m_bFollowing && !m_Outcome.m_bDecided) attempts.push_back(Current());  // still on the stage at the end
    for (const cAttempt& a : attempts)
        out += "stage " + a.strStage + ": " + a.szOutcome + " time=" + std::to_string(a.nTime) +
               " score=" + std::to_string(a.nScore) + "\n";
    out += "slots written:";
    if (m_vSlot.empty()) out += " none";
    for (int32_t n : m_vSlot) out += " " + std::to_string(n + 1);
    return out + "\n";
}

void InstallRunSummary(cRunSummary& summary) {
    s_pSummary = &summary;
    g_TestHooks.m_AfterPresent = [](int64_t n) { s_pSummary->AfterPresent(n); };
    g_pfnSlotWritten = [](int32_t n) { s_pSummary->SlotWritten(n); };
}

void RemoveRunSummary() {
    g_TestHooks.m_AfterPresent = nullptr;
    g_pfnSlotWritten = nullptr;
    s_pSummary = nullptr;
}

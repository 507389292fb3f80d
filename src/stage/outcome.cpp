/*
 * Follows one attempt frame by frame: Before records where a frame starts (a miss under way,
 * meaning state 2 with a dying hero, the timer at zero, the time and the score), and AfterFrame,
 * called after each presented frame, decides from it. State 4 gives CLEARED; state 1, 5 or 6 after
 * a miss gives DEAD or TIMEUP; anything else keeps the latest time and score for QUIT.
 */
#include "stage/outcome.h"

#include "gamedata/savedata.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/hero.h"

void cStageOutcome::Before(const cStageScene& scene) {
    const cHero* pHero = g_vecHero.empty() ? nullptr : &g_vecHero[0];
    m_bMissing = scene.m_nState == 2 && pHero && pHero->m_bDying;
    m_bTimeUp = !scene.m_bTimerOff && scene.cStageWorld::m_nTimer == 0;
    m_nTimeBefore = scene.cStageWorld::m_nTimer;
    m_nScoreBefore = g_SaveData.m_nStageScore;
}

bool cStageOutcome::AfterFrame(const cStageScene* scene, int64_t nFrame) {
    if (m_bDecided) return true;
    m_nFrame = nFrame;
    if (!scene) return false;
    const int32_t s = scene->m_nState;
    if (s == 4) {
        Decide("CLEARED", scene->cStageWorld::m_nTimer, g_SaveData.m_nStageScore);
    } else if (m_bMissing && (s == 1 || s == 5 || s == 6)) {
        // The time and score from before this frame, not those that the frame leaving the miss set
        // up.
        Decide(m_bTimeUp ? "TIMEUP" : "DEAD", m_nTimeBefore, m_nScoreBefore);
        m_bMiss = true;
    } else {
        m_nTime = scene->cStageWorld::m_nTimer;
        m_nScore = g_SaveData.m_nStageScore;
    }
    Before(*scene);
    return m_bDecided;
}

void cStageOutcome::Decide(const char* outcome, int32_t nTime, int32_t nScore) {
    m_szOutcome = outcome;
    m_nTime = nTime;
    m_nScore = nScore;
    m_bDecided = true;
}

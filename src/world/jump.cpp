// The jump command's step: the hero's (held key, early release, riding, jumps by run-up speed)
// and the other characters' (under the computer side's jump switches).
#include <cmath>

#include "core/media.h"
#include "gamedata/systemdata.h"
#include "world/hero.h"
#include "world/npc.h"
#include "world/services.h"
#include "world/stageworld.h"
#include "world/units.h"

void cHero::StartJump(cCmdRun& run) {
    // Returns at once for a flying hero or once m_bJumpRan is set, which the end of this method
    // does, so the step runs at most once until that flag is cleared.
    if (m_nFly || m_bJumpRan) return;
    const cFlowCmd* pCmd = run.m_pCmd;
    // A missing command or an index outside the parameter list reads as 0.
    auto param = [&](int32_t i) { return pCmd && pCmd->m_vecParam.InRange(i) ? pCmd->m_vecParam[size_t(i)] : 0; };
    const int32_t nKind = param(0);
    const int32_t s = StepsI();
    cFlowRun* pRun = StageWorld().m_lpCurFlowRun;
    const bool bKeyConds = pRun && !pRun->m_vecpKeyCond.empty() && pRun->m_vecpKeyCond.back();
    // Kind 0 counts as held without a key test; other kinds are held only when the flow run's last
    // key condition passes.
    bool bHeld = nKind == 0;
    if (!bHeld && bKeyConds) bHeld = FlowServices().CheckKeyCond(*this, m_pInput, *pRun->m_vecpKeyCond.back()) != 0;
    // Kind 2 picks the height by run-up speed: params 1 and 3 are the fast and slow limits in
    // tenths of a pixel per frame, divided by the steps per frame; params 2 and 4 are their
    // heights. With s=2, param1=40 (fast 2.0) and heights 5 and 2, a speed of 1.0 gives
    // (5-2)*1/2+2 = 3.5, truncated to 3.
    if (nKind == 2) {
        const double k = s * 10.0;
        const double fast = param(1) / k, slow = param(3) / k, v = std::fabs(m_dImpactX);
        int32_t h;
        if (v >= fast) h = param(2);
        else if (v <= slow) h = param(4);
        else h = int32_t((param(2) - param(4)) * v / fast + param(4));
        run.m_dSpeed = CalcJumpSpeed(double(h) * 16);
    }
    const int32_t nThreshold = run.Delay();
    if (bHeld && !m_bNoJumpHold) {
        ++m_nJumpHold;
        const bool bCutOpen = !m_bJumpCut || m_bRiding;
        // Holding up to the threshold while rising or riding ends the hold, so the jump keeps its
        // full speed.
        if (m_nJumpHold >= nThreshold && bCutOpen && m_bJumpKeyFresh && !m_bJumpKeyLock && (m_dSpeedY < 0 || m_bRiding)) {
            m_bJumpCut = 1;
            m_bJumpKeyFresh = 0;
        } else if (!m_bAirborne && m_nJumpHold <= s && bCutOpen && m_bJumpKeyFresh && !m_bJumpKeyLock &&
                   !m_bImpactHit && !run.m_bInit && (g_SystemData.m_bJumpAnyStep || !m_bJumpStarted)) {
            if (g_SystemData.m_bJumpAnyStep) m_bJumpStarted = 1;
            // Riding, the jump waits for the frame's last step so the platform's move is done.
            if (!m_bRiding || StageWorld().m_nLogicStep == s) {
                double v = run.m_dSpeed;
                if (m_bRiding) {
                    m_bRiding = 0;
                    if (g_SystemData.m_bJumpAnyStep) v *= 1.0199999809265137;
                }
                m_bJumpStarted = 1;
                m_dSpeedY = v;
                run.m_bInit = 1;
                if (pCmd) PlayItemSe(pCmd->m_sSound);
            }
        }
    } else {
        // Letting go before the threshold cuts a rising jump to 30% of its speed, so -6 becomes
        // -1.8.
        if (m_nJumpHold > 0 && m_nJumpHold < nThreshold && !m_bJumpCut && !m_bJumpKeyLock && !m_bNoJumpHold &&
            !m_bImpactHit) {
            m_bRiding = 0;
            if (m_dSpeedY < 0) m_dSpeedY *= 0.3;
            m_bJumpCut = 1;
        }
        m_nJumpHold = 0;
        m_bJumpKeyFresh = 1;
        m_bJumpKeyLock = 0;
    }
    // Landed, not rising, and no key condition held: the hold, key and impact state and the
    // command's init flag are all re-armed.
    if (IsOnGround() && m_dSpeedY >= 0 && (!bKeyConds || !bHeld)) {
        m_nJumpHold = 0;
        m_bJumpKeyFresh = 1;
        m_bJumpKeyLock = 0;
        m_bImpactHit = 0;
        run.m_bInit = 0;
    }
    m_bJumpRan = 1;
}

void cNpc::StartJump(cCmdRun& run) {
    const cFlowCmd* pCmd = run.m_pCmd;
    if (g_SystemData.m_bSimpleNpcJump) {
        if (m_bAirborne || m_bJumpKeyLock || m_bImpactHit || m_nAirCount != 0) return;
        run.m_bInit = 1;
        if (pCmd) PlayItemSe(pCmd->m_sSound);
    } else if (run.m_bInit) {
        if (IsOnGround()) {
            m_bJumpKeyLock = 0;
            m_bImpactHit = 0;
            run.m_nRemain = 0;
        }
        return;
    } else {
        const bool bAirBusy = g_SystemData.m_bNpcJumpUsesAirCount ? m_nAirCount != 0 : m_bJumpStarted != 0;
        if (m_bAirborne || m_bJumpKeyLock || m_bImpactHit || bAirBusy) {
            // Waiting for the ground; after 4 frames' worth of steps the command gives up.
            if (run.m_nCount >= 4 * StepsI()) {
                run.m_bInit = 1;
                m_bJumpKeyLock = 0;
                m_bImpactHit = 0;
                run.m_nRemain = 0;
            }
            return;
        }
        run.m_bInit = 1;
        if (pCmd && (!pCmd->m_bSoundOnScreen || m_bOnScreen)) PlayItemSe(pCmd->m_sSound);
    }
    m_dSpeedY = run.m_dSpeed;
    m_bJumpStarted = 1;
    m_bJumpCut = 1;
    m_bRiding = 0;
}

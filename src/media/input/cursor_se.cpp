/*
 * Keeps the installed cursor sound player behind an atomic pointer that starts at a silent player
 * and falls back to it on null. DSPlayCursorSe asks that player for one play per moved axis.
 */
#include "media/input/cursor_se.h"

#include <atomic>

#include "media/input/input_record.h"

namespace {
cCursorSePlayer g_SilentPlayer;
std::atomic<cCursorSePlayer*> g_pPlayer{&g_SilentPlayer};
}  // namespace

cCursorSePlayer& CursorSePlayer() { return *g_pPlayer.load(); }
cCursorSePlayer* SetCursorSePlayer(cCursorSePlayer* p) { return g_pPlayer.exchange(p ? p : &g_SilentPlayer); }

void DSPlayCursorSe(const cInputRecord& record, int32_t nAxes, int32_t nSound) {
    if ((nAxes & 1) && (record.m_wDir & (DIR_LEFT | DIR_RIGHT))) CursorSePlayer().DSPlay(nSound);
    if ((nAxes & 2) && (record.m_wDir & (DIR_UP | DIR_DOWN))) CursorSePlayer().DSPlay(nSound);
}

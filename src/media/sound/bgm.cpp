/*
 * Chooses and drives the music player for the slots. SetFile records a slot's path and volume in
 * the Ogg or MIDI slot table and a kind in m_vKind. Play then tries Ogg, then MIDI, and stops
 * whichever side did not start. MIDI goes to the synthesizer-backed cGgs when Init could open it
 * (m_bExtMidi), otherwise to the cMidiSet. Until Init succeeds the other calls do nothing, and
 * Release undoes it; PlayBgm and ServeBgmRequest map database and system-data music numbers onto
 * the global g_Bgm.
 */
#include "media/sound/bgm.h"

#include <cstring>
#include <string>

#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/sound/dsound.h"

OGGSLOT g_OggSlot[BGM_SLOTS] = {
    {"bgm\\Title.ogg", 0}, {"bgm\\WorldMap.ogg", 0}, {"bgm\\Challenge.ogg", 0}, {"bgm\\Free.ogg", 0},
    {"bgm\\Replay.ogg", 0}, {"bgm\\Option.ogg", 0}, {"bgm\\Stage.ogg", 0},
};
MIDSLOT g_MidSlot[BGM_SLOTS] = {
    {"bgm\\Title.mid", 0, 100}, {"bgm\\WorldMap.mid", 0, 100}, {"bgm\\Challenge.mid", 0, 100}, {"bgm\\Free.mid", 0, 100},
    {"bgm\\Replay.mid", 0, 100}, {"bgm\\Option.mid", 0, 100}, {"bgm\\Stage.mid", 0, 100},
};

cBgm g_Bgm;

namespace {
void CopyPath(char (&dst)[MAX_PATH], const std::string& src) {
    // strncpy leaves a long source unterminated, so the last byte is set to 0 by hand: at most
    // MAX_PATH - 1 characters are kept.
    std::strncpy(dst, src.c_str(), MAX_PATH - 1);
    dst[MAX_PATH - 1] = 0;
}
}  // namespace

cBgm::cBgm() = default;

void cBgm::SetPlayers(cOgg* pOgg, cGgs* pGgs, cMidiSet* pMidiSet) {
    // A null argument restores the built-in player, so passing three nulls undoes a test's
    // replacement.
    m_pOgg = pOgg ? pOgg : &m_Ogg;
    m_pGgs = pGgs ? pGgs : &m_Ggs;
    m_pMidi = pMidiSet ? pMidiSet : &m_MidiSet;
}

bool cBgm::Init(int nPlayers, OGGSLOT* pOggSlots, MIDSLOT* pMidSlots, int nSlots, int bDirectMusic) {
    m_bInit = 1;
    // The synthesizer player is tried first; if it cannot open, the built-in MIDI set is emptied
    // and used instead.
    if (m_pGgs->Open(bDirectMusic != 0)) {
        m_bExtMidi = 1;
    } else {
        m_bExtMidi = 0;
        m_pMidi->Clear();
    }
    if (!m_pOgg->Load()) {
        // Nothing to keep open: the MIDI side made above goes with it.
        if (m_bExtMidi) m_pGgs->Release();
        m_bExtMidi = 0;
        // A failed Init leaves the manager uninitialized, so later calls return early as if there
        // were no music.
        m_bInit = 0;
        return false;
    }
    Resize(nPlayers);
    m_pOggSlot = pOggSlots;
    m_pMidSlot = pMidSlots;
    // Every slot starts as kind 0; a negative count gives no slots, and then every SetFile and
    // Play falls outside the range.
    m_vKind.assign(size_t(std::max(nSlots, 0)), 0);
    return true;
}

void cBgm::Resize(int nPlayers) {
    nPlayers = std::max(nPlayers, 0);
    // The MIDI set needs a player per player index only when it, not the synthesizer, plays MIDI.
    if (!m_bExtMidi) m_pMidi->Resize(nPlayers);
    m_pOgg->Create(nPlayers);
    m_vState.assign(size_t(nPlayers), 0);
}

bool cBgm::SetFile(int nSlot, const char* path, int nVolume) {
    // Before Init the call does nothing and reports success; after Init an out-of-range slot
    // fails.
    if (!m_bInit || !m_vKind.InRange(nSlot)) return m_bInit ? false : true;
    std::string ext, p = path ? path : "";
    GetExtension(ext, p);
    // No extension clears the slot to an empty path at volume 0 in both tables, through the shared
    // code below, and returns false.
    if (ext.empty()) {
        p.clear();
        nVolume = 0;
    } else if (ext == "mid" || ext == "MID") {
        std::string mid;
        // Both MIDI players accept only the extension "mid", so an upper-case "MID" path is
        // rewritten; if that fails the path is kept as is.
        if (!ChangeExtension(mid, p, "mid")) mid = p;
        CopyPath(m_pMidSlot[nSlot].szPath, mid);
        m_pMidSlot[nSlot].nVolume = nVolume;
        m_vKind.At(nSlot) = 2;
        return true;
    } else if (ext == "ogg" || ext == "OGG") {
        CopyPath(m_pOggSlot[nSlot].szPath, p);
        m_pOggSlot[nSlot].nVolume = nVolume;
        m_vKind.At(nSlot) = 1;
        return true;
    }
    // An unknown extension is stored in both tables with kind 0, so Play tries it as Ogg and then
    // as MIDI; false reports the unknown type.
    CopyPath(m_pOggSlot[nSlot].szPath, p);
    m_pOggSlot[nSlot].nVolume = nVolume;
    CopyPath(m_pMidSlot[nSlot].szPath, p);
    m_pMidSlot[nSlot].nVolume = nVolume;
    m_vKind.At(nSlot) = 0;
    return false;
}

bool cBgm::PlayMidi(int nPlayer, int nSlot, bool bLoop) {
    // Reached only from Play after nSlot was range-checked.
    const MIDSLOT& s = m_pMidSlot[nSlot];
    return m_bExtMidi ? m_pGgs->Play(nPlayer, s.szPath, bLoop, s.nVolume) : m_pMidi->Play(nPlayer, s.szPath, bLoop);
}

void cBgm::StopMidi(bool bPause) {
    if (m_bExtMidi) m_pGgs->Stop(bPause);
    else m_pMidi->Stop(bPause);
}

bool cBgm::Play(int nPlayer, int nSlot, bool bLoop, bool bPause, bool bForce) {
    if (!m_bInit) return true;
    // The playing slot is not restarted unless forced.
    if (nSlot == m_nCurSlot && !bForce) return true;
    m_nCurSlot = nSlot;
    if (m_vKind.InRange(nSlot) && m_vState.InRange(nPlayer)) {
        int kind = m_vKind.At(nSlot);
        // Kind 2 skips Ogg. When Ogg starts, MIDI is stopped, and only kind 0 may pause it instead
        // of stopping it.
        if (kind != 2 && m_pOgg->Play(nPlayer, &m_pOggSlot[nSlot], bLoop, m_pOggSlot[nSlot].nVolume)) {
            m_vState.At(nPlayer) = 1;
            StopMidi(kind == 0 ? bPause : false);
            return true;
        }
        // Kind 1 never falls back to MIDI; kind 0 gets here only when Ogg did not start.
        if (kind != 1 && PlayMidi(nPlayer, nSlot, bLoop)) {
            m_vState.At(nPlayer) = 2;
            m_pOgg->Stop();
            return true;
        }
    }
    // Any failure, an out-of-range slot or player included, silences both sides and sets
    // m_nCurSlot to -1, so the next Play of that slot is not skipped.
    if (m_vState.InRange(nPlayer)) m_vState.At(nPlayer) = 0;
    m_nCurSlot = -1;
    m_pOgg->Stop();
    StopMidi(false);
    return false;
}

void cBgm::Stop() {
    if (!m_bInit) return;
    StopMidi(false);
    m_pOgg->Stop();
}

void cBgm::Release() {
    if (!m_bInit) return;
    m_pOgg->Release();
    if (m_bExtMidi) m_pGgs->Release();
    else m_pMidi->Clear();
    m_bExtMidi = 0;
    m_bInit = 0;
}

void PlayBgm(int nSlot, int nNumber) {
    // Percent of the entry's own volume per music level: level 3 at volume 80 gives 74 * 80 / 100
    // = 59.
    static const int kLevelFactor[8] = {0, 20, 50, 74, 82, 89, 95, 100};
    if (g_Database.m_vBgm.empty()) return;
    const cBgmDef& def = g_Database.m_vBgm.At(nNumber);
    // The user's level is clamped to 0..7 so it always indexes the table.
    int level = std::clamp(g_UserOption.m_nBgmLevel, 0, 7);
    g_Bgm.SetFile(nSlot, def.m_strFile.c_str(), kLevelFactor[level] * def.m_nVolume / 100);
}

void ServeBgmRequest(int nIndex, int nNumber) {
    if (nIndex >= 0 && nIndex <= 5) {
        if (g_SystemData.m_vScreenBgm.empty()) return;
        int number = g_SystemData.m_vScreenBgm.At(nIndex);
        // Music number 0 of a screen stops the music instead of filling the slot.
        if (number == 0) {
            g_Bgm.Stop();
            return;
        }
        PlayBgm(nIndex, number);
        bool loop = g_SystemData.m_vScreenBgmLoop.InRange(nIndex) && g_SystemData.m_vScreenBgmLoop.At(nIndex) != 0;
        // Forced, so asking for the same screen's music again restarts it with the file just set.
        g_Bgm.Play(0, nIndex, loop, false, true);
    } else if (nIndex == 6) {
        g_nCmdBgm = nNumber;
        // Slot 6 is filled even for number 0, which then stops the music; any index above 6 or
        // below 0 is ignored.
        PlayBgm(6, nNumber);
        if (nNumber == 0) g_Bgm.Stop();
        else g_Bgm.Play(0, 6, g_bCmdBgmLoop != 0, false, true);
    }
}

// The music manager: seven slots (0 title, 1 world map, 2 stage-number select, 3 stage-file
// select, 4 replay list, 5 options, 6 music commands of flows), each with an Ogg Vorbis and a
// MIDI path; the file's extension chooses the player. One song sounds at a time. Window thread.
#pragma once
#include <cstdint>
#include <vector>

#include "core/fileutil.h"
#include "media/sound/ggs.h"
#include "media/sound/midi.h"
#include "media/sound/ogg.h"

struct OGGSLOT {
    char szPath[MAX_PATH] = {};
    int32_t nVolume = 0;  // percent
};
struct MIDSLOT {
    char szPath[MAX_PATH] = {};
    int32_t nReserved = 0;
    int32_t nVolume = 0;  // percent
};

constexpr int BGM_SLOTS = 7;
extern OGGSLOT g_OggSlot[BGM_SLOTS];
extern MIDSLOT g_MidSlot[BGM_SLOTS];

class cBgm {
public:
    cBgm();
    bool Init(int nPlayers, OGGSLOT* pOggSlots, MIDSLOT* pMidSlots, int nSlots, int bDirectMusic);
    bool SetFile(int nSlot, const char* path, int nVolume);
    bool Play(int nPlayer, int nSlot, bool bLoop, bool bPause, bool bForce);
    void Stop();
    void Release();
    void Resize(int nPlayers);
    // Tests put recording players in place of the real ones (null: the real one).
    void SetPlayers(cOgg* pOgg, cGgs* pGgs, cMidiSet* pMidiSet);

    int m_bInit = 0;
    cOgg m_Ogg;
    OGGSLOT* m_pOggSlot = nullptr;
    int m_bExtMidi = 0;
    cGgs m_Ggs;
    cMidiSet m_MidiSet;
    MIDSLOT* m_pMidSlot = nullptr;
    int m_nCurSlot = -1;
    cVec<int> m_vKind;   // per slot: 0 either, 1 Ogg, 2 MIDI
    cVec<int> m_vState;  // per player: 0 silent, 1 Ogg, 2 MIDI

private:
    bool PlayMidi(int nPlayer, int nSlot, bool bLoop);
    void StopMidi(bool bPause);
    cOgg* m_pOgg = &m_Ogg;
    cGgs* m_pGgs = &m_Ggs;
    cMidiSet* m_pMidi = &m_MidiSet;
};

extern cBgm g_Bgm;

// Music entry 'number' of the database into a slot, at the user's music level.
void PlayBgm(int nSlot, int nNumber);
// The main window's music request (message 1030): a screen's music index 0 to 5, or 6 with
// the number of a flow's music command.
void ServeBgmRequest(int nIndex, int nNumber);

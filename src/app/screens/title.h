// The title screen: the title picture with its menu, the story game's new-game and continue
// slot lists, and the starts of the other game modes, the options and the end of the program.
#pragma once
#include <cstdint>

#include "app/scenemgr.h"
#include "app/screens/slotlist.h"
#include "gamedata/cmd.h"

class cInputRecord;
struct DDSURFACEDATA;

constexpr int32_t TITLE_ENTRIES = 7;

// The menu rows: the shown entries in order; in save mode 2 entry 0 only without a save in slot
// 0 and entry 1 only with one. One row of entry 0 when none is shown. Returns the row count.
int32_t BuildTitleRows(const cVec<cCmd>& menu, int32_t nSaveMode, bool bSlot0Saved, int32_t* pEntry);
// A slot the title must not give to a new game: it holds a save, or its file exists at all (a
// damaged or newer file reads as no save but is still somebody's).
bool IsSlotTaken(int32_t nSlot);
// A new story game's progress: the map's start cell, round 0, mode 0's lives. The lives left.
int32_t StartNewGame();
// Asks the window for the stage-file dialog and waits; 1 when a stage was chosen and started.
int32_t WaitStageFileDialog();

class cTitle : public cMenuScreen {
public:
    cTitle();
    ~cTitle() override;

    void Enter() override;
    void FadeIn() override;
    void FadeOut() override;

    // The states that read input, over an input record.
    void Menu(cInputRecord& in);
    void NewGame(cInputRecord& in);
    void Continue(cInputRecord& in);

    void BuildMenuSurface();
    void DrawMenu(DDSURFACEDATA* lpSD);
    void DrawBack();

    int32_t m_nEntries = 0;
    int32_t m_nEntry[TITLE_ENTRIES] = {};
    cSlotList m_SlotList{160, 160};
    int32_t m_nMenuX = 192, m_nMenuY = 240;

private:
    void RunState(int32_t nState) override;
    // The slot list of both slot states, each frame: move, cancel and draw; true when decide
    // was pressed.
    bool SlotList(cInputRecord& in);
    void BackToMenu();
    // The game mode and whether it keeps rankings.
    void SetGameMode(int32_t nMode);
    // A new story game towards the map, saved automatically into nSlot (-1: not saved).
    void StartStory(int32_t nSlot);
};

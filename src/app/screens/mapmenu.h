// The world map's menu: save into a slot, automatic saving on or off, back to the map, or back
// to the title; with the total score.
#pragma once
#include <cstdint>

#include "app/scenemgr.h"
#include "app/screens/slotlist.h"
#include "gamedata/cmd.h"

class cInputRecord;

constexpr int32_t MAP_MENU_ENTRIES = 4;

// The menu rows: the shown entries in order, save and automatic saving left out in save mode 2;
// one row of entry 0 when none is shown. Returns the row count.
int32_t BuildMapMenuRows(const cVec<cCmd>& menu, int32_t nSaveMode, int32_t* pEntry);

class cMapMenu : public cMenuScreen {
public:
    enum : int32_t { ST_FADEIN, ST_LIST, ST_SAVE, ST_AUTOSAVE, ST_BACKTOMAP, ST_TOTITLE, ST_FADEOUT };

    cMapMenu();
    ~cMapMenu() override;

    void Enter() override;
    void FadeIn() override;
    void FadeOut() override;

    // The states that read input, over an input record.
    void List(const cInputRecord& in);
    void Save(const cInputRecord& in);
    void AutoSave(const cInputRecord& in);
    void BackToMap();
    void ToTitle(const cInputRecord& in);

    void DrawMenu();

    int32_t m_nEntries = 0;
    int32_t m_nEntry[MAP_MENU_ENTRIES] = {};
    cSlotList m_SlotList;

private:
    void RunState(int32_t nState) override;
    // A yes/no question's level closes: back to the menu list.
    void CloseQuestion();
};

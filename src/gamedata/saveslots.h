// The story save slots ("user_data\story\Story01.dat" .. "Story99.dat") and their summaries.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "gamedata/savedata.h"

struct DDSURFACEDATA;

constexpr int32_t SAVE_SLOTS = 99;

// One slot's summary, kept so the slot list draws without opening the files.
class cSaveSlotInfo : public cFileData {
public:
    int32_t m_bPresent = 0;  // the slot's file holds a readable progress record
    SYSTEMTIME m_stTime;     // its m_stSaveTime

    void RegisterFields(int32_t nVersion) override;
    void CopySummary(const cSaveData& sd);
    void DrawDate(DDSURFACEDATA* dst, int x, int y) const;
};

extern cVec<cSaveSlotInfo> g_vSaveSlot;
// Told of each slot file written (the player's run summary); null: nobody is.
extern void (*g_pfnSlotWritten)(int32_t nSlot);

// The file of slot n (0-based): the story prefix, n + 1 in two digits, ".dat".
std::string MakeSlotFileName(int32_t slot);
// Refreshes every summary from the slot files; a missing, newer or damaged file is absent.
void ScanSaveSlots(cVec<cSaveSlotInfo>& list);
void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const cVec<cSaveSlotInfo>& list, uint32_t first, int32_t rows);

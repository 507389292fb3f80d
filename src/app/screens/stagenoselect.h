// The stage-number select (screen 3): the numbered stages reached (or all of them), their
// cleared marks and best scores, the total score and the ranking of the stage under the cursor.
#pragma once
#include <cstdint>
#include <string>

#include "app/screens/listscreen.h"

class cSaveData;

// The first part of numbered stage n (from 1): the series prefix, the number in two digits
// (three above 99), "-1" and the stage extension.
std::string StageNoFileName(int32_t n);

// The record of numbered stage n: whether it was cleared and its best score; a stage the record
// holds nothing for is not cleared and scores 0.
struct cStageNoRecord {
    bool bCleared = false;
    int32_t nBest = 0;
};
cStageNoRecord StageNoRecord(const cSaveData& sd, int32_t n);

class cStageNoSelect : public cListScreen {
public:
    cStageNoSelect();

    void Enter() override;
    // The stages listed: all of the system data's with its all-open flag, else those reached.
    void CalcRows() override;
    // The save data's stage becomes numbered stage n; its ranking is loaded when rankings are kept.
    void SelectStage(int32_t n);
    void DrawList(DDSURFACEDATA* lpSD) override;
    void List(cInputRecord& in) override;

private:
    void Decide();
};

// The stage-file select (screen 4): every stage file of the stage folder, in the order the folder
// lists them; the chosen one starts in the stage-file mode. The entry chosen last is kept in the
// free-play settings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/screens/listscreen.h"

class cStageFileEntry {
public:
    std::string m_strPath;  // the stage folder and the file name
    std::string m_strName;  // the file name alone
};

// The stage files found by the last scan.
extern std::vector<cStageFileEntry> g_vStageFile;

// Refills g_vStageFile with the files of the stage folder whose extension begins with the stage
// extension (the data version may follow it).
void ScanStageFiles();

class cStageSelect : public cListScreen {
public:
    cStageSelect();

    void Enter() override;
    void DrawList(DDSURFACEDATA* lpSD) override;
    void List(cInputRecord& in) override;

private:
    void Decide();
};

// The replay list (screen 5): the replay files of the replay folder in one of four orders, the
// chosen one played back on the stage screen. C switches the order, V shows the file's folder
// (in a window only), A scans the folder again.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/screens/listscreen.h"

struct cFileEntry;

constexpr int32_t REPLAY_LIST_ROWS = 20;

// The scroll bar beside the rows: the track's height and the thumb's top and height.
struct cScrollBar {
    int32_t nTrack = 0, nThumbY = 0, nThumbH = 0;
};
// The scroll bar for m_nRows rows of nCount from nTop: 16 pixels a row, the track from y 160,
// the thumb in proportion (integer division); no entries: a thumb as tall as the (empty) track
// at y 0.
cScrollBar ReplayScrollBar(int32_t nTop, int32_t nRows, int32_t nCount);
// The order that follows nOrder: 0, 1, 2, 3 and round again.
int32_t NextReplayOrder(int32_t nOrder);

class cReplayList : public cListScreen {
public:
    cReplayList();

    void Enter() override;
    // m_nCount from the list, then the rows.
    void CalcRows() override;
    void DrawList(DDSURFACEDATA* lpSD) override;
    void List(cInputRecord& in) override;

    // Shows a file's folder (ShowInExplorer; tests put a recorder here).
    std::function<void(const std::string&)> m_ShowInExplorer;

private:
    // The entry under the cursor when it exists as a file, else null.
    const cFileEntry* ChosenFile() const;
    // Scans the folder again with the cursor and the top back on the first entry.
    void Rescan();
    // Decide on the entry: true when the replay was loaded and the screen is leaving.
    bool Decide();
};

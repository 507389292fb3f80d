// The base of the list screens (stage numbers, stage files, replays): the list is drawn into one
// 640 x 480 work surface that is copied over the back buffer each frame and redrawn when the
// display lost it; the rows shown start at the top entry; the cursor is the menu cursor.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/scenemgr.h"

class cInputRecord;
struct DDSURFACEDATA;

class cListScreen : public cMenuScreen {
public:
    ~cListScreen() override;  // surfaces 50 and 46 and the work surface are released

    // m_nRows from m_nCount and m_nTop: what is left below the top, at most the page.
    virtual void CalcRows();
    // A new work surface with the list drawn into it (no surface: the fatal-error path).
    void BuildSurface();
    // The list drawn into the work surface again (after a move or a change of the entries).
    void Redraw();
    // The work surface over the back buffer (redrawn first when it was lost), colour cycling.
    void DrawFrame();
    // Draws the whole list into lpSD.
    virtual void DrawList(DDSURFACEDATA* lpSD) = 0;
    // State 1: the list itself.
    virtual void List(cInputRecord& in) = 0;

    void FadeIn() override;
    void FadeOut() override;

    int32_t m_nTop = 0;    // first entry shown
    int32_t m_nCount = 0;  // entries listed
    int32_t m_nRows = 0;   // rows shown

    // The work surface, or null when there is none (no graphics).
    static DDSURFACEDATA* WorkSurface();

protected:
    // nScreen: this screen's number (the previous screen after it); nPage: rows on a page.
    cListScreen(uint16_t wButtonMask, int32_t nScreen, int32_t nPage);

    // The common start of Enter: the music of the screen's entry nMusic (not forced), surfaces
    // 50 and 46 (failure: the fatal-error path, false) and a reset menu cursor.
    bool Open(int32_t nMusic);
    // The remembered entry: when the entry at nIndex is still named strName, the cursor row is
    // nIndex and the top as near as a full page allows; otherwise index, row and top are 0 and
    // the name is emptied. nameAt(i) gives the name of entry i (0 <= i < m_nCount).
    void RestoreEntry(int32_t& nIndex, std::string& strName, const std::function<const std::string&(int32_t)>& nameAt);
    // The cursor moved through the list (up and down, left and right by pages, wrapping) with
    // rows of nRowH pixels from y nY at x nX; the cursor sound on every direction. True when a
    // direction was pressed: the caller then redraws the list.
    bool MoveCursor(cInputRecord& in, int32_t nY, int32_t nRowH, int32_t nX);
    // The cursor cell (nCellX, 0) of surface 50, nSize square, at the cursor.
    void DrawCursor(int32_t nCellX, int32_t nSize);
    // Leaves for screen nNext after sound nSe.
    void Leave(int32_t nNext, int nSe);

    int32_t m_nScreen;
    int32_t m_nPage;

private:
    void RunState(int32_t nState) override;
};

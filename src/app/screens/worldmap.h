// The world map of story mode: the walker goes cell by cell over the map, the points offer
// stages, a stage that may not be passed asks whether to play it, cancel opens the map menu.
#pragma once
#include <cstdint>

#include "app/scenemgr.h"
#include "stage/menu_cursor.h"

class cMapPoint;
class cStageRef;
struct DDSURFACEDATA;

class cMapScene : public cMenuScreen {
public:
    cMapScene();
    ~cMapScene() override;

    void Enter() override;
    void FadeIn() override;
    void FadeOut() override;
    void Move();
    void EnterStage();

    // The first reference of a point that its tests offer (null for none or no point).
    static const cStageRef* SelectStageRef(const cMapPoint* p);
    static int32_t IsCleared(const cStageRef* r);
    // A reference may be walked over: its may-pass flag or its clear; 0 without one.
    static int32_t IsPassable(const cStageRef* r);
    // Index of a cell in the map's cell array, the coordinates clamped to the map.
    static int32_t CellIndex(int32_t x, int32_t y);

    void LoadStageInfo();
    void PrepareStage();
    void CreateRankSurface();
    void DrawRankSurface(DDSURFACEDATA* sd);
    void DrawFrame(int32_t bInfo);
    void DrawMap(DDSURFACEDATA* sd);
    void DrawWalker();
    // The walker's step of this frame from the direction word (after key repeat).
    void MoveCursor(uint16_t wDir);
    void SetView();
    // The point and reference at the cursor cell.
    void LookUp();

    int32_t m_nViewX = 0, m_nViewY = 0;  // cell in the top-left corner of the view
    cMapPoint* m_lpPoint = nullptr;
    const cStageRef* m_lpStageRef = nullptr;
    int32_t m_nFacing = 0;               // 0 down, 1 up, 2 left, 3 right
    CURSORSLOT m_SavedCursor;            // the cursor before the last move
    CURSORSLOT m_InfoCursor;             // the cursor of the last stage information
    int32_t m_nBestScore = 0;

private:
    void RunState(int32_t nState) override;
    // The ranking buttons 3 and 4 on this frame's trigger word.
    void RankingButtons(uint16_t wButton);
    // The question closes: the walker steps back unless the stage may be passed.
    void CloseQuestion();
    void RedrawRankSurface();
    // Surface 68 drawn for the current view, which is remembered.
    void RedrawMap();
    // The cursor cell into the save data's map cell.
    void StoreMapCell();
    // The cursor back on the save data's previous cell, the view and the map with it.
    void StepBack();
};

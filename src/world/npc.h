// Every character other than the hero, placed or summoned; each carries an item of its own,
// run for the hero when the character is defeated. A character runs only while its activity
// range holds, and may stay active once it has appeared.
#pragma once
#include "core/vec.h"
#include "world/chara.h"
#include "world/item.h"

class cNpc : public cChara {
public:
    cNpc() = default;
    cNpc(const cNpc&) = default;
    cNpc& operator=(const cNpc&) = default;

    int32_t m_bInRange = 0;     // the activity range held this frame
    int32_t m_bAppeared = 0;
    int32_t m_bSkipRangeX = 0, m_bSkipRangeY = 0;  // the activity range ignores that axis
    int32_t m_nNpcWork = 0;
    int32_t m_nNpcWork2 = 0;
    int32_t m_nBlinkCount = 0;  // own-item sign, 0..95
    cItem m_OwnItem;            // its definition's graphic number 0 when the character has none

    // pItem (or none) becomes the own item. A definition scale of 0 counts as 1.
    void InitFromDef(int32_t nId, const cCharaDef& def, const cItem* pItem, double dHomeX, double dHomeY,
                     int16_t sCopyNo);
    // A block character's boxes follow its collision box; the others scale their own.
    void ScaleHitBoxes(int32_t nScale) override;
    void UpdateHitBoxesX() override;
    void UpdateHitBoxesY() override;
    cItem* GetOwnItem() override { return &m_OwnItem; }
    int32_t OnMovedX() override;
    int32_t OnMovedY() override;
    // One step's move; the step's edge code, with a stop at the world edge reported as
    // MOVE_OFF_WORLD_X.
    int32_t MoveX() override;
    // MOVE_FELL_OFF_MAP for a walker that left the map at the bottom, MOVE_OFF_WORLD_Y for a flyer
    // stopped at the world's top or bottom, else the step's edge code.
    int32_t MoveY() override;
    // The character's flows for one frame; 1 when it vanished or its HP has fallen to 0.
    int32_t RunFlows(int32_t bDeathOnly) override;
    // One step of a jump command under the computer side's jump switches.
    void StartJump(cCmdRun& run) override;

    // Sprite on the cell (map cells without the margin), then the scale's anchor.
    void PlaceAtBlock(int32_t nCol, int32_t nRow);
    // The activity range of this frame; in range, it raises its activity group's flag.
    int32_t UpdateActive(cVec<int8_t>& vecGroupFlag);
    // 1 when the character counts as appeared (and so runs this frame).
    int32_t SetAppeared(const cVec<int8_t>& vecGroupFlag);
    int32_t IsBoxInRange(double dLeft, double dTop, double dRight, double dBottom) const;
    // The own item's blinking sign above the sprite: shown 32 frames of every 96.
    void DrawOwnItemSign(DDSURFACEDATA* dst);
};

// Every character other than the hero, placed or summoned; each carries an item of its own,
// run for the hero when the character is defeated.
#pragma once
#include "world/chara.h"
#include "world/item.h"

class cNpc : public cChara {
public:
    cNpc() = default;
    cNpc(const cNpc&) = default;
    cNpc& operator=(const cNpc&) = default;

    cItem m_OwnItem;  // its definition's graphic number 0 when the character has none

    cItem* GetOwnItem() override { return &m_OwnItem; }
    int32_t OnMovedX() override { return ClampX(2); }
    int32_t OnMovedY() override { return ClampY(2); }
    // One step's move; the step's edge code, with a stop at the world edge reported as 4.
    int32_t MoveX() override;
    // 7 for a walker that left the map at the bottom, 8 for a flyer stopped at the world's top
    // or bottom, else the step's edge code.
    int32_t MoveY() override;
};

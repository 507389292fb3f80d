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
};

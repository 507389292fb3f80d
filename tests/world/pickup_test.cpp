#include <gtest/gtest.h>

#include "world/actors_fixture.h"

namespace {

TEST_F(ActorsTest, PickupModes) {
    AddItem(1, 1, 0, {ItemCmd(3)});     // many times
    AddItem(2, 1, 0, {ItemCmd(3)}).m_bActive = 0;
    AddItem(3, 0, 100, {ItemCmd(6)});  // once, out of reach for now
    const DRECT away{300, 0, 331, 31}, onFirst{0, 0, 31, 31};
    std::vector<DRECT> path{onFirst, onFirst, away, onFirst};
    std::vector<size_t> applied;
    for (const DRECT& r : path) {
        hero().m_PickupBox.m_rc = r;
        EXPECT_EQ(world.PickUpItems(hero()), 0);
        applied.push_back(items.bodies.size());
    }
    EXPECT_EQ(applied, (std::vector<size_t>{1, 1, 1, 2}));
    // Standing on it still raises the item trigger each step; the inactive one never does.
    EXPECT_EQ(items.triggers.size(), 3u);
    hero().m_PickupBox.m_rc = {100, 0, 131, 31};
    items.onBody = [](int32_t, cChara&, cFlowCmd&) { return 4; };  // a failing command
    world.PickUpItems(hero());
    EXPECT_EQ(g_listItem.size(), 2u);  // the once-item is gone whatever happened
}

// An item made as a temporary one (a block link's, a character's own) is never picked up from the
// list: no trigger, no commands, and it stays.
TEST_F(ActorsTest, ATemporaryItemIsNotPickedUp) {
    for (int32_t bTemporary : {0, 1}) {
        cItemDef def;
        def.m_bPickMessage = 0;
        def.m_vecCmd = cVec<cFlowCmd>(std::vector<cFlowCmd>{ItemCmd(3)});
        cItem& it = g_listItem.emplace_back();
        it.InitFromDef(1, def, bTemporary);
        it.m_nGraphicNo = 1;
        it.m_bActive = 1;
        it.m_rcBox = {0, 0, 31, 31};
        items.bodies.clear();
        items.triggers.clear();
        EXPECT_EQ(world.PickUpItems(hero()), 0);
        EXPECT_EQ(items.bodies.size(), bTemporary ? 0u : 1u) << bTemporary;
        EXPECT_EQ(items.triggers.size(), bTemporary ? 0u : 1u) << bTemporary;
        EXPECT_EQ(g_listItem.size(), bTemporary ? 1u : 0u) << bTemporary;
        g_listItem.clear();
    }
}

TEST_F(ActorsTest, PickupStopsAtAStageClearAndSurvivesErasedItems) {
    AddItem(1, 0, 0, {ItemCmd(2)});
    AddItem(2, 0, 0, {ItemCmd(3)});
    EXPECT_EQ(world.PickUpItems(hero()), 1);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{CMD_STAGE_CLEAR}));
    EXPECT_EQ(g_listItem.size(), 1u);
    // A command that erases the next item and appends one: the walk goes on with what is left,
    // meeting the new item in list order.
    g_listItem.clear();
    items.bodies.clear();
    AddItem(1, 1, 0, {ItemCmd(3)});
    AddItem(2, 1, 0, {ItemCmd(4)});
    AddItem(3, 1, 0, {ItemCmd(6)});
    items.onBody = [](int32_t kind, cChara&, cFlowCmd&) {
        if (kind == 18) {
            g_listItem.erase(std::next(g_listItem.begin()));
            AddItem(4, 1, 0, {ItemCmd(8)});
        }
        return 0;
    };
    EXPECT_EQ(world.PickUpItems(hero()), 0);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{18, 21, 23}));
}

}  // namespace

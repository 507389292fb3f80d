/*
 * Sets up and tears down a stage world for the world tests. SetUp saves the global stage, system
 * and database data, points the global scene at the fixture's world, installs the fake flow, play
 * and media services and builds a one-cell map. TearDown reverses these steps and restores the
 * saved globals, so that settings changed by one test do not reach the next.
 */
#include "world/world_fixture.h"

#include "world/actors.h"

void WorldFixture::SetUp() {
    LogFixture::SetUp();
    m_SavedStage = g_Stage;
    m_SavedSystem = g_SystemData;
    m_SavedDatabase = g_Database;
    g_lpStageScene = &world;
    SetFlowServices(&flow);
    SetStagePlay(&play);
    SetMedia(&media);
    Build({"."});
}

void WorldFixture::TearDown() {
    world.m_vecWalk.clear();
    world.ClearObjects();
    g_lpStageScene = nullptr;
    SetFlowServices(nullptr);
    SetStagePlay(nullptr);
    SetMedia(nullptr);
    g_Stage = m_SavedStage;
    g_SystemData = m_SavedSystem;
    g_Database = m_SavedDatabase;
    LogFixture::TearDown();
}

void WorldFixture::Build(const std::vector<std::string>& rows, int32_t L, double dGravity) {
    g_Stage.m_nMapWidth = rows.empty() ? 0 : int32_t(rows[0].size());
    g_Stage.m_nMapHeight = int32_t(rows.size());
    g_Stage.m_nAreaExtraX = g_Stage.m_nMapWidth * 32;  // the world is the map and its margins
    g_Stage.m_nAreaExtraY = g_Stage.m_nMapHeight * 32;
    g_Stage.m_dGravity = dGravity;
    g_Stage.SetSpeedLevel(L);
    world.m_ScrollX = cScrollAxis();
    world.m_ScrollY = cScrollAxis();
    world.SetupMap();
    for (int32_t r = 0; r < int32_t(rows.size()); ++r)
        for (int32_t c = 0; c < int32_t(rows[size_t(r)].size()); ++c)
            if (rows[size_t(r)][size_t(c)] == '#') {
                // Each '#' becomes solid, with hit mode 1 and graphic 1, once SetupMap has run;
                // every map cell sits ten cells in from the world grid's corner.
                cMapCell* cell = world.CellAt(c + 10, r + 10);
                cell->m_Block.m_cHitMode = 1;
                cell->m_Block.m_sGraphicNo = 1;
            }
}

void WorldFixture::Place(cChara& c, double x, double y, int32_t w, int32_t h, int32_t faction, int32_t fm) {
    c.m_Def.m_cScale = 1;
    c.m_nFaction = faction;
    c.SetFlyMode(fm);
    c.m_nBoxW = c.m_nBoxW0 = w;
    c.m_nBoxH = c.m_nBoxH0 = h;
    c.m_rcBox.left = x;
    c.m_rcBox.top = y;
    // The position is set before OnMovedX and OnMovedY run, so they work from it, and SaveBox then
    // records the result.
    c.OnMovedX();
    c.OnMovedY();
    c.SaveBox();
}

cHero& WorldFixture::AddHero() {
    g_vecHero.clear();
    // Reserving one slot keeps the returned reference valid for as long as this stays the only
    // hero.
    g_vecHero.reserve(1);
    cHero& h = g_vecHero.emplace_back();
    h.m_nFaction = 0;
    h.m_bActive = 1;
    h.m_Def.m_nMaxHp = h.m_nHp = 10;
    return h;
}

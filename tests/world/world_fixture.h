// A world context for tests: a stage map drawn as text rows ('#' a solid block, '.' nothing),
// the recording fakes installed, and the stage and system data restored afterwards.
#pragma once
#include <string>
#include <vector>

#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "support/testutil.h"
#include "support/world_fakes.h"
#include "world/hero.h"
#include "world/stageworld.h"

class WorldFixture : public testutil::LogFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Sets up the stage, the axes and the map from rows of equal length, at speed level L.
    void Build(const std::vector<std::string>& rows, int32_t L = 1, double dGravity = 0.5);
    // Stage pixels of a map cell's left or top edge.
    static double CellPx(int32_t c) { return (c + 10) * 32.0; }
    // A character with a w by h box at (x, y), flying mode fm, cells derived; the box before
    // the move is the same.
    static void Place(cChara& c, double x, double y, int32_t w = 20, int32_t h = 30, int32_t faction = 1,
                      int32_t fm = 0);
    // A fresh hero as the only element of g_vecHero: player side, active, 10 HP.
    cHero& AddHero();

    cStageWorld world;
    testutil::RecordingFlow flow;
    testutil::RecordingStagePlay play;
    testutil::RecordingMedia media;

private:
    cStage m_SavedStage;
    cSystemData m_SavedSystem;
    cDatabase m_SavedDatabase;
};

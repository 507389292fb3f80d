// The state the menu screens' tests start from: a story game's globals fresh, in a temporary
// folder with the slot folder, save mode 1, the menu cursor reset; the sounds played are logged
// and the derived test's scene host is installed.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/media.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "stage/menu_cursor.h"
#include "stage/scene.h"
#include "support/sound_log.h"
#include "support/testutil.h"

namespace menufixture {

using testutil::cSoundLog;

class MenuScreenTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        testutil::LogFixture::SetUp();
        std::filesystem::create_directories("user_data/story");
        g_SystemData = cSystemData();
        g_SystemData.m_nSaveMode = 1;
        g_WorldMap = cWorldMap();
        g_SaveData = cSaveData();
        for (auto& s : g_vSaveSlot) s = cSaveSlotInfo();
        g_MenuCursor.Reset();
        SetMedia(&sounds);
        SetSceneHost(&Host());
    }
    void TearDown() override {
        SetSceneHost(nullptr);
        SetMedia(nullptr);
        g_MenuCursor.Reset();
        testutil::LogFixture::TearDown();
    }
    virtual cSceneHost& Host() = 0;
    cSoundLog sounds;
};

}  // namespace menufixture

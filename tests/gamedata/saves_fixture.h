// Shared by the tests of the world map, progress, slots, rankings and user settings: bytes of
// old files, a media fake that records drawing, and a fixture with a fresh game folder, the run
// log and fresh globals.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/log.h"
#include "core/record_json.h"
#include "core/media.h"
#include "gamedata/rankings.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "stagedata/dbrefs.h"
#include "stagedata/layout.h"
#include "stagedata/stage.h"
#include "support/testutil.h"

namespace savetest {

// Record bytes of old versions: the shared builder with a string and a run of ints.
struct cBytes : layout::cBytes {
    cBytes& Raw(const void* p, size_t n) {
        Put(p, n);
        return *this;
    }
    cBytes& I32(int32_t v) { return Raw(&v, 4); }
    cBytes& I32s(std::initializer_list<int32_t> vs) {
        for (int32_t v : vs) I32(v);
        return *this;
    }
    // A string of a record body: length + 1, then the text and its NUL (1 alone when empty).
    cBytes& Str(const std::string& s) {
        I32(int32_t(s.size()) + 1);
        return s.empty() ? *this : Raw(s.c_str(), s.size() + 1);
    }
};

// Records what the panels draw, one line per call.
class cRecordingMedia : public cMediaServices {
public:
    std::vector<std::string> calls;
    std::vector<std::string> texts;  // the texts alone
    void FontDrawText(int nFont, DDSURFACEDATA*, int x, int y, const std::string& text) override {
        calls.push_back(FormatS("text %d %d,%d %s", nFont, x, y, text.c_str()));
        texts.push_back(text);
    }
    void FontDrawWindow(int nFont, DDSURFACEDATA*, int x, int y, int w, int h) override {
        calls.push_back(FormatS("window %d %d,%d %dx%d", nFont, x, y, w, h));
    }
    void DDFillRectPal(DDSURFACEDATA*, int x, int y, int w, int h, unsigned nPal) override {
        calls.push_back(FormatS("fill %d,%d %dx%d %u", x, y, w, h, nPal));
    }
    int DDBltFast(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA*, int sx, int sy, int key) override {
        calls.push_back(FormatS("blt %d,%d %dx%d from %d,%d key %d", x, y, w, h, sx, sy, key));
        return 0;
    }
    void FontSetSymbol(int nFont, int32_t bOn) override { calls.push_back(FormatS("symbol %d %d", nFont, bOn)); }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

class SavesTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        testutil::LogFixture::SetUp();
        for (const char* d : {"user_data/story", "user_data/challenge", "user_data/free", "data"})
            std::filesystem::create_directories(d);
        g_SystemData = cSystemData();
        g_DatabaseSizes = cDatabaseSizes();
        g_Stage = cStage();
        g_WorldMap = cWorldMap();
        g_SaveData = cSaveData();
        g_RankFile = cRankFile();
        g_vSaveSlot.assign(SAVE_SLOTS, cSaveSlotInfo());
        g_AppState.m_nGameMode = 0;
        g_AppState.m_nCursorX = g_AppState.m_nCursorY = 0;
        g_bTestPlay = 0;
        g_bEnglish = 0;
        g_nDataVersion = DATA_VERSION;
        SetMedia(&media);
    }
    void TearDown() override {
        SetMedia(nullptr);
        testutil::LogFixture::TearDown();
    }
    cRecordingMedia media;
};

}  // namespace savetest

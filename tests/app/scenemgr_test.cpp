#include "app/scenemgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "core/log.h"
#include "world/stageworld.h"

namespace {

std::vector<std::string> g_Log;

// A stub screen: logs its life; Enter throws when asked.
class cStubScreen : public cMenuScreen {
public:
    cStubScreen(int n, bool bThrow) : cMenuScreen(3), m_n(n), m_bThrow(bThrow) { Log("new"); }
    ~cStubScreen() override { Log("delete"); }
    void Enter() override {
        Log("enter");
        if (m_bThrow) throw std::string("stub failed");
    }
    void RunState(int32_t nState) override { Log("state" + std::to_string(nState)); }

private:
    void Log(const std::string& what) { g_Log.push_back(std::to_string(m_n) + " " + what); }
    int m_n;
    bool m_bThrow;
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Log.clear();
        g_bAbort = 0;
        for (int n = 0; n < SCENE_COUNT; ++n) {
            mgr.m_Maker[n].make = [this, n]() -> cScene* { return new cStubScreen(n, n == nThrowing); };
            mgr.m_Maker[n].drop = nullptr;
        }
    }
    void TearDown() override {
        mgr.DestroyAll();
        g_bAbort = 0;
        g_lpStageScene = nullptr;
    }
    std::vector<std::string> Frame() {
        g_Log.clear();
        EXPECT_TRUE(mgr.Run());
        return g_Log;
    }
    cSceneManager mgr;
    int nThrowing = -1;
};

using Log = std::vector<std::string>;

TEST_F(SceneManagerTest, ScreensEnterOnceAndLiveUntilTheNextOneRuns) {
    mgr.m_nScene = 6;
    EXPECT_EQ(Frame(), (Log{"6 new", "6 enter", "6 state0"}));
    EXPECT_EQ(Frame(), (Log{"6 state0"}));
    EXPECT_NE(mgr.Screen(6), nullptr);
    EXPECT_EQ(mgr.m_pScreen[7], mgr.Screen(6));  // the stage slot is the last
    mgr.m_pScreen[7]->m_nState = 3;
    EXPECT_EQ(Frame(), (Log{"6 state3"}));
    // A change takes effect on the next frame: the old screen goes, the new one enters.
    mgr.m_nScene = 7;
    EXPECT_EQ(Frame(), (Log{"6 delete", "7 new", "7 enter", "7 state0"}));
    EXPECT_EQ(mgr.m_pScreen[6], mgr.Screen(7));
    EXPECT_EQ(mgr.m_nPresented.load(), 4);
}

TEST_F(SceneManagerTest, NumbersOutsideTheScreensRunNothing) {
    for (int32_t n : {8, -1, 100, -100}) {
        mgr.m_nScene = 0;
        Frame();
        mgr.m_nScene = n;
        EXPECT_EQ(Frame(), (Log{"0 delete"})) << n;
        EXPECT_EQ(Frame(), Log{}) << n;
        for (cScene* p : mgr.m_pScreen) EXPECT_EQ(p, nullptr);
    }
    // A screen that is not built runs nothing either.
    mgr.m_Maker[3].make = nullptr;
    mgr.m_nScene = 3;
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(SceneManagerTest, AThrowInEnterIsFatalAndStopsTheFrames) {
    nThrowing = 2;
    mgr.m_nScene = 2;
    EXPECT_EQ(Frame(), (Log{"2 new", "2 enter"}));
    EXPECT_EQ(g_bAbort.load(), 1);
    EXPECT_EQ(mgr.Screen(2)->m_nState, 0);  // Enter counts as done all the same
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(SceneManagerTest, TheStagePointerGoesWithTheStageScreen) {
    cStageWorld world;
    mgr.m_Maker[6].make = [&]() -> cScene* {
        g_lpStageScene = &world;
        return new cStubScreen(6, false);
    };
    mgr.m_nScene = 6;
    Frame();
    EXPECT_EQ(g_lpStageScene, &world);
    mgr.m_nScene = 0;
    Frame();
    EXPECT_EQ(g_lpStageScene, nullptr);
}

// Music requests of the menu screens reach the window as message 1030 with the screen's index.
class cBgmRecorder : public cRequestServer {
public:
    std::vector<std::string> log;
    void PlayBgm(int nIndex, int nNumber) override { log.push_back(std::to_string(nIndex) + ":" + std::to_string(nNumber)); }
};

TEST_F(SceneManagerTest, RequestBgmSkipsOnlyTheSameLoopingMusic) {
    cBgmRecorder rec;
    g_MainWnd.SetServer(&rec);
    g_MainWnd.Create();
    struct {
        int32_t nNumber;
        uint8_t bLoop;
        int32_t nIndex;
        bool bForce;
        bool bSent;
    } cases[] = {
        {5, 1, 0, false, true},   // new music
        {5, 1, 1, false, false},  // the same looping music goes on
        {5, 1, 2, true, true},    // unless forced
        {5, 0, 3, false, true},   // a non-looping last request never holds it
        {5, 1, 4, false, true},   //   (the last one did not loop)
        {0, 1, 5, false, true},   // number 0 is always sent (it stops the music)
        {0, 1, 0, false, true},
        {7, 1, 1, false, true},
        {7, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        rec.log.clear();
        const int32_t nLast = mgr.m_nLastBgm;
        mgr.RequestBgm(c.nNumber, c.bLoop, c.nIndex, c.bForce);
        EXPECT_EQ(rec.log, c.bSent ? std::vector<std::string>{std::to_string(c.nIndex) + ":0"} : std::vector<std::string>{})
            << c.nNumber << " " << int(c.bLoop) << " " << c.nIndex;
        EXPECT_EQ(mgr.m_nLastBgm, c.bSent ? c.nNumber : nLast) << c.nIndex;
    }
    g_MainWnd.Destroy();
    g_MainWnd.SetServer(nullptr);
}

}  // namespace

// Effects, pictures, screen colour, backgrounds, sound and music against the recording
// presenter.
#include <gtest/gtest.h>

#include "flow/cmd_fixture.h"
#include "gamedata/database.h"
#include "support/world_fakes.h"

namespace {

using flowtest::Params;

// Saves g_Database and restores it in TearDown. Effect 2 has 33 by 33 frames, pictures 1 and 3
// share a.bmp, picture 2 uses b.bmp, and the scroll is (100.5, 20).
class PresentCmdTest : public flowtest::CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        m_SavedDb = g_Database;
        g_Database.m_vEffect.assign(3, cEffectDef());
        cEffectDef& e = g_Database.m_vEffect[2];
        e.m_nFrameWidth = e.m_nFrameHeight = 33;
        e.m_vFrame = {cIntPair(0, 2), cIntPair(1, 3)};
        g_Database.m_vPicture.assign(4, cPictureDef());
        g_Database.m_vPicture[1].m_strFile = "bmp\\a.bmp";
        g_Database.m_vPicture[2].m_strFile = "bmp\\b.bmp";
        g_Database.m_vPicture[3].m_strFile = "bmp\\a.bmp";
        world.m_ScrollX.m_dPos = 100.5;
        world.m_ScrollY.m_dPos = 20;
    }
    void TearDown() override {
        g_Database = m_SavedDb;
        CmdFixture::TearDown();
    }
    // The effect command carries 10 parameters and the picture command 16. Parameters not listed
    // are 0.
    void Effect(std::initializer_list<std::pair<int, int32_t>> params) {
        CmdRunEffect(chara, Params(CMD_RUN_EFFECT, params, 10));
    }
    void Picture(std::initializer_list<std::pair<int, int32_t>> params) {
        CmdShowPicture(chara, Params(CMD_SHOW_PICTURE, params, 16));
    }
    std::vector<int32_t> PictureNumbers() const {
        std::vector<int32_t> v;
        for (const auto& p : presenter.pictures) v.push_back(p.init.nPicture);
        return v;
    }
    cDatabase m_SavedDb;
};

TEST_F(PresentCmdTest, EffectSizeRoundsAwayFromZeroAndWaitsItsFrames) {
    // At 50 percent, 33 * 0.5 = 16.5 rounds away from zero to 17. Centring on the screen at scroll
    // (100.5, 20) gives x = 100.5 + 320 - 8 = 412.5 and y = 20 + 240 - 8 = 252.
    Effect({{0, 2}, {7, 50}, {8, 1}});
    EXPECT_EQ(presenter.log, (Log{"effect 2 x=412.5 y=252 w=17 h=17 wait=1", "modal kind=2 frames=30"}));
    presenter.log.clear();
    Effect({{0, 2}, {7, -40}, {6, 1}});  // no size at all is 1 percent
    // A size of 5000 percent is capped at ten times: 330, centred at 100.5 + 320 - 165 = 255.5.
    // The zero-size effect above is centred without a shift, at 420.5. An empty command logs
    // "effects clear".
    Effect({{0, 2}, {7, 5000}});          // at most ten times
    Effect({});
    EXPECT_EQ(presenter.log, (Log{"effect 2 x=420.5 y=260 w=0 h=0 wait=0 layer=1",
                                  "effect 2 x=255.5 y=95 w=330 h=330 wait=0", "effects clear"}));
    presenter.log.clear();
    // With a quit requested, neither the effect nor the picture command logs anything.
    world.m_bQuitRequest = 1;
    Effect({{0, 2}, {8, 1}});
    Picture({{0, 1}, {10, 1}});
    EXPECT_TRUE(presenter.log.empty());
}

TEST_F(PresentCmdTest, EffectPositionsByModeAndUnit) {
    chara.m_Sprite.left = 40, chara.m_Sprite.top = 60, chara.m_Sprite.m_nW = 32, chara.m_Sprite.m_nH = 20;
    Hero().m_Sprite.left = 200, Hero().m_Sprite.top = 100, Hero().m_Sprite.m_nW = 16, Hero().m_Sprite.m_nH = 16;
    struct Case {
        int32_t mode, unit;
        double x, y;
    };
    // 17 x 17 at (2, 3) cells or pixels, moved by (5, -1); scroll (100.5, 20), margins of 10 cells.
    for (const Case& c : std::vector<Case>{{0, 0, 100.5 + 320 - 8 + 5, 20 + 240 - 8 - 1},
                                           {1, 0, 40 + 16 + 100.5 - 8 + 5, 60 + 10 + 20 - 8 - 1},
                                           {2, 1, 200 + 8 + 100.5 - 8 + 5, 100 + 8 + 20 - 8 - 1},
                                           {3, 0, 64 + 100.5 + 5, 96 + 20 - 1},
                                           {3, 1, 2 + 100.5 + 5, 3 + 20 - 1},
                                           {4, 0, 64 + 100.5 + 16 - 8 + 5, 96 + 20 + 16 - 8 - 1},
                                           {4, 1, 2 + 100.5 - 8 + 5, 3 + 20 - 8 - 1},
                                           {5, 0, 32 * 12 + 5, 32 * 13 - 1},
                                           {5, 1, 320 + 2 + 5, 320 + 3 - 1},
                                           {6, 0, 32 * 12 + 16 - 8 + 5, 32 * 13 + 16 - 8 - 1},
                                           {6, 1, 320 + 2 - 8 + 5, 320 + 3 - 8 - 1},
                                           {9, 0, 100.5 + 320 - 8 + 5, 20 + 240 - 8 - 1},
                                           {5, 7, 100.5 + 320 - 8 + 5, 20 + 240 - 8 - 1}}) {
        double x = 0, y = 0;
        // Mode 0 centres on the screen, mode 1 on chara and mode 2 on the hero. Modes 3 and 4 take
        // the (2, 3) position in cells of 32 or in pixels, and mode 4 centres the 17-pixel size on
        // it. Modes 5 and 6 add no scroll. Mode 9 and unit 7 fall back to the mode 0 result.
        CalcEffectPos(x, y, 17, 17, chara, c.mode, c.unit, 2, 3, 5, -1);
        EXPECT_DOUBLE_EQ(x, c.x) << c.mode << " " << c.unit;
        EXPECT_DOUBLE_EQ(y, c.y) << c.mode << " " << c.unit;
    }
}

TEST_F(PresentCmdTest, APictureByIdReusesItsFileOrIsReplacedInPlace) {
    // Parameter 12 turns the ID on and parameter 13 is the ID. The list becomes picture 2, picture
    // 1 with ID 5, then picture 2 again. Showing picture 1 with ID 5 once more reuses its entry.
    // Picture 3 with ID 5 shares a.bmp, so it takes that entry in place and keeps its surface
    // handle.
    Picture({{0, 2}});
    Picture({{0, 1}, {12, 1}, {13, 5}});
    const int32_t hSurface = presenter.pictures[1].hSurface;
    Picture({{0, 2}});
    Picture({{0, 1}, {12, 1}, {13, 5}});
    Picture({{0, 3}, {12, 1}, {13, 5}});  // the same file under another number
    EXPECT_EQ(presenter.pictures.size(), 3u);
    EXPECT_EQ(presenter.surfaces.size(), 3u);
    EXPECT_EQ(PictureNumbers(), (std::vector<int32_t>{2, 3, 2}));
    EXPECT_EQ(presenter.pictures[1].hSurface, hSurface);
    // Picture 2 uses another file, so the ID 5 entry becomes picture 2 on a surface loaded from
    // b.bmp. The surface count stays at 3.
    Picture({{0, 2}, {12, 1}, {13, 5}});  // another file
    EXPECT_EQ(PictureNumbers(), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(presenter.surfaces.size(), 3u);
    for (const auto& s : presenter.surfaces) EXPECT_EQ(s.file, "bmp\\b.bmp");

    presenter.log.clear();
    Picture({{12, 1}, {13, 6}});  // picture 0 with an unknown ID
    EXPECT_TRUE(presenter.log.empty());
    // Picture 0 with a known ID removes that picture alone. Picture 0 without an ID removes every
    // picture and surface.
    Picture({{12, 1}, {13, 5}});
    EXPECT_EQ(PictureNumbers(), (std::vector<int32_t>{2, 2}));
    Picture({});
    EXPECT_TRUE(presenter.pictures.empty());
    EXPECT_TRUE(presenter.surfaces.empty());
}

TEST_F(PresentCmdTest, AWaitingPictureIsRemovedByItsHandleAfterThePhase) {
    Picture({{0, 1}});
    // Parameter 10 makes the command wait, and parameters 8 and 9 give the display mode and its
    // time. Here the wait is 18 frames, after which the picture is erased by its handle, 4. The
    // third command's picture, shown until the stage ends, stays.
    Picture({{0, 2}, {10, 1}, {8, 2}, {9, 3}});
    Picture({{0, 2}, {10, 1}, {8, 1}});  // until the stage ends: no phase
    EXPECT_EQ(presenter.log[3], "picture show h=4 no=2 surface=3 wait=1");
    EXPECT_EQ(presenter.log[4], "modal kind=3 frames=18");
    EXPECT_EQ(presenter.log[5], "picture erase h=4");
    EXPECT_EQ(presenter.log.size(), 8u);
    EXPECT_EQ(PictureNumbers(), (std::vector<int32_t>{1, 2}));
}

TEST_F(PresentCmdTest, AFailedPictureLoadShowsNothingAndTakesTheFatalPath) {
    Picture({{0, 1}, {12, 1}, {13, 5}});
    // The replacement of the ID 5 picture fails to load b.bmp. Both lists end up empty, one
    // message box naming the file is shown, and g_bAbort is set.
    presenter.failFiles = {"bmp\\b.bmp"};
    Picture({{0, 2}, {12, 1}, {13, 5}});
    EXPECT_TRUE(presenter.pictures.empty());
    EXPECT_TRUE(presenter.surfaces.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "bmp\\b.bmp 読み込み失敗！");
    EXPECT_EQ(g_bAbort, 1);
}

TEST_F(PresentCmdTest, BackgroundLayersCountFromOne) {
    // Layers are numbered from 1, so Bg(0, ...) and Bg(3, ...) touch neither entry. Layer 1 starts
    // shown, action 2 toggles layer 2 twice, and action 1 hides layer 1. After Bg(2, 0) and Bg(2,
    // 5), layer 2 is shown.
    g_Stage.m_vecBackground.assign(2, cBackground());
    g_Stage.m_vecBackground[1].m_bShow = 0;
    auto Bg = [this](int32_t n, int32_t action) {
        CmdChangeBackground(chara, Params(CMD_CHANGE_BACKGROUND, {{0, n}, {1, action}}, 2));
    };
    Bg(0, 1);
    Bg(3, 1);
    Bg(2, 2);
    EXPECT_EQ(g_Stage.m_vecBackground[0].m_bShow, 1);
    EXPECT_EQ(g_Stage.m_vecBackground[1].m_bShow, 1);
    Bg(2, 2);
    EXPECT_EQ(g_Stage.m_vecBackground[1].m_bShow, 0);
    Bg(1, 1);
    Bg(2, 0);
    Bg(2, 5);
    EXPECT_EQ(g_Stage.m_vecBackground[0].m_bShow, 0);
    EXPECT_EQ(g_Stage.m_vecBackground[1].m_bShow, 1);
}

TEST_F(PresentCmdTest, SoundMusicAndTheScreenRequests) {
    auto Se = [this](int32_t n, int32_t bVisibleOnly, int32_t bOnScreen) {
        cFlowCmd c = Params(CMD_PLAY_SE, {{0, n}}, 1);
        c.m_bSoundOnScreen = uint8_t(bVisibleOnly);
        chara.m_bOnScreen = bOnScreen;
        CmdPlaySe(c, chara);
    };
    // Sound 0, and sound 5 when it is restricted to the screen while off it, log nothing. Sound 5
    // on screen logs a line. 65541 cut to 16 bits is 5, so it logs the same line.
    Se(0, 0, 1);
    Se(5, 1, 0);
    Se(5, 1, 1);
    Se(65541, 0, 0);  // cut to 16 bits
    CmdPlayBgm(Params(CMD_PLAY_BGM, {{0, 3}, {1, 1}}, 2));
    // Empty BGM parameters give "bgm 0 loop=0".
    CmdPlayBgm(Params(CMD_PLAY_BGM, {}, 2));
    CmdRunScreenEffect(chara, Params(CMD_RUN_SCREEN_EFFECT, {{0, 4}, {1, 1}, {2, 2}}, 3));
    CmdChangeScreenColor(chara, Params(CMD_SCREEN_COLOR, {{0, 1}, {2, 9}}, 3));
    EXPECT_EQ(presenter.log, (Log{"se 22", "se 22", "bgm 3 loop=1", "bgm 0 loop=0", "screen effect 4 mode=1 repeat=2",
                                  "screen color 1 0 9"}));

    testutil::RecordingStagePlay stage;
    // The stage-play recorder is installed only around this call. The effect 65539 arrives cut to
    // 16 bits as 3.
    SetStagePlay(&stage);
    CmdRunCharaEffect(chara, Params(CMD_RUN_CHARA_EFFECT, {{0, 65539}, {1, 2}, {2, 1}}, 3));
    SetStagePlay(nullptr);
    ASSERT_EQ(stage.charaEffects.size(), 1u);
    EXPECT_EQ(stage.charaEffects[0].effect, 3);
    EXPECT_EQ(stage.charaEffects[0].setting, 2);
}

}  // namespace

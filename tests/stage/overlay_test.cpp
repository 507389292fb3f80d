// Pictures, animation effects and condition ranges over the stage, drawn through recorded calls:
// sizes, places by position mode, frames while play is frozen, hit sparks at box overlaps, effect
// 0's loop, and the range pass's colour phase and skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/format.h"
#include "flow/presenter.h"
#include "gamedata/database.h"
#include "gamedata/db_effect.h"
#include "gamedata/systemdata.h"
#include "media/graphics/graphics.h"
#include "stage/cond_ranges.h"
#include "stage/stagescene.h"
#include "stagedata/flow.h"
#include "world/chara.h"
#include "world/cond_range.h"
#include "support/world_fakes.h"
#include "world/actors.h"
#include "world/geom.h"
#include "world/services.h"

namespace {

using testutil::RecordingMedia;

class StageOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        SetMedia(&media);
        g_lpStageScene = &scene;
        scene.m_ScrollX.m_dPos = 320;
        scene.m_ScrollY.m_dPos = 320;
    }
    void TearDown() override {
        g_lpStageScene = nullptr;
        SetMedia(nullptr);
        g_SystemData = cSystemData();
        g_Database.m_vEffect.clear();
        g_vEffectFrame.clear();
        g_vecEffectSD.clear();
    }
    // The blits of one call of f.
    template <class F>
    std::vector<RecordingMedia::Blit> Blits(F f) {
        media.blits.clear();
        f();
        return media.blits;
    }
    RecordingMedia media;
    cStageScene scene;
};

// A picture of a 64 by 48 surface.
cPictureInit Init(int32_t nMode, int32_t nScale = 100) {
    cPictureInit init;
    init.nPosMode = nMode;
    init.nW = 64, init.nH = 48;
    init.nScale = nScale;
    return init;
}

DDSURFACEDATA* const kSurface = RecordingMedia::Token(7);

TEST_F(StageOverlay, PictureSizeRoundsAndStretches) {
    media.sheetW = 64, media.sheetH = 48;
    struct Case {
        int32_t nScale, w, h;
        bool stretched;
    };
    for (const Case& c : {Case{150, 96, 72, true}, Case{100, 64, 48, false}, Case{33, 21, 16, true}}) {
        cPicture p(Init(0, c.nScale));
        const auto blits = Blits([&] { EXPECT_EQ(p.Draw(nullptr, kSurface, 0), 0); });
        ASSERT_EQ(blits.size(), 1u) << c.nScale;
        EXPECT_EQ(blits[0].w, c.w) << c.nScale;
        EXPECT_EQ(blits[0].h, c.h) << c.nScale;
        EXPECT_EQ(blits[0].stretched, c.stretched) << c.nScale;
        if (c.stretched) {
            EXPECT_EQ((std::pair{blits[0].sw, blits[0].sh}), (std::pair{64, 48}));
        }
    }
}

TEST_F(StageOverlay, PicturePlacesByModeAndScrolls) {
    cPicture centre(Init(0));
    auto b = Blits([&] { centre.Draw(nullptr, kSurface, 0); });
    EXPECT_EQ((std::pair{b[0].x, b[0].y}), (std::pair{288, 216}));

    // Mode 3 in cells: (2, 1) is (64, 32) on the screen; it then stays at its stage point
    // unless it is screen-fixed.
    cPictureInit init = Init(3);
    init.nX = 2, init.nY = 1;
    cPicture loose(init);
    init.bScreenFixed = 1;
    cPicture fixed(init);
    for (cPicture* p : {&loose, &fixed}) {
        b = Blits([&] { p->Draw(nullptr, kSurface, 0); });
        EXPECT_EQ((std::pair{b[0].x, b[0].y}), (std::pair{64, 32}));
    }
    scene.m_ScrollX.m_dPos += 10;
    scene.m_ScrollY.m_dPos += 4;
    b = Blits([&] { loose.Draw(nullptr, kSurface, 0); });
    EXPECT_EQ((std::pair{b[0].x, b[0].y}), (std::pair{54, 28}));
    b = Blits([&] { fixed.Draw(nullptr, kSurface, 0); });
    EXPECT_EQ((std::pair{b[0].x, b[0].y}), (std::pair{64, 32}));

    // Mode 6 in pixels: the centre at stage point (100, 50) of the map, which starts 10 cells in.
    init = Init(6);
    init.nUnit = 1, init.nX = 100, init.nY = 50;
    cPicture stage(init);
    b = Blits([&] { stage.Draw(nullptr, kSurface, 0); });
    EXPECT_EQ((std::pair{b[0].x, b[0].y}), (std::pair{320 + 100 - 32 - 330, 320 + 50 - 24 - 324}));
}

TEST_F(StageOverlay, TimedPictureAndFrozenFrames) {
    for (int32_t bWait : {0, 1}) {
        cPictureInit init = Init(0);
        init.nUntil = 2, init.nFrames = 30, init.bWait = bWait;
        cPicture p(init);
        int drawn = 0;
        for (int i = 0; i < 10; ++i) drawn += p.Draw(nullptr, kSurface, 0) == 0;
        // Frozen frames age only a picture shown with wait.
        for (int i = 0; i < 5; ++i) drawn += p.Draw(nullptr, kSurface, 1) == 0;
        while (drawn < 100 && p.Draw(nullptr, kSurface, 0) == 0) ++drawn;
        EXPECT_EQ(drawn, bWait ? 30 : 35) << bWait;
    }
}

TEST_F(StageOverlay, PictureAtOwnerFollowsOnlyWithTheSwitch) {
    g_vecHero.reserve(1);
    cHero& owner = g_vecHero.emplace_back();
    owner.m_nId = 9;
    owner.m_rcBox = {400, 400, 420, 430};
    owner.m_nBoxW = 20, owner.m_nBoxH = 30;
    cPictureInit init = Init(1);
    init.nOwnerId = 9;
    // The owner's centre (410, 415) less half the picture, less the scroll (320, 320).
    for (int32_t bFollow : {0, 1}) {
        g_SystemData.m_bLegacy833 = bFollow;
        owner.m_rcBox = {400, 400, 420, 430};
        cPicture p(init);
        if (!bFollow) p.GetPos(p.m_nPosX, p.m_nPosY);
        auto b = Blits([&] { p.Draw(nullptr, kSurface, 0); });
        EXPECT_EQ((std::pair{b[0].x, b[0].y}), (std::pair{410 - 32 - 320, 415 - 24 - 320}));
        owner.m_rcBox = {500, 400, 520, 430};
        b = Blits([&] { p.Draw(nullptr, kSurface, 0); });
        EXPECT_EQ(b[0].x, (bFollow ? 510 : 410) - 32 - 320) << bFollow;
        // Gone: the last centre stays.
        owner.m_nId = 0;
        b = Blits([&] { p.Draw(nullptr, kSurface, 0); });
        EXPECT_EQ(b[0].x, (bFollow ? 510 : 410) - 32 - 320) << bFollow;
        owner.m_nId = 9;
    }
    g_vecHero.clear();
}

// Effect 1 of 32 by 32 pixels with two frames of a tenth of a second; effect 0 with two frames.
class StageEffects : public StageOverlay {
protected:
    void SetUp() override {
        StageOverlay::SetUp();
        g_Database.m_vEffect.assign(2, cEffectDef());
        for (cEffectDef& d : g_Database.m_vEffect) d.m_vFrame = {cIntPair{0, 1}, cIntPair{1, 1}};
        BuildEffectFrameTable(g_vEffectFrame);
        g_vecEffectSD.clear();
        g_vecEffectSD.resize(2);
    }
    void TearDown() override {
        InstallStageServices(nullptr);
        StageOverlay::TearDown();
    }
    // The jitter range of n hit effects of boxes that do not meet.
    std::pair<double, double> JitterRange(int32_t nScale, int n) {
        const DRECT a{0, 0, 10, 10}, b{100, 100, 120, 120};
        double lo = 1e9, hi = -1e9;
        InstallStageServices(&scene);
        for (int i = 0; i < n; ++i) {
            StagePlay().AddHitEffect(1, a, b, nScale);
            const cEffect& e = scene.m_listEffect.back();
            lo = std::min(lo, e.m_dX + (e.m_nWidth >> 1));
            hi = std::max(hi, e.m_dX + (e.m_nWidth >> 1));
        }
        return {lo, hi};
    }
};

TEST_F(StageEffects, HitEffectAtDisjointBoxesAndScale) {
    SeedRand(1);
    // Disjoint boxes count as an overlap at the origin: the effect is centred there.
    EXPECT_EQ(JitterRange(2, 300), (std::pair{-4.0, 4.0}));
    EXPECT_EQ(scene.m_listEffect.back().m_nWidth, 32);
    EXPECT_EQ(scene.m_listEffect.back().m_bStretch, 0);
    EXPECT_EQ(scene.m_listEffect.back().m_nLayer, 1);

    g_Database.m_vEffect[1].m_nScaleFlag = 1;
    EXPECT_EQ(JitterRange(2, 300), (std::pair{-8.0, 8.0}));
    const cEffect& e = scene.m_listEffect.back();
    EXPECT_EQ((std::pair{e.m_nWidth, e.m_nHeight}), (std::pair{64, 64}));
    EXPECT_EQ(e.m_bStretch, 1);
    // Stretched from the second picture, one definition-sized frame at a time.
    const auto b = Blits([&] { scene.m_listEffect.back().Draw(nullptr, 0); });
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].src, &g_vecEffectSD[1]);
    EXPECT_TRUE(b[0].stretched);
    EXPECT_EQ((std::pair{b[0].sw, b[0].sh}), (std::pair{32, 32}));
}

TEST_F(StageEffects, EffectZeroLoopsUnseenOthersEnd) {
    cEffect loop(0, 0, 0, 32, 32, 0, 0);
    const auto b = Blits([&] {
        for (int i = 0; i < 200; ++i) ASSERT_EQ(loop.Draw(nullptr, 0), 0);
    });
    EXPECT_TRUE(b.empty());

    cEffect once(1, 330, 340, 32, 16, 0, 0);
    EXPECT_EQ(once.m_bStretch, 0);  // the definition's width: plain, whatever the height
    int drawn = 0;
    std::vector<int> sx;
    const auto plain = Blits([&] {
        for (int i = 0; i < 5; ++i) once.Draw(nullptr, 1);  // frozen: nothing moves on
        while (drawn < 100 && once.Draw(nullptr, 0) == 0) ++drawn;
    });
    EXPECT_GT(drawn, 6);
    EXPECT_LT(drawn, 13);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0].src, &g_vecEffectSD[0]);
    EXPECT_EQ((std::pair{plain[0].x, plain[0].y}), (std::pair{10, 20}));
    EXPECT_EQ(plain.front().sx, 0);
    EXPECT_EQ(plain.back().sx, 32);
    EXPECT_EQ(plain.size(), size_t(5 + drawn));

    // A modal effect moves on in frozen frames too.
    cEffect modal(1, 0, 0, 32, 32, 0, 1);
    int frozen = 0;
    while (frozen < 100 && modal.Draw(nullptr, 1) == 0) ++frozen;
    EXPECT_EQ(frozen, drawn);

    // The effect list drops an ended effect.
    scene.m_listEffect.emplace_back(1, 0, 0, 32, 32, 0, 0);
    for (int i = 0; i < 100 && !scene.m_listEffect.empty(); ++i) scene.DrawEffects(0, 0);
    EXPECT_TRUE(scene.m_listEffect.empty());
}

// Circles and lines of the range pass, as "c COLOUR" and "l COLOUR".
class RangeLog : public RecordingMedia {
public:
    std::vector<std::string> lines;
    void DDFillRectPal(DDSURFACEDATA*, int, int, int, int, unsigned c) override { lines.push_back("l " + std::to_string(c)); }
    void DDCirclePal(DDSURFACEDATA*, int, int, int, unsigned c) override { lines.push_back("c " + std::to_string(c)); }
};

TEST_F(StageOverlay, RangePassPhaseAndSkips) {
    RangeLog log;
    SetMedia(&log);
    cCond circle;
    circle.m_cKind = COND_DISTANCE, circle.m_cLeftKind = 1, circle.m_nValue = 2, circle.m_cMeasure = 6;
    cCond lines = circle;
    lines.m_cMeasure = 0;
    cCond other = circle;
    other.m_cKind = COND_STAGE_VAR;
    cFlow flow;
    flow.m_vecCond = {other, lines};
    cChara c;
    c.m_bActive = 1;
    c.m_rcBox = {330, 330, 350, 360};
    c.m_Def.m_vecCond = cVec<cCond>{circle, other};
    c.m_Def.m_vecFlow = cVec<cFlow>{flow};
    scene.m_vecCharaGroup[3].push_back(&c);
    auto pass = [&] {
        log.lines.clear();
        DrawCondRanges(scene, nullptr);
        return log.lines;
    };

    // Colour 0 runs through its four entries, eight frames each, and starts again.
    g_nRangeColorPhase = 0;
    for (int i = 1; i <= 33; ++i) {
        const std::string n = std::to_string(208 + i % 32 / 8);
        ASSERT_EQ(pass(), (std::vector<std::string>{"c " + n, "l " + n, "l " + n})) << i;
    }
    // Activity conditions that hold for good show nothing once latched; the flows' still show.
    c.m_Def.m_bCondOnce = 1, c.m_cObjFlag = 1;
    EXPECT_EQ(pass().size(), 2u);
    c.m_bDying = 1;
    EXPECT_TRUE(pass().empty());
    c.m_bDying = 0;
    c.m_rcBox = {0, 0, 10, 10};  // off the screen
    EXPECT_TRUE(pass().empty());
    scene.m_vecCharaGroup[3].clear();
}

}  // namespace

// Message windows: the # escapes and the choices they collect, the eleven position modes, the
// clamp, timing, the pop-up and the choice cursor, the windows by handle, and the text surface
// on a renderer.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/media.h"
#include "gamedata/database.h"
#include "gamedata/savedata.h"
#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "flow/presenter.h"
#include "stage/messagewnd.h"
#include "stage/stagescene.h"
#include "support/testutil.h"
#include "support/world_fakes.h"
#include "world/actors.h"
#include "world/hero.h"
#include "world/npc.h"
#include "world/services.h"

namespace {

// Records the blits and window boxes drawn onto the back buffer.
class RecMedia : public cMediaServices {
public:
    // Holds one recorded blit: destination rectangle and source origin. The defaulted == lets a
    // whole blit be compared in one EXPECT_EQ.
    struct Blt {
        int x, y, w, h, sx, sy;
        bool operator==(const Blt&) const = default;
    };
    std::vector<Blt> blts;
    std::vector<std::array<int, 4>> boxes;
    // Records the destination, size and source origin of every blit. The surfaces and the final
    // argument are ignored.
    int DDBltFast(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA*, int sx, int sy, int) override {
        blts.push_back({x, y, w, h, sx, sy});
        return 0;
    }
    // Records each window box drawn, as x, y, w, h.
    void FontDrawWindow(int, DDSURFACEDATA*, int x, int y, int w, int h) override { boxes.push_back({x, y, w, h}); }
};

// Shared by AddChara and by windows that follow that character.
constexpr int32_t CHARA_ID = 5;

class MessageWndTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        // The tests write the global save data, so a copy is kept here and restored in TearDown.
        m_Save = g_SaveData;
        // The escape tests read C1 = 7, C5 = 42, C6 = -5 and stage value 999 = 13.
        g_SaveData.m_vCommonVal.assign(1001, 0);
        g_SaveData.m_vCommonVal[1] = 7;
        g_SaveData.m_vCommonVal[5] = 42;
        g_SaveData.m_vCommonVal[6] = -5;
        scene = std::make_unique<cStageScene>();
        scene->m_vecStageVal[999] = 13;
        // The free functions under test reach the scene through this global, and all drawing goes
        // to the recorder.
        g_lpStageScene = scene.get();
        SetMedia(&media);
    }
    void TearDown() override {
        SetMedia(nullptr);
        scene.reset();
        g_lpStageScene = nullptr;
        // Characters added by AddChara are removed, so none carry over into the next test.
        g_listChara.clear();
        g_SaveData = m_Save;
        LogFixture::TearDown();
    }
    // A character with four variables (V1 = 9), box at (500.5, 400.25), sprite 32 x 48 offset (4, 8).
    cNpc& AddChara() {
        cNpc& c = g_listChara.emplace_back();
        c.m_nId = CHARA_ID;
        c.m_vecVar.assign(4, 0);
        c.m_vecVar[1] = 9;
        c.m_rcBox.left = 500.5, c.m_rcBox.top = 400.25;
        c.m_Sprite.m_nW = 32, c.m_Sprite.m_nH = 48, c.m_Sprite.m_nOfsX = 4, c.m_Sprite.m_nOfsY = 8;
        return c;
    }
    // Expands a copy of s in place and returns it. By default expansion is on, choices are off,
    // there is no choice vector and no refresh.
    static std::string Expand(std::string s, int32_t bExpand = 1, int32_t bChoices = 0, cVec<MSGCHOICE>* p = nullptr,
                              int32_t bRefresh = 0) {
        cMessageWnd::ExpandText(s, bExpand, bChoices, p, bRefresh);
        return s;
    }
    cSaveData m_Save;
    std::unique_ptr<cStageScene> scene;
    RecMedia media;
};

// Reading the table: '.' ends an escape and is consumed. _n pads to width n with spaces, Z pads
// with zeros, and P adds a plus sign. The sign goes before the padding ("-005", "-  5"), and a
// width of 29 comes out nine wide. In "##C1" only the second # starts an escape. Lower-case
// letters work. Unknown letters, #C with no number, #S0, #S1000 and #C1001 stay as text, and #F
// with no result set reads "?".
TEST_F(MessageWndTest, VariableEscapes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"#C5.", "42"},        {"#C5_4", "  42"},    {"#C5_4Z", "0042"},   {"#C5_P", "+42"},
        {"##C1", "#7"},        {"#S0", "#S0"},       {"#S999", "13"},      {"#S1000", "#S1000"},
        {"#C6_3Z", "-005"},    {"#C6_3", "-  5"},    {"#C5x", "42x"},      {"#C5_29", "       42"},
        {"a#C", "a#C"},        {"#C1001", "#C1001"}, {"#Q1", "#Q1"},       {"#F1", "?"},
        {"#c5_z4.!", "0042!"}, {"#R1", "#R1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;
    // With expansion off the text is returned unchanged.
    EXPECT_EQ(Expand("#C5.", 0), "#C5.");
}

TEST_F(MessageWndTest, CharacterVariablesReadAsRefreshWhenNoLiveCharacterRuns) {
    cNpc& c = AddChara();
    scene->m_lpCurChara = &c;
    // V1 reads the current character's variable 1 (9). V4 is past its four variables and stays
    // text.
    EXPECT_EQ(Expand("#V1 #V4"), "9 #V4");
    EXPECT_EQ(Expand("#V1", 1, 0, nullptr, 1), "?");
    scene->m_lpCurChara = nullptr;
    EXPECT_EQ(Expand("#V1"), "?");
    // A character that is gone is never read through its old pointer.
    cNpc gone;
    scene->m_lpCurChara = &gone;
    EXPECT_EQ(Expand("#V1"), "?");
    // #F is 1-based into the result values: #F2 reads result[1] (4), and #F3 stays text.
    int32_t result[2] = {3, 4};
    scene->m_lpCurResult = result;
    EXPECT_EQ(Expand("#F2 #F3"), "4 #F3");
    EXPECT_EQ(Expand("#F2", 1, 0, nullptr, 1), "?");
}

TEST_F(MessageWndTest, ARefreshShowsCharacterVariablesAsUnknown) {
    cNpc& c = AddChara();
    scene->m_lpCurChara = &c;
    cMessageWndInit init = {};
    init.nKind = 1;
    init.strText = "#V1 #C5";
    init.nUntil = 1;
    init.bExpand = 1, init.bRefresh = 1, init.nRefreshInterval = 6;
    cMessageWnd w;
    w.Init(init, nullptr);
    // Init expands the text at once, without refresh.
    EXPECT_EQ(w.m_strText, "9 42");
    g_SaveData.m_vCommonVal[5] = 43;
    scene->m_nFrameCount = 5;
    w.Update(0);
    // At frame 5 the text is not expanded again, so the changed C5 does not show yet.
    EXPECT_EQ(w.m_strText, "9 42");
    scene->m_nFrameCount = 6;
    w.Update(0);
    // At frame 6, the refresh interval, the source is expanded in refresh mode. V1 turns to "?"
    // and C5 shows 43.
    EXPECT_EQ(w.m_strText, "? 43");
}

TEST_F(MessageWndTest, ChoiceEscapesCollectTheirPlaceKindAndIndex) {
    cNpc& c = AddChara();
    scene->m_lpCurChara = &c;
    cVec<MSGCHOICE> v;
    v.push_back(MSGCHOICE{});  // emptied first
    // "あ" is one double-byte character: one pen step.
    EXPECT_EQ(Expand("あ#R1_D\n#R2000000_C0 #R3_c2000#R4_S#R5_V9#R6_F7#R7_DC", 0, 1, &v), "あ \n       ");
    const std::vector<MSGCHOICE> want = {
        {16, 0, 1, 1, 0},  {0, 16, 999999, 2, 1}, {32, 16, 3, 2, 1000}, {48, 16, 4, 3, 1},
        {64, 16, 5, 4, 3}, {80, 16, 6, 5, 2},     {96, 16, 7, 2, 1},
    };
    ASSERT_EQ(v.Size(), int32_t(want.size()));
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(v[i], want[i]) << i;
    // Without the choices flag, and without a number, the escape is text.
    EXPECT_EQ(Expand("#R1_D", 1, 0), "#R1_D");
    EXPECT_EQ(Expand("#R_D", 1, 1), "#R_D");
}

TEST_F(MessageWndTest, ChoicesOnlyInWindowsShownUntilTheKey) {
    cMessageWndInit init;
    init.nKind = 1;
    init.strText = "#R1 #R2";
    init.bChoices = 1;
    cVec<MSGCHOICE> v;
    for (int32_t nUntil : {0, 1, 2}) {
        init.nUntil = nUntil;
        cMessageWnd w;
        w.Init(init, &v);
        // Only nUntil 0 collects choices. The other modes keep the text raw with m_bChoices 0,
        // while m_strSource always keeps the source.
        EXPECT_EQ(w.m_strText, nUntil == 0 ? "   " : "#R1 #R2") << nUntil;
        EXPECT_EQ(w.m_bChoices, nUntil == 0 ? 1 : 0);
        EXPECT_EQ(w.m_strSource, "#R1 #R2");
    }
}

TEST_F(MessageWndTest, PositionModes) {
    AddChara();
    scene->m_ScrollX.m_dPos = 400.7;
    scene->m_ScrollY.m_dPos = 300.2;
    const struct {
        int32_t nMode, nUnit, x, y;
    } cases[] = {
        {0, 0, 273, 218}, {1, 0, 65, 50},   {2, 0, 65, 139},  {3, 0, 65, 94},   {4, 0, 65, 50},     {5, 0, 65, 139},
        {6, 0, 65, 94},   {7, 0, 67, 94},   {7, 1, 5, 1},     {8, 0, 33, 90},   {8, 1, -45, -19},   {9, 0, -13, 113},
        {9, 1, -75, 20},  {10, 0, -47, 109}, {10, 1, -125, 0},
    };
    for (const auto& c : cases) {
        cMessageWnd w;
        w.m_nPosMode = c.nMode, w.m_nPosUnit = c.nUnit;
        w.m_nPosX = 2, w.m_nPosY = 3, w.m_nOffsetX = 3, w.m_nOffsetY = -2;
        w.m_nWidth = 100, w.m_nHeight = 40;
        w.m_nCharaId = CHARA_ID;
        int32_t x = 0, y = 0;
        // With the character present, every mode reports success.
        ASSERT_EQ(w.CalcPosition(x, y), 1);
        EXPECT_EQ(x, c.x) << c.nMode << "/" << c.nUnit;
        EXPECT_EQ(y, c.y) << c.nMode << "/" << c.nUnit;
    }
}

// A life notice (drawn with one blit) shown until the stage ends, at a screen position.
cMessageWndInit LifeNotice(int32_t x, int32_t y) {
    cMessageWndInit init;
    init.nKind = 3;
    init.nPosMode = 7, init.nPosUnit = 1, init.nX = x, init.nY = y;
    init.bScreenFixed = 1;
    init.nUntil = 1;
    init.nFrames = cMessageWnd::ICON_FRAMES;
    return init;
}

TEST_F(MessageWndTest, ClampKeepsTheWindowOnScreenBelowTheStatusBar) {
    const struct {
        int32_t x, y, bClamp, wantX, wantY;
    } cases[] = {{600, 5, 1, 540, 20}, {-3, 470, 1, 0, 440}, {600, 5, 0, 600, 5}, {538, 438, 1, 538, 438}};
    for (const auto& c : cases) {
        cMessageWndInit init = LifeNotice(c.x, c.y);
        init.bClamp = c.bClamp;
        cMessageWnd w;
        w.Init(init, nullptr);
        w.m_nWidth = 100, w.m_nHeight = 40;
        media.blts.clear();
        // Update returns 0 while the window lives, and draws the icon from cell (0, 48).
        EXPECT_EQ(w.Update(0), 0);
        ASSERT_EQ(media.blts.size(), 1u);
        EXPECT_EQ(media.blts[0], (RecMedia::Blt{c.wantX, c.wantY, 16, 16, 0, 48})) << c.x << "," << c.y;
    }
}

TEST_F(MessageWndTest, ScreenModesFollowTheStageUnlessFixed) {
    for (int32_t bFixed : {0, 1}) {
        cMessageWndInit init = LifeNotice(100, 100);
        init.bScreenFixed = bFixed;
        cMessageWnd w;
        w.Init(init, nullptr);
        scene->m_ScrollX.m_dPos = 320.3;
        media.blts.clear();
        w.Update(0);
        scene->m_ScrollX.m_dPos = 330.3;
        scene->m_ScrollY.m_dPos = 5;
        w.Update(0);
        ASSERT_EQ(media.blts.size(), 2u);
        EXPECT_EQ(media.blts[0].x, 100);
        // The first update is drawn at the given place. A window that is not fixed then moves
        // against the scroll change: x 320.3 to 330.3 gives 100 - 10 = 90, and y 0 to 5 gives 95.
        EXPECT_EQ(media.blts[1].x, bFixed ? 100 : 90);
        EXPECT_EQ(media.blts[1].y, bFixed ? 100 : 95);
    }
}

TEST_F(MessageWndTest, TimedWindowsEndAfterTheirFramesAndRunInFrozenFramesOnlyWhenModal) {
    // Zero frames: the first update ends it, undrawn.
    for (int32_t nKind : {1, 3}) {
        cMessageWndInit init = LifeNotice(10, 30);
        init.nKind = nKind;
        init.strText = "x";
        init.nUntil = 2;
        init.nFrames = 0;
        cMessageWnd w;
        w.Init(init, nullptr);
        media.blts.clear();
        // With zero frames, Update returns 1 on the first call and nothing is drawn.
        EXPECT_EQ(w.Update(0), 1) << nKind;
        EXPECT_TRUE(media.blts.empty());
    }
    for (int32_t bModal : {0, 1}) {
        cMessageWndInit init = LifeNotice(10, 30);
        init.nUntil = 2;
        init.nFrames = 2;
        init.bModal = bModal;
        cMessageWnd w;
        w.Init(init, nullptr);
        int n = 0;
        while (n < 10 && w.Update(1) == 0) ++n;
        EXPECT_EQ(n, bModal ? 2 : 10) << bModal;
    }
}

TEST_F(MessageWndTest, TheItemNoticeRisesAboveTheHeroForThirtyFrames) {
    cNpc& c = AddChara();
    // This notice is kind 2, placed by mode 4 and 16 wide. It lasts 30 drawn frames and ends on
    // the 31st update.
    ShowHeroNotice(*scene, CHARA_ID, 2, 3, 1);
    ASSERT_EQ(scene->m_listMessage.size(), 1u);
    const cMessageWnd& w = scene->m_listMessage.front();
    EXPECT_EQ(w.m_nKind, 2);
    EXPECT_EQ(w.m_nPosMode, 4);
    EXPECT_EQ(w.m_nWidth, 16);
    int frames = 0;
    while (!scene->m_listMessage.empty() && frames < 100) {
        UpdateMessageWnds(*scene, 0);
        ++frames;
        if (frames == 1) c.m_rcBox.left += 50;  // the notice keeps its first screen position
    }
    EXPECT_EQ(frames, 31);
    // Icon cell (0, 48) of graphic 3; above the hero's first place, rising 7 pixels by the end.
    ASSERT_EQ(media.blts.size(), 30u);
    // x = 500.5 + sprite offset 4, truncated to 504. y starts at 376 and rises to 369 by the
    // thirtieth frame.
    EXPECT_EQ(media.blts[0], (RecMedia::Blt{504, 376, 16, 16, 0, 48}));
    EXPECT_EQ(media.blts[29], (RecMedia::Blt{504, 369, 16, 16, 0, 48}));
}

TEST_F(MessageWndTest, ATextWindowEndsWhenItsCharacterIsGone) {
    AddChara();
    cMessageWndInit init;
    init.nKind = 1;
    init.strText = "hi";
    init.nPosMode = 1;
    init.nUntil = 1;
    init.nCharaId = CHARA_ID;
    const int32_t h = OpenMessageWnd(*scene, init, 0, nullptr);
    UpdateMessageWnds(*scene, 0);
    EXPECT_NE(FindMessageWndByHandle(*scene, h), nullptr);
    // With its character gone from g_listChara, the window is removed on the next update, and its
    // handle no longer finds it.
    g_listChara.clear();
    UpdateMessageWnds(*scene, 0);
    EXPECT_EQ(FindMessageWndByHandle(*scene, h), nullptr);
}

TEST_F(MessageWndTest, PopUpGrowsTheBoxForTwentyFramesThenTheCursorShows) {
    cMessageWndInit init;
    init.nKind = 1;
    init.strText = "#R1 #R2";
    init.bChoices = 1;
    init.bWindow = 1;
    init.nPosMode = 7, init.nPosUnit = 1, init.nX = 200, init.nY = 100;
    init.bScreenFixed = 1;
    cVec<MSGCHOICE> v;
    cMessageWnd w;
    w.Init(init, &v);
    w.m_nWidth = 100, w.m_nHeight = 40;
    cModalWait wait;
    // The window reads this modal wait through the scene to place its choice cursor. Choice 1 is
    // the second choice.
    wait.Set(1, 1, 0, 0, &v);
    wait.m_nChosen = 1;
    scene->m_lpModalWait = &wait;
    for (int i = 0; i < 20; ++i) w.Update(1);
    // During frames 1 to 19 the box grows by one twentieth of the 100 x 40 size per frame, centred
    // in the window. Frame 1 is 5 x 2 at 200 + (100 - 5) / 2 = 247 and 100 + (40 - 2) / 2 = 119.
    // Frame 10 is 50 x 20 at 225, 110.
    ASSERT_EQ(media.boxes.size(), 19u);
    EXPECT_EQ(media.boxes[0], (std::array<int, 4>{247, 119, 5, 2}));
    EXPECT_EQ(media.boxes[9], (std::array<int, 4>{225, 110, 50, 20}));
    // The twentieth frame shows the text (no surface without a renderer) and the cursor.
    ASSERT_EQ(media.blts.size(), 1u);
    // The cursor is drawn at the second choice's pen x (32), from cell (64, 0).
    EXPECT_EQ(media.blts[0], (RecMedia::Blt{200 + 32, 100, 16, 16, 64, 0}));
    // The wait is local to this test, so the scene must not keep pointing at it.
    scene->m_lpModalWait = nullptr;
}

TEST_F(MessageWndTest, WindowsByHandle) {
    cMessageWndInit a = LifeNotice(0, 20), b = a;
    a.bHasId = 1, a.nId = 7;
    const int32_t h1 = OpenMessageWnd(*scene, a, 0, nullptr);
    const int32_t h2 = OpenMessageWnd(*scene, b, 0, nullptr);
    // Lookup by id returns the window's handle, or 0 when no window has that id.
    EXPECT_EQ(FindMessageWndById(*scene, 7), h1);
    EXPECT_EQ(FindMessageWndById(*scene, 8), 0);
    // Opening with an existing handle replaces that window. The new one gets a fresh handle and
    // takes the old window's list position, and the old id is gone.
    const int32_t h3 = OpenMessageWnd(*scene, b, h1, nullptr);
    EXPECT_NE(h3, h1);
    EXPECT_NE(h3, h2);
    ASSERT_EQ(scene->m_listMessage.size(), 2u);
    EXPECT_EQ(scene->m_listMessage.front().m_nHandle, h3);  // in the place of the replaced one
    EXPECT_EQ(FindMessageWndById(*scene, 7), 0);
    // Closing an unknown handle or 0 changes nothing.
    CloseMessageWnd(*scene, h1);  // already gone: nothing
    CloseMessageWnd(*scene, 0);
    EXPECT_EQ(scene->m_listMessage.size(), 2u);
    CloseMessageWnd(*scene, h2);
    ASSERT_EQ(scene->m_listMessage.size(), 1u);
    EXPECT_EQ(scene->m_listMessage.front().m_nHandle, h3);
}

TEST_F(MessageWndTest, ThePresenterAndTheHeroNoticeOpenWindowsThatTheStageFrameDraws) {
    AddChara();
    InstallStageServices(scene.get());
    cMessageWndInit init = LifeNotice(0, 20);
    init.bHasId = 1, init.nId = 3;
    const int32_t h = FlowPresenter().OpenMessage(init, 0, nullptr);
    EXPECT_EQ(FlowPresenter().FindMessage(3), h);
    // The hero notice is appended at the back of the list as kind 2.
    StagePlay().ShowHeroMessage(CHARA_ID, 2, 1, 2);
    ASSERT_EQ(scene->m_listMessage.size(), 2u);
    EXPECT_EQ(scene->m_listMessage.back().m_nKind, 2);
    // The item notice ends after its 30 drawn frames; the other stays.
    for (int i = 0; i < 31; ++i) scene->DrawStage(1, 0, 0, 0);
    ASSERT_EQ(scene->m_listMessage.size(), 1u);
    EXPECT_EQ(scene->m_listMessage.front().m_nHandle, h);
    FlowPresenter().CloseMessage(h);
    EXPECT_TRUE(scene->m_listMessage.empty());
    InstallStageServices(nullptr);
    // The fixture's scene pointer is set again after the services are uninstalled, so TearDown
    // sees it.
    g_lpStageScene = scene.get();
}

// A picked-up item's notice shows the item's own graphic: its kind chooses the sheet and cell
// as for the item itself, not always the item sheet.
TEST_F(MessageWndTest, TheItemNoticeDrawsTheItemsGraphicOfEachKind) {
    struct Case {
        int32_t kind, n, e;
        int sheet, sx, sy;  // the recording media's sheet token (second set) and the source cell
        bool scaled;
    };
    // Each row gives the item's graphic kind, number and sub-number, then the sheet token, source
    // cell and stretch flag the notice's single blit must use.
    const Case cases[] = {
        {0, 16, 1, 2, 64, 32, true},      // block chip sheet
        {1, 16, 1, 2002, 32, 32, true},   // character sheet 1
        {2, 16, 1, 20, 32, 16, false},    // item icon sheet
        {3, 31, 1, 32, 64, 32, true},     // 30-row sheet
        {4, 1, 17, 102, 32, 32, true},    // character bitmap 1
    };
    AddChara();
    testutil::RecordingMedia rec;
    SetMedia(&rec);
    // The character bitmap list is emptied for these cases and restored afterwards.
    const cVec<cBmpCharaExc> savedBmps = g_Database.m_vBmpCharaExc;
    g_Database.m_vBmpCharaExc.clear();
    InstallStageServices(scene.get());
    cHero hero;
    hero.m_nId = CHARA_ID;
    hero.m_nHp = 10;
    for (const Case& k : cases) {
        cItem item;
        item.m_nGraphicNo = 1;
        item.m_bActive = 1;
        item.m_Def.m_bPickMessage = 1;
        item.m_Def.m_cGraphicKind = uint8_t(k.kind);
        item.m_Def.m_sGraphicNo = int16_t(k.n), item.m_Def.m_sGraphicSub = int16_t(k.e);
        rec.blits.clear();
        // The item has its pick message set, so ApplyItemEffect returns 0 and opens the notice.
        // One update then draws exactly one 16-wide blit.
        EXPECT_EQ(scene->ApplyItemEffect(&item, hero), 0);
        UpdateMessageWnds(*scene, 0);
        ASSERT_EQ(rec.blits.size(), 1u) << k.kind;
        const testutil::RecordingMedia::Blit& b = rec.blits[0];
        EXPECT_EQ(testutil::RecordingMedia::TokenOf(b.src), k.sheet) << k.kind;
        EXPECT_EQ(b.sx, k.sx) << k.kind;
        EXPECT_EQ(b.sy, k.sy) << k.kind;
        EXPECT_EQ(b.w, 16) << k.kind;
        EXPECT_EQ(b.stretched, k.scaled) << k.kind;
        // The notice is cleared so the next case's one-blit check sees only its own notice.
        scene->m_listMessage.clear();
    }
    InstallStageServices(nullptr);
    g_lpStageScene = scene.get();
    g_Database.m_vBmpCharaExc = savedBmps;
    SetMedia(&media);
}

// The text surface on a renderer: made in the message lists, capped at the largest side the
// renderer makes, redrawn and re-made in its place by the refresh, released at the end.
class MessageSurfaceTest : public gfxtest::GfxFixture {
protected:
    // Windows go with the scene first. Then the surface list is released, both lists are emptied
    // and the device caps are reset for the next test.
    void TearDown() override {
        SetShell(nullptr);
        g_lpStageScene = nullptr;
        scene.reset();
        DDReleaseSurfaceList(g_lstMessageSD);
        g_lstMessageSD.clear();
        g_lstMessageST.clear();
        g_DeviceCaps = cDeviceCaps();
        gfxtest::GfxFixture::TearDown();
    }
    cGraphicsShell gshell;
    std::unique_ptr<cStageScene> scene;
};

TEST_F(MessageSurfaceTest, SurfacesLiveInTheMessageListsCappedAtTheRendererLimit) {
    ASSERT_TRUE(Start(0, 32));
    InstallGraphicsServices();
    SetShell(&gshell);
    scene = std::make_unique<cStageScene>();
    g_lpStageScene = scene.get();
    // The renderer's largest surface side is capped at 64 for this test.
    g_DeviceCaps.nMaxSurfaceSide = 64;
    cMessageWndInit init;
    init.nKind = 1;
    init.strText = "a";
    init.nUntil = 1;
    const int32_t h1 = OpenMessageWnd(*scene, init, 0, nullptr);
    const int32_t h2 = OpenMessageWnd(*scene, init, 0, nullptr);
    // Each open window adds one entry to both message lists.
    ASSERT_EQ(g_lstMessageSD.size(), 2u);
    ASSERT_EQ(g_lstMessageST.size(), 2u);
    cMessageWnd* w1 = FindMessageWndByHandle(*scene, h1);
    EXPECT_EQ(w1->m_lpSurface, &g_lstMessageSD.front());
    EXPECT_EQ(w1->m_lpSurfaceEntry, &g_lstMessageST.front());
    // A size past the limit is made at the limit, not sent down the fatal path.
    w1->m_nWidth = 100;
    w1->ReleaseSurface();
    w1->CreateSurfaceAt(0);
    ASSERT_NE(w1->m_lpSurface, nullptr);
    EXPECT_EQ(w1->m_lpSurface, &g_lstMessageSD.front());
    EXPECT_EQ(w1->m_lpSurface->nWidth, 64);
    EXPECT_EQ(g_bAbort.load(), 0);
    CloseMessageWnd(*scene, h1);
    CloseMessageWnd(*scene, h2);
    // Closing each window releases its entries, so both lists end empty.
    EXPECT_TRUE(g_lstMessageSD.empty());
    EXPECT_TRUE(g_lstMessageST.empty());
}

}  // namespace

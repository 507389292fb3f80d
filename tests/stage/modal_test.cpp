// The modal phases on their thread: how they end (key, time, auto-advance, quit), the lead-in,
// where the cursor starts over the choices, and the input record left as it was.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/thread.h"
#include "flow/presenter.h"
#include "gamedata/database.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/input/input_record.h"
#include "platform/clock.h"
#include "stage/menu_cursor.h"
#include "stage/scene.h"
#include "stage/stagescene.h"
#include "stagedata/flow.h"
#include "stagedata/flowcmd.h"
#include "stagedata/stage.h"
#include "support/testutil.h"
#include "support/world_fakes.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

// Button words by poll (the last one holds on), counted presents; a hook after each present.
class PhaseHost : public cSceneHost {
public:
    std::vector<uint16_t> buttons{0};
    std::vector<uint16_t> dirs{0};
    int polls = 0, presents = 0;
    int inactive = 0;  // passes that find the application in the background
    std::function<void()> onPresent;
    std::function<void(unsigned)> onRequest;
    int32_t IsAppActive() override { return inactive > 0 ? (--inactive, 0) : 1; }
    void PollInput() override {
        auto at = [this](const std::vector<uint16_t>& v) { return v[std::min<size_t>(size_t(polls), v.size() - 1)]; };
        g_InputRecord.At(0).m_wButton = at(buttons);
        g_InputRecord.At(0).m_wDir = at(dirs);
        ++polls;
    }
    void Present() override {
        ++presents;
        if (onPresent) onPresent();
    }
    void Request(unsigned nMsg, intptr_t) override {
        if (onRequest) onRequest(nMsg);
    }
};

// Polls alternately up and down, starting up: every second poll is a new press of button 1.
std::vector<uint16_t> Alternating() {
    std::vector<uint16_t> v;
    for (int i = 0; i < 200; ++i) v.push_back(uint16_t(i & 1));
    return v;
}

class ModalTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        m_Stage = g_Stage, m_Snap = g_StageSnap, m_HeroDef = g_HeroDef, m_Save = g_SaveData;
        m_System = g_SystemData;
        m_Option = g_UserOption;
        m_Input = g_InputRecord.At(0);
        g_AppState.m_nTitleChoice = 3;
        cStage st;
        st.m_nMapWidth = 20, st.m_nMapHeight = 15, st.m_nFps = 60;
        st.m_bReadySign1 = st.m_bReadySign2 = 0;
        st.SetSpeedLevel(1);
        cCharaDef hero;
        hero.m_sGraphicNo = 1, hero.m_cFly = 1, hero.m_sCellX = 2, hero.m_sCellY = 2, hero.m_nMaxHp = 10;
        st.m_vecChara.push_back(hero);
        g_Stage = g_StageSnap = st;
        g_HeroDef = hero;
        SetSceneHost(&host);
        SetMedia(&media);
        platform::SetClock(&clock);
        scene.reset(NewStageScene());
        InstallStageServices(scene.get());
        scene->SetupStage(0, 1);
        g_InputRecord.At(0).ResetState();
    }
    void TearDown() override {
        InstallStageServices(nullptr);
        scene.reset();
        platform::SetClock(nullptr);
        SetMedia(nullptr);
        SetSceneHost(nullptr);
        g_AppState.m_nTitleChoice = 0;
        g_Stage = m_Stage, g_StageSnap = m_Snap, g_HeroDef = m_HeroDef, g_SaveData = m_Save;
        g_SystemData = m_System;
        g_AppState.m_nGameMode = 0;
        g_UserOption = m_Option;
        g_InputRecord.At(0) = m_Input;
        g_MenuCursor.Reset();
        LogFixture::TearDown();
    }
    // A phase as the flow engine asks for it; the chosen index.
    int32_t Run(int32_t nKind, int32_t bKeyWait, int32_t nFrames, int32_t bFromFlow,
                const cVec<MSGCHOICE>* pChoices = nullptr) {
        cModalWait w;
        w.Set(nKind, bKeyWait, nFrames, bFromFlow, pChoices);
        host.polls = host.presents = 0;
        media.sounds.clear();
        return FlowPresenter().RunModal(w);
    }

    PhaseHost host;
    testutil::RecordingMedia media;
    platform::cFakeClock clock;
    std::unique_ptr<cStageScene> scene;

private:
    cStage m_Stage, m_Snap;
    cCharaDef m_HeroDef;
    cSaveData m_Save;
    cSystemData m_System;
    cUserOption m_Option;
    cInputRecord m_Input;
};

TEST_F(ModalTest, KeyWaitLeadInOnlyOutsideFlows) {
    struct Case {
        int32_t kind, fromFlow;
        int presents;
    };
    // Poll 1 up, poll 2 a new press: without a lead-in one frame is drawn; with it the first
    // 20 passes ignore the keys and the press of poll 22 ends it.
    const Case cases[] = {{1, 1, 1}, {1, 0, 21}, {3, 0, 1}, {2, 0, 1}};
    host.buttons = Alternating();
    for (const Case& c : cases) {
        Run(c.kind, 1, 0, c.fromFlow);
        EXPECT_EQ(host.presents, c.presents) << c.kind << "," << c.fromFlow;
    }
}

TEST_F(ModalTest, AHeldButtonDoesNotCloseAndTheInputIsRestored) {
    cInputRecord& in = g_InputRecord.At(0);
    in.m_wButton = 0x41, in.m_wDir = 2;
    in.PushHistory();
    in.PushHistory();
    cInputRecord before;
    in.SaveState(before);
    // Held for five polls, released on the sixth, pressed on the seventh.
    host.buttons = {1, 1, 1, 1, 1, 0, 1};
    Run(1, 1, 0, 1);
    EXPECT_EQ(host.presents, 6);
    EXPECT_EQ(scene->m_bButtonLatch, 1);
    EXPECT_EQ(media.sounds, std::vector<int>{13});
    EXPECT_EQ(in.m_wButton, 0x41);
    EXPECT_EQ(in.m_wDir, 2);
    EXPECT_EQ(in.GetHistory(1, 0), before.GetHistory(1, 0));
    EXPECT_EQ(in.GetHistory(1, 5), before.GetHistory(1, 5));
    EXPECT_EQ(in.m_nRingHead[1], before.m_nRingHead[1]);
}

TEST_F(ModalTest, AGameWaitOfNFramesDrawsNSilently) {
    host.buttons = Alternating();  // keys do not end a timed phase
    for (int32_t n : {0, 1, 5, 30}) {
        Run(0, 0, n, 1);
        EXPECT_EQ(host.presents, n);
        EXPECT_EQ(host.polls, n + 1);
        EXPECT_TRUE(media.sounds.empty()) << n;
    }
}

TEST_F(ModalTest, InTheBackgroundThePhaseSleepsWithoutFrames) {
    host.inactive = 50;
    const uint64_t t0 = clock.Millis();
    Run(0, 0, 3, 1);
    EXPECT_EQ(host.presents, 3);
    EXPECT_EQ(host.polls, 4);
    EXPECT_EQ(clock.Millis() - t0, 50u);
}

TEST_F(ModalTest, AutoAdvanceInPlayback) {
    g_AppState.m_nTitleChoice = 4;
    host.m_nFps = 60;
    struct Case {
        int32_t option;
        int presents;
    };
    // 0: 0.1 s (6 frames); 1: at once; 2: one second; 20: ten; 21 never (the press of poll 701).
    const Case cases[] = {{0, 6}, {1, 0}, {2, 60}, {20, 600}, {21, 700}};
    for (const Case& c : cases) {
        g_UserOption.m_nMessageAuto = c.option;
        host.buttons.assign(700, 0);
        host.buttons.push_back(1);
        Run(1, 1, 0, 1);
        EXPECT_EQ(host.presents, c.presents) << c.option;
        EXPECT_EQ(media.sounds, std::vector<int>{13}) << c.option;
    }
    // Outside playback the option does nothing.
    g_AppState.m_nTitleChoice = 3;
    g_UserOption.m_nMessageAuto = 1;
    Run(1, 1, 0, 1);
    EXPECT_EQ(host.presents, 700);
}

TEST_F(ModalTest, PreselectKindsAndTheCursor) {
    g_SaveData.m_vCommonVal.assign(10, 0);
    g_SaveData.m_vCommonVal[3] = 7;
    scene->m_vecStageVal[2] = 5;
    cHero& hero = g_vecHero[0];
    hero.m_vecVar.assign(4, 0);
    hero.m_vecVar[1] = 9;
    scene->m_lpCurChara = &hero;
    int32_t result[2] = {4, 6};
    scene->m_lpCurResult = result;
    auto C = [](int32_t kind, int32_t value, int32_t index) {
        MSGCHOICE m;
        m.m_nKind = kind, m.m_nValue = value, m.m_nIndex = index;
        return m;
    };
    struct Case {
        std::vector<MSGCHOICE> choices;
        int32_t chosen;
    };
    const Case cases[] = {
        {{C(0, 1, 0), C(1, 2, 0), C(0, 3, 0)}, 1},
        {{C(1, 1, 0), C(0, 2, 0), C(1, 3, 0)}, 2},            // the scan goes on past a default
        {{C(0, 1, 0), C(2, 7, 3), C(1, 3, 0)}, 1},            // the first match ends it
        {{C(2, 6, 3), C(3, 5, 2), C(4, 9, 1)}, 1},            // C3 is 7, S2 is 5
        {{C(3, 4, 2), C(4, 8, 1), C(4, 9, 1)}, 2},            // the character's variable 1 is 9
        {{C(5, 6, 1), C(5, 6, 2)}, 1},                        // flow variable B is 6
        {{C(5, 1, 3), C(5, 0, 3)}, 1},                        // other indices compare with 0
        {{C(6, 0, 0), C(0, 0, 0)}, 0},                        // unknown kinds never match
    };
    host.buttons = Alternating();
    for (size_t i = 0; i < std::size(cases); ++i) {
        cVec<MSGCHOICE> v(cases[i].choices.begin(), cases[i].choices.end());
        EXPECT_EQ(Run(1, 1, 0, 1, &v), cases[i].chosen) << i;
        EXPECT_EQ(media.sounds, std::vector<int>{1}) << i;
    }
    // Down on the first polls moves the cursor (the press of poll 4 closes): rows wrap round.
    host.dirs = {8, 0, 8, 0};
    host.buttons = {0, 0, 0, 1};
    cVec<MSGCHOICE> three{C(0, 1, 0), C(0, 2, 0), C(0, 3, 0)};
    EXPECT_EQ(Run(1, 1, 0, 1, &three), 2);
    host.dirs = {4};
    host.buttons = {0, 1};
    EXPECT_EQ(Run(1, 1, 0, 1, &three), 2);  // up from 0 wraps to the last row
    // In playback the keys never move it.
    g_AppState.m_nTitleChoice = 4;
    g_UserOption.m_nMessageAuto = 21;
    host.dirs = {8};
    EXPECT_EQ(Run(1, 1, 0, 1, &three), 0);
}

TEST_F(ModalTest, AQuitRequestEndsThePhase) {
    // Asked for before: nothing is drawn or polled.
    scene->m_bQuitRequest = 1;
    Run(1, 1, 0, 1);
    EXPECT_EQ(host.polls, 0);
    EXPECT_EQ(host.presents, 0);
    // Asked for on the third frame: no frame after it; the phase ends itself after 2 s.
    scene->m_bQuitRequest = 0;
    host.buttons = {0};
    host.onPresent = [this] {
        if (host.presents == 3) scene->m_bQuitRequest = 1;
    };
    const uint64_t t0 = clock.Millis();
    Run(1, 1, 0, 1);
    EXPECT_EQ(host.presents, 3);
    EXPECT_GE(clock.Millis() - t0, 2000u);
    EXPECT_TRUE(media.sounds.empty());
}

// The hero's flow waits for a key in a message that runs with the next command, the clear. Closed
// during the message, the play frame stops where it is: no clear, and the next frame asks the main
// window to close.
TEST_F(ModalTest, AQuitDuringAPhaseStopsThePlayFrame) {
    auto command = [](uint8_t kind, std::initializer_list<std::pair<int, int32_t>> params) {
        cFlowCmd c;
        c.m_cKind = kind;
        c.Normalize();
        for (const auto& [i, v] : params) c.m_vecParam[size_t(i)] = v;
        return c;
    };
    enum : int { MSG_UNTIL = 6, MSG_MODAL = 8 };
    cFlow flow = cCharaDef::BlankFlow();
    flow.m_cTrigger = TRIG_ALWAYS;
    flow.m_vecCmd.push_back(command(CMD_MESSAGE, {{MSG_UNTIL, 0}, {MSG_MODAL, 1}}));
    flow.m_vecCmd.back().m_bRunWithNext = 1;
    flow.m_vecCmd.push_back(command(CMD_STAGE_CLEAR, {}));
    // The placed hero (of the player's faction) with the flow.
    g_HeroDef.m_cFaction = 0;
    g_HeroDef.m_vecFlow.Mut().push_back(flow);
    g_Stage.m_vecChara[0] = g_HeroDef;
    g_StageSnap = g_Stage;
    scene.reset(NewStageScene());
    InstallStageServices(scene.get());
    testutil::RecordingShell shell;
    SetShell(&shell);
    scene->SetupStage(0, 1);
    scene->m_nState = 2;
    host.buttons = {0};
    host.onPresent = [this] {
        if (host.presents == 3) scene->m_bQuitRequest = 1;
    };
    scene->Run();  // the message opens; the quit ends it (after the phase's grace)
    EXPECT_EQ(host.presents, 3);
    EXPECT_EQ(scene->m_nState, 2);
    EXPECT_TRUE(shell.posted.empty());
    scene->Run();
    EXPECT_EQ(scene->m_nState, 2);
    EXPECT_EQ(shell.posted, std::vector<unsigned>{WM_CLOSE});
    SetShell(nullptr);
}

// A wait served inside a flow command (a death flow's message during the hit check, say) draws
// frozen frames: no character goes from under the world there, not even one whose defeat display
// ends on such a frame (an effect of a kind the player does not know). The next play frame
// takes it out.
TEST_F(ModalTest, TheFramesOfAWaitRemoveNoCharacter) {
    const cVec<cCharaEffectData> effects = g_Database.m_vCharaEffect;
    g_Database.m_vCharaEffect.resize(3);
    g_Database.m_vCharaEffect[2].m_nKind = 99;
    cNpc& c = g_listChara.emplace_back();
    c.m_nId = 50, c.m_nFaction = 1, c.m_bDying = 1;
    c.m_CharaEffect.m_nId = 2;
    scene->JoinCharaGroup(c);
    const size_t n = g_listChara.size();
    Run(0, 0, 3, 1);
    EXPECT_EQ(host.presents, 3);
    EXPECT_EQ(g_listChara.size(), n);
    EXPECT_EQ(c.m_CharaEffect.m_nId, 0) << "the display ended all the same";
    scene->DrawStage(1, 0, 0, 0);
    EXPECT_EQ(g_listChara.size(), n - 1);
    g_Database.m_vCharaEffect = effects;
}

TEST_F(ModalTest, TheRankingDisplayStepsKindsWithButton4) {
    g_AppState.m_nGameMode = 2;
    g_SystemData.m_vRankSetting.assign(4, cRankSetting());
    cRankSetting& rs = g_SystemData.m_vRankSetting[2];
    rs.m_bOn = 1;
    rs.m_vKindOn.assign(5, 0);
    rs.m_vKindOn[1] = rs.m_vKindOn[3] = 1;
    g_SaveData.m_nRankKind = 0;
    // Button 4 on poll 2, button 1 on poll 4 (single presses: up between them).
    host.buttons = {0, 8, 0, 1};
    host.presents = 0;
    scene->RunPhase(cStageScene::PHASE_RANKING, cModalWait());
    EXPECT_EQ(g_SaveData.m_nRankKind, 3);  // made valid (1), then one step
    EXPECT_EQ(media.sounds, (std::vector<int>{6, 1}));
    EXPECT_EQ(host.presents, 3);
    // With one kind button 4 does nothing.
    rs.m_vKindOn[3] = 0;
    media.sounds.clear();
    host.polls = 0;
    scene->RunPhase(cStageScene::PHASE_RANKING, cModalWait());
    EXPECT_EQ(g_SaveData.m_nRankKind, 1);
    EXPECT_EQ(media.sounds, std::vector<int>{1});
}

// A close while the ranking name dialog waits: the main window stops the phase threads, then
// tells the game thread to quit, and only then does the game thread go on from the dialog to
// the ranking display. Its quit, there before the display (or coming while it shows), ends the
// display at once and stays for the game loop; the stage stops as on any close.
TEST_F(ModalTest, AQuitWhileTheRankingNameDialogWaitsEndsTheRankingDisplay) {
    const uint32_t game = GetCurrentThreadId();
    host.m_bRanking = 1;
    g_UserOption.m_nRankMode = 0;  // the name is asked for
    const struct {
        const char* what;
        int nQuitAt;  // the quit comes with the dialog (0) or after frame n of the display
    } cases[] = {{"before the display", 0}, {"during the display", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->m_bRankIn = 1, scene->m_bRankRegistered = 0, scene->m_bQuitRequest = 0;
        host.presents = 0;
        host.buttons = {0};
        host.onRequest = [&](unsigned nMsg) {
            if (nMsg == WM_RANKNAMEDLG && c.nQuitAt == 0) PostThreadMessage(game, WM_QUIT, 0, 0);
        };
        host.onPresent = [&] {
            if (host.presents != 3) return;
            if (c.nQuitAt == 3) PostThreadMessage(game, WM_QUIT, 0, 0);
            // Once the game thread has passed the quit on, the display ends before its next
            // frame; without that it would wait for button 1 for ever.
            cMsg m;
            if (!testutil::WaitFor([&] { return PeekMessage(m, false); }, 10))
                PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
        };
        scene->RegisterRankingByKey();
        EXPECT_EQ(host.presents, c.nQuitAt);
        EXPECT_EQ(scene->m_bQuitRequest, 1);
        cMsg m;
        EXPECT_TRUE(PeekMessage(m, true) && m.message == WM_QUIT);
        while (PeekMessage(m, true)) {}
    }
    host.onPresent = nullptr;
    host.onRequest = nullptr;
}

}  // namespace

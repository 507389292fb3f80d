// Closing the window: when the quit question comes, its texts and answers, and when the
// placement is kept.
#include "app/closing.h"

#include <gtest/gtest.h>

#include "platform/msgbox.h"

namespace {

// Each row after the first changes one value of the first, which is the only row that asks.
TEST(Closing, QuestionTable) {
    struct Case { const char* what; cCloseState s; bool bAsk; } cases[] = {
        {"windowed, in play", {false, false, true, 6, false, false}, true},
        {"test play", {true, false, true, 6, false, false}, false},
        {"from the editor", {false, true, true, 6, false, false}, false},
        {"full screen", {false, false, false, 6, false, false}, false},
        {"the title", {false, false, true, 0, false, false}, false},
        {"aborting", {false, false, true, 6, true, false}, false},
        {"confirmed already (a modal phase closes again)", {false, false, true, 6, false, true}, false},
    };
    // The case name labels any failing row.
    for (const Case& c : cases) EXPECT_EQ(NeedsQuitQuestion(c.s), c.bAsk) << c.what;
}

// The scripted boxes answer in order: YES makes the first call true, and NO makes the second
// false. The argument picks the Japanese texts for false and the English ones for true.
TEST(Closing, QuestionTextsAndAnswers) {
    platform::cScriptedBoxes boxes;
    platform::IMessageBoxService* prev = platform::SetMessageBoxService(&boxes);
    boxes.answers = {platform::IDYES, platform::IDNO};
    EXPECT_TRUE(ConfirmQuit(false));
    EXPECT_FALSE(ConfirmQuit(true));
    // The previous service is restored before the ASSERT, so an early return cannot leave the
    // scripted boxes installed.
    platform::SetMessageBoxService(prev);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "終了しますか？\n");
    EXPECT_EQ(boxes.shown[0].caption, "終了確認");
    EXPECT_EQ(boxes.shown[1].text, "Would you like to quit?\n");
    EXPECT_EQ(boxes.shown[1].caption, "End confirmation");
    EXPECT_EQ(boxes.shown[1].type, platform::MB_YESNO);
}

// The default state with only bGameStarted set keeps the placement. Each later step undoes the
// previous change and breaks one other condition.
TEST(Closing, PlacementKeptOnlyForAStartedWindowedGame) {
    cCloseState s;
    s.bGameStarted = true;
    EXPECT_TRUE(KeepsWindowPlacement(s));
    s.bMinimised = true;
    EXPECT_FALSE(KeepsWindowPlacement(s));
    s.bMinimised = false, s.bWindowed = false;
    EXPECT_FALSE(KeepsWindowPlacement(s));
    s.bWindowed = true, s.bAbort = true;
    EXPECT_FALSE(KeepsWindowPlacement(s));
    s.bAbort = false, s.bGameStarted = false;
    EXPECT_FALSE(KeepsWindowPlacement(s));
}

}  // namespace

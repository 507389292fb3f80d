/*
 * Pure checks on a cCloseState, plus the Yes/No quit box.
 */
#include "app/closing.h"

#include "app/framework/msgboxdlg.h"
#include "platform/msgbox.h"

bool NeedsQuitQuestion(const cCloseState& s) {
    return !s.bTestPlay && !s.bFromEditor && s.bWindowed && s.nScene != 0 && !s.bAbort && !s.bClosing;
}

bool ConfirmQuit(bool bEnglish) {
    const char* text = bEnglish ? "Would you like to quit?\n" : "終了しますか？\n";
    const char* caption = bEnglish ? "End confirmation" : "終了確認";
    const cBoxName name("the quit question");
    return platform::ShowMessageBox(text, caption, platform::MB_YESNO) == platform::IDYES;
}

// The placement is not kept for a game that never started, for a minimised window, or while
// aborting.
bool KeepsWindowPlacement(const cCloseState& s) {
    return s.bWindowed && s.bGameStarted && !s.bAbort && !s.bMinimised;
}

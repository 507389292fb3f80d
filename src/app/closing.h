// The first steps of closing the game window: the quit question and whether the window's
// placement is kept.
#pragma once

struct cCloseState {
    bool bTestPlay = false, bFromEditor = false;
    bool bWindowed = true;    // in a window (System.ini WindowMode not 0)
    int nScene = 0;           // the running screen (0 the title)
    bool bAbort = false;      // the fatal path is running
    bool bClosing = false;    // a close was confirmed already
    bool bGameStarted = false;
    bool bMinimised = false;
};

// The question is asked only in a windowed game away from the title, not in test play or from the
// editor, not while aborting, and once: a confirmed close is not asked again.
bool NeedsQuitQuestion(const cCloseState& s);
// "終了しますか？" (or its English form) with Yes and No; true for Yes.
bool ConfirmQuit(bool bEnglish);
// Window.dat is written for a started windowed game that is not aborting and not minimised.
bool KeepsWindowPlacement(const cCloseState& s);

// The dialog host of a game with a window: each question is a dialog in the window (the ranking
// name, the replay save, the file chooser, the start-up settings).
#pragma once
#include "app/dialoghost.h"

class cWindowDialogHost : public cDialogHost {
public:
    int Name(std::string& sName) override;
    int ReplaySave(const cReplayData& play, std::string& sPath) override;
    int File(int nMode, std::string& sPath) override;
    // Before the game's window exists the dialog opens a window of its own for the question.
    int Boot(cBootData& boot) override;
};

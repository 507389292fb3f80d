// The dialog host of a game with a window: each question is a dialog in the window (the replay
// save, the file chooser, the start-up settings). The ranking name goes to the host given for it.
#pragma once
#include "app/dialoghost.h"

class cWindowDialogHost : public cDialogHost {
public:
    // pNameHost answers the ranking name (none: cancelled).
    explicit cWindowDialogHost(cDialogHost* pNameHost = nullptr) : m_pNameHost(pNameHost) {}
    int Name(std::string& sName) override;
    int ReplaySave(const cReplayData& play, std::string& sPath) override;
    int File(int nMode, std::string& sPath) override;
    // Before the game's window exists the dialog opens a window of its own for the question.
    int Boot(cBootData& boot) override;

private:
    cDialogHost* m_pNameHost;
};

// The dialogs the game asks for (the ranking name, the replay save, the stage and replay files,
// the start-up choice). The main window runs them on the window thread through the host in use;
// a scripted host answers from a list, for tests and runs without a display.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class cReplayData;
class cBootData;

class cDialogHost {  // dialogs asked for by the game; run on the window thread
public:
    virtual ~cDialogHost() = default;
    virtual int Name(std::string& sName) = 0;                                 // 1 OK, 0 cancelled
    virtual int ReplaySave(const cReplayData& play, std::string& sPath) = 0;  // 1: save to sPath
    virtual int File(int nMode, std::string& sPath) = 0;  // modes 0 stage, 1 replay load, 2 replay save
    virtual int Boot(cBootData& boot) = 0;                // 1 OK, 0 cancelled
};

cDialogHost& DialogHost();
cDialogHost* SetDialogHost(cDialogHost* p);  // nullptr: the default; returns the previous one

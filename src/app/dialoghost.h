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

// One scripted answer (a line of an answers file, UTF-8):
//   name TEXT          the ranking name TEXT ("name" alone keeps the one offered)
//   file PATH          the file PATH ("file" alone takes the name offered; none offered: cancel)
//   replaysave [WHICH] the replay save: "cleared", "notcleared" or a path; alone, the name made
//                      for the play as recorded
//   boot DRAW NODIALOG the start-up choice: the renderer (1 Direct3D, 0 DirectDraw) and the
//                      "do not ask again" switch
//   cancel             any dialog cancelled
// Empty lines and lines starting with '#' are skipped.
struct cDialogAnswer {
    enum eKind { NAME, FILE, REPLAYSAVE, BOOT, CANCEL };
    eKind kind = CANCEL;
    std::string text;  // the name or path (CP932), "cleared" or "notcleared"
    int32_t nDrawMode = 1, bNoDialog = 0;
};

// Parses a whole answers file; false with "line N: why" in why.
bool ParseDialogAnswers(std::string_view text, std::deque<cDialogAnswer>& out, std::string& why);

// Answers from a queue, logging each question and its answer to the report log. An empty queue
// cancels; an answer of another kind than the question is used up and cancels.
class cScriptedDialogHost : public cDialogHost {
public:
    std::deque<cDialogAnswer> answers;
    std::vector<std::string> asked;  // each question as logged

    int Name(std::string& sName) override;
    int ReplaySave(const cReplayData& play, std::string& sPath) override;
    int File(int nMode, std::string& sPath) override;
    int Boot(cBootData& boot) override;

private:
    // The next answer when it fits kind, else null (the question is cancelled).
    const cDialogAnswer* Next(cDialogAnswer::eKind kind, const std::string& question);
    cDialogAnswer m_Current;
};

// The program's scripted host (--answers fills it).
cScriptedDialogHost& ScriptedDialogHost();

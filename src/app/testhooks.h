// The player's test hooks: a key script that drives the real window thread frame by frame,
// recording the keys pressed, pictures of chosen frames, a frame limit, a fixed seed, a fixed
// calendar time and a run without pacing.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace platform { struct cWindowEvents; }

// One event of a key script: "F+KEY" presses KEY before presented frame F is made (after F
// presents), "F-KEY" releases it, "F=TEXT" types the rest of the line as UTF-8. KEY is an SDL key
// name, or MouseLeft, MouseRight, or Close (the window's close button). While a dialog waits, the
// script goes on one scripted frame per turn of the dialog's loop, the game's frames held.
struct cScriptEvent {
    enum eKind { KEY, MOUSE_LEFT, MOUSE_RIGHT, CLOSE, TEXT };
    int64_t nFrame = 0;
    eKind kind = KEY;
    bool bDown = true;
    std::string text;  // the key name, or the typed text
};

// Each line of a script (without its line end) to line, in order; a reason it gives stops the
// walk with "line N: reason" in why, and false.
bool ForEachScriptLine(std::string_view text, std::string& why, const std::function<std::string(std::string_view)>& line);

// Parses a whole script; false with "line N: why" in why.
bool ParseScriptEvents(std::string_view text, std::vector<cScriptEvent>& out, std::string& why);

// --local-time YYYY-MM-DDTHH:MM:SS; false when it is no valid time.
bool ParseLocalTime(std::string_view text, platform::SYSTEMTIME& st);

// The clock of a test run: without pacing every reading moves time on by 100 ms, so every frame
// gate is open at once (sleeps still sleep, so nothing spins); a fixed calendar time.
class cTestClock : public platform::IClock {
public:
    bool m_bFast = false;
    bool m_bFixedLocal = false;
    platform::SYSTEMTIME m_stLocal;
    platform::IClock* m_pReal = nullptr;

    uint64_t Millis() override { return Micros() / 1000; }
    uint64_t Micros() override;
    void SleepMs(unsigned ms) override { m_pReal->SleepMs(ms); }
    platform::SYSTEMTIME LocalTime() override { return m_bFixedLocal ? m_stLocal : m_pReal->LocalTime(); }

private:
    std::atomic<uint64_t> m_nSkipped{0};
};

class cTestHooks {
public:
    std::vector<cScriptEvent> m_Script;
    bool m_bScript = false;               // --script-keys given: presents wait for the window
    bool m_bBoxAnswers = false;           // --box-answers: boxes answered from the list, whatever the display
    std::map<int64_t, std::string> m_Dumps;  // frame -> file (CP932 path)
    std::string m_strDump;                // the last frame shown, at the end
    std::string m_strRecord;              // --record-keys file
    std::string m_strRecorded;            // what was recorded
    std::string m_strError;               // the first file that could not be written
    std::string m_strEndedIn;             // what waited when the key script ran out (cancelled)
    std::function<void(int64_t)> m_AfterPresent;  // game thread, after each present's own hooks

    // Hooks itself into the scene manager and the main window.
    void Install();
    void Remove();
    // From start-up on (the start-up dialog comes before Install): a waiting dialog takes the
    // script's events. Once none is left, nothing can answer it: the dialog is cancelled and the
    // program asked to end as by SIGTERM, and m_strEndedIn says what waited.
    void FeedWaitingDialogs();
    // Window thread: the events of frame F (and any earlier not yet given), as the pump will see them.
    void ApplyEvents(int64_t nFrame);
    // At the end: --dump and --record-keys; false when a file could not be written.
    bool Finish();

private:
    size_t m_nNext = 0;
    bool m_bGameFed = false;          // the game has been given the events of its frame 0
    bool m_bDialogFed = false;        // the last turn of a waiting dialog gave it events
    int64_t m_nRecordFloor = 0;       // the lowest frame the next recorded event may carry
    std::set<std::string> m_Held;     // keys recorded down and not yet up
    void OnPresented(int64_t nFrame);
    // Window thread, after a save asked for by the key nVirtKey was served (what: by what).
    void HoldSaveKey(int nVirtKey, const char* what);
    // What a pump took from the window, as script events (bDialog: a waiting dialog's pump).
    void Record(const platform::cWindowEvents& ev, bool bDialog);
};

extern cTestHooks g_TestHooks;

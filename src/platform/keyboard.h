// The keyboard as the game sees it. The window thread feeds every SDL event it pumps into a table
// of keys held down (events pushed by a script count like real ones), clears the table when the
// window loses the focus, and publishes a snapshot after each pump. Game-side threads ask the
// snapshot by Windows virtual-key code, as GetAsyncKeyState is asked.
#pragma once
#include <string_view>

union SDL_Event;

namespace platform {

// Window thread: a key press or release updates the table; losing the keyboard focus clears it;
// other events are ignored.
void KeyboardOnEvent(const SDL_Event& event);
// Window thread: every key counts as released (the window lost the focus).
void KeyboardFocusLost();
// Window thread, after each pump: makes the table the snapshot that KeyboardIsDown reads.
void KeyboardPublish();
// Any thread: whether the key of a Windows virtual-key code was down at the last publish.
// Letters and digits go through the layout's key codes, the other keys sit at their US
// positions; codes without a key here are never down.
bool KeyboardIsDown(int nVirtKey);

// Stand-ins for the window thread's pump, for tools and tests that run without the window:
// SDL's video (dummy driver unless one is chosen), joystick and event subsystems.
bool InputSubsystemsInit();
void InputSubsystemsQuit();
// Pushes a key event for an SDL key name ("Left", "Z", "F1", "Return"); false for an unknown name
// or when the event queue refuses it.
bool PushKeyEvent(std::string_view keyName, bool bDown);
// Whether SDL knows the key name.
bool IsKeyName(std::string_view keyName);
// A scripted mouse button (left or right) and typed UTF-8 text, as the pump will see them.
bool PushMouseButton(bool bRight, bool bDown);
bool PushTextInput(std::string_view utf8);
// Pumps SDL's queue, hands every event to KeyboardOnEvent and publishes the table. False once
// a quit was asked (SDL turns SIGINT and SIGTERM into one): the caller should end.
bool PumpInputEvents();

}  // namespace platform

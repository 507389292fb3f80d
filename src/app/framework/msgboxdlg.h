// Message boxes drawn in the game window: OK, OK/Cancel, Yes/No and Yes/No/Cancel, with the
// caption, the text and the buttons of the box's type. The result is the button pressed; Escape
// or closing gives Cancel, or No when there is no Cancel (OK alone gives OK).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/msgbox.h"

class cWindowBoxes : public platform::IMessageBoxService {
public:
    // fallback: the service used when there is no window, or when a box asked off the window
    // thread finds no sender or the sender cannot have it shown (SDL's box before the window
    // exists); without one such a box answers its first button.
    explicit cWindowBoxes(platform::IMessageBoxService* fallback) : m_pFallback(fallback) {}
    int Show(const std::string& text, const std::string& caption, unsigned type) override;

private:
    platform::IMessageBoxService* m_pFallback;
};

// The box as a dialog in the window; the button pressed (0 without a window). Window thread
// only. pFirstFrame: receives the canvas of its first frame.
int WindowMessageBox(const std::string& text, const std::string& caption, unsigned type,
                     std::vector<uint32_t>* pFirstFrame = nullptr);
// While it lives, a box shown on this thread is called szName where a run says what waited (the
// quit question names its box); other boxes are "a message box".
class cBoxName {
public:
    explicit cBoxName(const char* szName);
    ~cBoxName();
    cBoxName(const cBoxName&) = delete;
    cBoxName& operator=(const cBoxName&) = delete;

private:
    const char* m_szPrev;
};

// Makes the in-window boxes the service from now on, the present one their fallback; call on
// the window thread once the window is open. UninstallWindowBoxes puts the earlier one back.
void InstallWindowBoxes();
// A box asked off the window thread goes through the sender, which has it shown on the window
// thread and returns the button, or 0 when the window did not take it. Install it only while
// the window thread serves what is sent to it; nullptr: none.
using WindowBoxSender = int (*)(const std::string& text, const std::string& caption, unsigned type);
void SetWindowBoxSender(WindowBoxSender send);
void UninstallWindowBoxes();
bool WindowBoxesInstalled();

// Message boxes. With a display: SDL's box (until the game window's own widgets exist). Under the
// dummy video driver and in tests: a scripted service that logs each box and answers from a
// queue (default: the first button).
#pragma once
#include <deque>
#include <string>
#include <vector>

namespace platform {

enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    // Texts are CP932. Result: the button pressed (IDOK, IDYES ...).
    virtual int Show(const std::string& text, const std::string& caption, unsigned type) = 0;
};

// Records every box and answers from a queue; with the queue empty, the first button.
class cScriptedBoxes : public IMessageBoxService {
public:
    struct Shown { std::string text, caption; unsigned type; int answer; };
    std::vector<Shown> shown;
    std::deque<int> answers;
    bool bEcho = false;  // also print each box (UTF-8) to stderr
    int Show(const std::string& text, const std::string& caption, unsigned type) override;
};

// The service in use. Default: SDL's box when a real video driver is available, else a
// cScriptedBoxes that echoes to stderr.
IMessageBoxService& MessageBoxes();
// Installs a service (nullptr restores the default); returns the previous one.
IMessageBoxService* SetMessageBoxService(IMessageBoxService* p);
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type);
// True when SDL can open a window here (not the dummy driver, a display present).
bool HasDisplay();

}  // namespace platform

/*
 * Shows message boxes through whichever service is current: the one installed by
 * SetMessageBoxService, else SDL's box when HasDisplay holds, else a scripted service that echoes
 * to stderr. The choice is made again on every call. The SDL service converts the CP932 texts to
 * UTF-8, picks buttons from the low four bits of the type and the icon from the next four. The
 * scripted service answers from its queue or with the type's first button, and records each box.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"

namespace platform {

namespace {

class cSdlBoxes : public IMessageBoxService {
public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        std::string t = Cp932ToUtf8(text), c = Cp932ToUtf8(caption);
        // Three slots cover the largest case, MB_YESNOCANCEL.
        SDL_MessageBoxButtonData buttons[3];
        int n = 0;
        auto add = [&](int id, const char* label, Uint32 flags) { buttons[n++] = {flags, id, label}; };
        // Any value not listed, MB_OK included, shows a single OK button that is both the Return
        // and the Escape default.
        switch (type & 0xF) {
            case MB_OKCANCEL:
                add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
                add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
                break;
            case MB_YESNOCANCEL:
                add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
                add(IDNO, "No", 0);
                add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
                break;
            case MB_YESNO:
                add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
                add(IDNO, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
                break;
            default:
                add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
                break;
        }
        // MB_ICONQUESTION, MB_ICONINFORMATION and no icon all show the information icon.
        Uint32 flags = (type & 0xF0) == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                       : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                          : SDL_MESSAGEBOX_INFORMATION;
        SDL_MessageBoxData data{flags, nullptr, c.c_str(), t.c_str(), n, buttons, nullptr};
        int pressed = buttons[0].buttonid;
        // When SDL cannot show the box, the text goes to stderr and the first button is returned,
        // the same answer FirstButton gives the scripted service.
        if (SDL_ShowMessageBox(&data, &pressed) != 0) {
            std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
            return buttons[0].buttonid;
        }
        // Closing the box without a button counts as its escape button.
        if (pressed < 0) pressed = (type & 0xF) == MB_OK ? IDOK : (type & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
        return pressed;
    }
};

// The fallback with no display, so it echoes each box to stderr.
cScriptedBoxes g_Scripted = [] {
    cScriptedBoxes s;
    s.bEcho = true;
    return s;
}();
cSdlBoxes g_Sdl;
// Null means the default choice in MessageBoxes; atomic so a service can be installed while
// another thread shows a box.
std::atomic<IMessageBoxService*> g_pService{nullptr};

// The button the SDL service adds first for each type.
int FirstButton(unsigned type) {
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        default: return IDOK;
    }
}

}  // namespace

int cScriptedBoxes::Show(const std::string& text, const std::string& caption, unsigned type) {
    int answer = FirstButton(type);
    // Each box consumes one queued answer, whatever buttons its type offers.
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    shown.push_back({text, caption, type, answer});
    if (bEcho) std::fprintf(stderr, "[%s] %s\n", Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
    return answer;
}

bool HasDisplay() {
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    // The dummy driver wins over any display variable.
    if (drv && std::strcmp(drv, "dummy") == 0) return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // Otherwise a non-empty DISPLAY or WAYLAND_DISPLAY counts as a display.
    return (x && *x) || (w && *w);
}

IMessageBoxService& MessageBoxes() {
    IMessageBoxService* p = g_pService.load();
    if (p) return *p;
    return HasDisplay() ? static_cast<IMessageBoxService&>(g_Sdl) : g_Scripted;
}

// The previous service is returned so a caller can put it back.
IMessageBoxService* SetMessageBoxService(IMessageBoxService* p) { return g_pService.exchange(p); }

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) {
    return MessageBoxes().Show(text, caption, type);
}

}  // namespace platform

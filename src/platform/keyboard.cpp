#include "platform/keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {

namespace {

// Windows virtual-key codes of the keys that sit at one place whatever the layout, with the
// scancode of that place (US positions for the punctuation keys). A code with two keys has two
// rows; letters and digits are handled apart.
struct VKEYROW {
    uint8_t nVirtKey;
    SDL_Scancode nScancode;
};
constexpr VKEYROW kFixedKeys[] = {
    {0x08, SDL_SCANCODE_BACKSPACE}, {0x09, SDL_SCANCODE_TAB},
    {0x0D, SDL_SCANCODE_RETURN}, {0x0D, SDL_SCANCODE_KP_ENTER},
    {0x10, SDL_SCANCODE_LSHIFT}, {0x10, SDL_SCANCODE_RSHIFT},
    {0x11, SDL_SCANCODE_LCTRL}, {0x11, SDL_SCANCODE_RCTRL},
    {0x12, SDL_SCANCODE_LALT}, {0x12, SDL_SCANCODE_RALT},
    {0x13, SDL_SCANCODE_PAUSE}, {0x14, SDL_SCANCODE_CAPSLOCK}, {0x1B, SDL_SCANCODE_ESCAPE},
    {0x20, SDL_SCANCODE_SPACE}, {0x21, SDL_SCANCODE_PAGEUP}, {0x22, SDL_SCANCODE_PAGEDOWN},
    {0x23, SDL_SCANCODE_END}, {0x24, SDL_SCANCODE_HOME},
    {0x25, SDL_SCANCODE_LEFT}, {0x26, SDL_SCANCODE_UP}, {0x27, SDL_SCANCODE_RIGHT}, {0x28, SDL_SCANCODE_DOWN},
    {0x2C, SDL_SCANCODE_PRINTSCREEN}, {0x2D, SDL_SCANCODE_INSERT}, {0x2E, SDL_SCANCODE_DELETE},
    {0x5B, SDL_SCANCODE_LGUI}, {0x5C, SDL_SCANCODE_RGUI}, {0x5D, SDL_SCANCODE_APPLICATION},
    // number pad, read as with Num Lock on
    {0x60, SDL_SCANCODE_KP_0}, {0x61, SDL_SCANCODE_KP_1}, {0x62, SDL_SCANCODE_KP_2}, {0x63, SDL_SCANCODE_KP_3},
    {0x64, SDL_SCANCODE_KP_4}, {0x65, SDL_SCANCODE_KP_5}, {0x66, SDL_SCANCODE_KP_6}, {0x67, SDL_SCANCODE_KP_7},
    {0x68, SDL_SCANCODE_KP_8}, {0x69, SDL_SCANCODE_KP_9}, {0x6A, SDL_SCANCODE_KP_MULTIPLY},
    {0x6B, SDL_SCANCODE_KP_PLUS}, {0x6D, SDL_SCANCODE_KP_MINUS}, {0x6E, SDL_SCANCODE_KP_PERIOD},
    {0x6F, SDL_SCANCODE_KP_DIVIDE},
    {0x70, SDL_SCANCODE_F1}, {0x71, SDL_SCANCODE_F2}, {0x72, SDL_SCANCODE_F3}, {0x73, SDL_SCANCODE_F4},
    {0x74, SDL_SCANCODE_F5}, {0x75, SDL_SCANCODE_F6}, {0x76, SDL_SCANCODE_F7}, {0x77, SDL_SCANCODE_F8},
    {0x78, SDL_SCANCODE_F9}, {0x79, SDL_SCANCODE_F10}, {0x7A, SDL_SCANCODE_F11}, {0x7B, SDL_SCANCODE_F12},
    {0x90, SDL_SCANCODE_NUMLOCKCLEAR}, {0x91, SDL_SCANCODE_SCROLLLOCK},
    {0xA0, SDL_SCANCODE_LSHIFT}, {0xA1, SDL_SCANCODE_RSHIFT}, {0xA2, SDL_SCANCODE_LCTRL},
    {0xA3, SDL_SCANCODE_RCTRL}, {0xA4, SDL_SCANCODE_LALT}, {0xA5, SDL_SCANCODE_RALT},
    // punctuation keys at their US places
    {0xBA, SDL_SCANCODE_SEMICOLON}, {0xBB, SDL_SCANCODE_EQUALS}, {0xBC, SDL_SCANCODE_COMMA},
    {0xBD, SDL_SCANCODE_MINUS}, {0xBE, SDL_SCANCODE_PERIOD}, {0xBF, SDL_SCANCODE_SLASH},
    {0xC0, SDL_SCANCODE_GRAVE}, {0xDB, SDL_SCANCODE_LEFTBRACKET}, {0xDC, SDL_SCANCODE_BACKSLASH},
    {0xDD, SDL_SCANCODE_RIGHTBRACKET}, {0xDE, SDL_SCANCODE_APOSTROPHE}, {0xE2, SDL_SCANCODE_NONUSBACKSLASH},
};

using VKEYSET = std::bitset<256>;

std::mutex g_mutex;
std::array<SDL_Keycode, SDL_NUM_SCANCODES> g_keyDown{};  // the layout's key code of each key held, 0 = up
VKEYSET g_snapshot;

// The virtual-key code of a letter or digit key: by the layout's key code, and by the key's
// place when the layout gives no letter or digit there (the digit row of AZERTY).
int LetterOrDigit(SDL_Scancode sc, SDL_Keycode sym) {
    if (sym >= 'a' && sym <= 'z') return int(sym - 'a' + 'A');
    if (sym >= '0' && sym <= '9') return int(sym);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    return -1;
}

}  // namespace

void KeyboardOnEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) KeyboardFocusLost();
        return;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
    SDL_Scancode sc = event.key.keysym.scancode;
    SDL_Keycode sym = event.key.keysym.sym;
    // A scripted event may carry only one of the two.
    if (sc == SDL_SCANCODE_UNKNOWN && sym != SDLK_UNKNOWN) sc = SDL_GetScancodeFromKey(sym);
    if (sym == SDLK_UNKNOWN) sym = SDL_GetKeyFromScancode(sc);
    if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    // A key held is marked with a non-zero code even where the layout gives it none.
    g_keyDown[sc] = event.type == SDL_KEYDOWN ? (sym != SDLK_UNKNOWN ? sym : SDLK_UNKNOWN + 1) : 0;
}

void KeyboardFocusLost() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_keyDown.fill(0);
}

void KeyboardPublish() {
    VKEYSET down;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const VKEYROW& row : kFixedKeys)
        if (g_keyDown[row.nScancode]) down.set(row.nVirtKey);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (!g_keyDown[sc]) continue;
        int vk = LetterOrDigit(SDL_Scancode(sc), g_keyDown[sc]);
        if (vk >= 0) down.set(size_t(vk));
    }
    g_snapshot = down;
}

bool KeyboardIsDown(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 255) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_snapshot.test(size_t(nVirtKey));
}

bool InputSubsystemsInit() {
    // An explicit SDL_VIDEODRIVER in the environment still wins over this default.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_DEFAULT);
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) == 0;
}

void InputSubsystemsQuit() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS); }

bool IsKeyName(std::string_view keyName) {
    std::string name(keyName);
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN || SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

bool PushKeyEvent(std::string_view keyName, bool bDown) {
    std::string name(keyName);
    SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN && sym == SDLK_UNKNOWN) return false;
    SDL_Event e;
    SDL_zero(e);
    e.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    return SDL_PushEvent(&e) == 1;
}

bool PushMouseButton(bool bRight, bool bDown) {
    SDL_Event e;
    SDL_zero(e);
    e.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = SDL_GetTicks();
    e.button.button = Uint8(bRight ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    e.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    return SDL_PushEvent(&e) == 1;
}

bool PushTextInput(std::string_view utf8) {
    // An event holds at most 31 bytes: the text goes in pieces that end on whole characters.
    size_t i = 0;
    while (i < utf8.size()) {
        size_t n = std::min<size_t>(utf8.size() - i, sizeof(SDL_TextInputEvent::text) - 1);
        while (n > 0 && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) --n;
        if (n == 0) return false;
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.timestamp = SDL_GetTicks();
        std::memcpy(e.text.text, utf8.data() + i, n);
        if (SDL_PushEvent(&e) != 1) return false;
        i += n;
    }
    return true;
}

bool PumpInputEvents() {
    SDL_PumpEvents();
    SDL_Event e;
    bool bQuit = false;
    while (SDL_PollEvent(&e)) {
        bQuit |= e.type == SDL_QUIT;
        KeyboardOnEvent(e);
    }
    KeyboardPublish();
    return !bQuit;
}

}  // namespace platform

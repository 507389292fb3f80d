/*
 * Reads joysticks through SDL's joystick calls, keeping each device it opens in a map by device
 * number under one mutex. A read opens the device on first use, drops it once SDL reports it
 * unplugged, and converts SDL's values: axes to 0..65535, the first hat to hundredths of a degree,
 * buttons to a bit mask. Each entry point except JoyCloseAll returns early while SDL's joystick
 * subsystem is not initialised. Virtual devices are attached and detached by SDL, and their states
 * are set through the same map as the reads.
 */
#include "platform/joystick.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Guards g_opened; every call that looks up, opens or closes a device holds it.
std::mutex g_mutex;
std::map<int, SDL_Joystick*> g_opened;  // by device number

bool Ready() { return SDL_WasInit(SDL_INIT_JOYSTICK) != 0; }

// The device opened for a number (opening it on first use); null when there is none.
SDL_Joystick* Opened(int nId) {
    // A cached entry is returned before the range check. A number outside 0..SDL_NumJoysticks() -
    // 1 gives null, and a failed open is not stored, so the next call tries again.
    auto it = g_opened.find(nId);
    if (it != g_opened.end()) return it->second;
    if (nId < 0 || nId >= SDL_NumJoysticks()) return nullptr;
    SDL_Joystick* j = SDL_JoystickOpen(nId);
    if (j) g_opened[nId] = j;
    return j;
}

// The device of a number while it is plugged in; an unplugged one is closed and forgotten.
SDL_Joystick* Attached(int nId) {
    SDL_Joystick* j = Opened(nId);
    // Closing and erasing means the next read of this number opens whatever device SDL then has at
    // that index.
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        g_opened.erase(nId);
        return nullptr;
    }
    return j;
}

// A missing axis reads as rest. SDL's -32768..32767 is shifted up: -32768 gives 0, 0 gives 32768,
// 32767 gives 65535.
uint32_t AxisValue(SDL_Joystick* j, int nAxis) {
    if (nAxis >= SDL_JoystickNumAxes(j)) return 32768;
    return uint32_t(int32_t(SDL_JoystickGetAxis(j, nAxis)) + 32768);
}

// The eight directions, clockwise from up; SDL_HAT_CENTERED and any other bit combination give
// JOY_POV_CENTERED.
uint32_t HatAngle(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POV_CENTERED;
    }
}

}  // namespace

int JoyNumDevs() {
    if (!Ready()) return 0;
    // SDL_NumJoysticks is negative on error; that counts as no devices.
    return std::max(0, SDL_NumJoysticks());
}

bool JoyGetPos(int nId, JOYPOS& pos) {
    if (!Ready()) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    SDL_Joystick* j = Attached(nId);
    if (!j) return false;
    pos.nX = AxisValue(j, 0);
    pos.nY = AxisValue(j, 1);
    pos.nPov = SDL_JoystickNumHats(j) > 0 ? HatAngle(SDL_JoystickGetHat(j, 0)) : JOY_POV_CENTERED;
    pos.nButtons = 0;
    // At most 32 buttons fit the mask; button i sets bit i.
    int nButtons = std::min(32, SDL_JoystickNumButtons(j));
    for (int i = 0; i < nButtons; ++i)
        if (SDL_JoystickGetButton(j, i)) pos.nButtons |= 1u << i;
    return true;
}

bool JoyGetCaps(int nId, JOYCAPS& caps) {
    if (!Ready()) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    SDL_Joystick* j = Attached(nId);
    if (!j) return false;
    // Reset first so the minimums stay 0; the maximum matches AxisValue's range.
    caps = JOYCAPS{};
    caps.nXMax = caps.nYMax = 65535;
    if (SDL_JoystickNumHats(j) > 0) caps.nCaps |= JOYCAPS_HAS_POV;
    return true;
}

void JoyUpdate() {
    if (Ready()) SDL_JoystickUpdate();
}

void JoyCloseAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& [id, j] : g_opened) SDL_JoystickClose(j);
    g_opened.clear();
}

int JoyAttachVirtual(int nAxes, int nButtons, int nHats) {
    if (!Ready()) return -1;
    // Returns SDL's device index for the new device, or -1 when SDL refuses it.
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, nAxes, nButtons, nHats);
}

bool JoyDetachVirtual(int nDevice) {
    if (!Ready()) return false;
    return SDL_JoystickDetachVirtual(nDevice) == 0;
}

bool JoySetVirtual(int nDevice, int nAxisX, int nAxisY, int nHat, uint32_t nButtons) {
    if (!Ready()) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    SDL_Joystick* j = Attached(nDevice);
    if (!j) return false;
    bool ok = true;
    // Values are clamped to the Sint16 range (40000 becomes 32767), and axes the device lacks are
    // skipped. Each failure clears ok, but the remaining settings are still attempted.
    auto axis = [&](int n, int v) {
        if (n < SDL_JoystickNumAxes(j))
            ok &= SDL_JoystickSetVirtualAxis(j, n, Sint16(std::clamp(v, -32768, 32767))) == 0;
    };
    axis(0, nAxisX);
    axis(1, nAxisY);
    // nHat is passed as SDL's hat bits, not as an angle.
    if (SDL_JoystickNumHats(j) > 0) ok &= SDL_JoystickSetVirtualHat(j, 0, Uint8(nHat)) == 0;
    int n = std::min(32, SDL_JoystickNumButtons(j));
    for (int i = 0; i < n; ++i) ok &= SDL_JoystickSetVirtualButton(j, i, (nButtons >> i) & 1) == 0;
    return ok;
}

}  // namespace platform

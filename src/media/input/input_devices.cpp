/*
 * Default device reads, each forwarded to the platform layer. The atomic pointer to the installed
 * device set starts at the default and returns to it when null is installed.
 */
#include "media/input/input_devices.h"

#include <atomic>

#include "platform/keyboard.h"

bool cInputDevices::KeyDown(int nVirtKey) { return platform::KeyboardIsDown(nVirtKey); }
int cInputDevices::JoyNumDevs() { return platform::JoyNumDevs(); }
bool cInputDevices::JoyGetPos(int nId, JOYPOS& pos) { return platform::JoyGetPos(nId, pos); }
bool cInputDevices::JoyGetCaps(int nId, JOYCAPS& caps) { return platform::JoyGetCaps(nId, caps); }

namespace {
cInputDevices g_DefaultDevices;
std::atomic<cInputDevices*> g_pDevices{&g_DefaultDevices};
}  // namespace

cInputDevices& InputDevices() { return *g_pDevices.load(); }
cInputDevices* SetInputDevices(cInputDevices* p) { return g_pDevices.exchange(p ? p : &g_DefaultDevices); }

// Joysticks through SDL, read the way the Windows multimedia joystick calls read them: device
// numbers 0 to JoyNumDevs() - 1 in SDL's device order, axes as 0..65535, the first hat as an
// angle in hundredths of a degree, buttons as a bit mask. A device that was unplugged fails its
// read; the number is opened again (possibly a new device) by the next read after that.
// The states are refreshed by the event pump (or JoyUpdate).
#pragma once
#include <cstdint>

namespace platform {

constexpr uint32_t JOY_POV_CENTERED = 0xFFFF;  // no hat, or the hat is in its rest position
constexpr uint32_t JOYCAPS_HAS_POV = 0x10;

struct JOYPOS {
    uint32_t nX = 0, nY = 0;          // 0..65535, 32768 at rest
    uint32_t nPov = JOY_POV_CENTERED; // 0, 4500, ..., 31500 or JOY_POV_CENTERED
    uint32_t nButtons = 0;            // bit i = button i + 1
};
struct JOYCAPS {
    uint32_t nXMin = 0, nXMax = 0, nYMin = 0, nYMax = 0;
    uint32_t nCaps = 0;  // JOYCAPS_HAS_POV
};

int JoyNumDevs();
bool JoyGetPos(int nId, JOYPOS& pos);
bool JoyGetCaps(int nId, JOYCAPS& caps);
// Pulls the devices' current states into what JoyGetPos reads (the event pump does this too).
void JoyUpdate();
// Closes every device opened by the reads (before the joystick subsystem quits).
void JoyCloseAll();

// A virtual device for tools and tests: its SDL device index, or -1.
int JoyAttachVirtual(int nAxes, int nButtons, int nHats);
bool JoyDetachVirtual(int nDevice);
// Sets axis values (-32768..32767), a hat (SDL's hat bits: 1 up, 2 right, 4 down, 8 left) and
// the button mask of a virtual device; seen by reads after the next update.
bool JoySetVirtual(int nDevice, int nAxisX, int nAxisY, int nHat, uint32_t nButtons);

}  // namespace platform

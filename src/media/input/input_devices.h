// What the input records read: the keyboard snapshot by virtual-key code and the joysticks by
// device number. The default reads the real devices through the platform layer; tests install a
// scripted fake.
#pragma once
#include "platform/joystick.h"

using platform::JOYCAPS;
using platform::JOYPOS;

class cInputDevices {
public:
    virtual ~cInputDevices() = default;
    virtual bool KeyDown(int nVirtKey);  // GetAsyncKeyState: the key is down
    virtual int JoyNumDevs();
    virtual bool JoyGetPos(int nId, JOYPOS& pos);    // false: no device answers there
    virtual bool JoyGetCaps(int nId, JOYCAPS& caps);
};

cInputDevices& InputDevices();
cInputDevices* SetInputDevices(cInputDevices* p);  // nullptr restores the default; returns the previous

// Virtual-key codes of the fixed keys.
enum : int {
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
};

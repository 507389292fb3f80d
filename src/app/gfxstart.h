// The graphics part of start-up, as the shell's start-up will run it: the screen mode from
// System.ini and the system data, the window, the renderer (Direct3D falling back to
// DirectDraw), palette and transparent colour, and the first built-in surfaces.
#pragma once
#include <string>

struct cSystemIni;
class cSystemData;

struct cScreenMode {
    int nRenderer = 1;    // 0 DirectDraw, 1 Direct3D
    int nWindowMode = 1;  // g_nWindowMode: 1 window, 0 full screen
    int nVSync = 0;
    int nBpp = 32;
};

// The screen-mode decision: fills mode from the System.ini values (Bpp is written back) and the
// system data; false after the box of an invalid combination.
bool DecideScreenMode(cSystemIni& ini, const cSystemData& sd, int desktopBpp, cScreenMode& mode);

// Window (placed as "user_data\Window.dat" says), renderer, palette, key and surfaces 1, 51 and
// 45 (the loading picture shown at once).
// False when start-up would end (the message is already out).
bool StartGraphics(cScreenMode& mode);
void StopGraphics();
// The last frame handed to the window (ARGB8888), as a P6 picture; empty before the first.
std::string LastFramePpm();

// player --frames N after start-up: the title picture with a frame counter, N frames; --dump
// writes the last frame handed to the window as P6. Returns the exit code.
int RunTitleFrames(int nFrames, const std::string& dumpPath);

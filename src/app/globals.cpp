// The shell's program-wide objects, built before the entry in this order and destroyed after it
// in reverse. The others live in their libraries (thLoad with the stage loader).
#include "app/mainwindow.h"
#include "app/scenemgr.h"
#include "app/startup.h"
#include "app/winmain.h"

cMainWindow g_MainWnd;
cThread thGame;
cSceneManager g_SceneMgr;
std::string g_strCmdLineStage;

/*
 * Holds the installed scene host; a do-nothing default stands in when none is installed.
 */
#include "stage/scene.h"

namespace {
cSceneHost g_DefaultHost;
cSceneHost* g_pHost = &g_DefaultHost;
}  // namespace

cSceneHost& SceneHost() { return *g_pHost; }

cSceneHost* SetSceneHost(cSceneHost* p) {
    // The default is returned as nullptr, so passing the result back restores it.
    cSceneHost* prev = g_pHost == &g_DefaultHost ? nullptr : g_pHost;
    g_pHost = p ? p : &g_DefaultHost;
    return prev;
}

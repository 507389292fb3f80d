#include "app/startup.h"

#include "stage/scene.h"

cBootData g_BootData;
int g_nWindowMode = 1;
int32_t g_bGameStarted = 0;

void cBootData::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nDrawMode);
    FIELD(m_bNoDialog);
}

int InitGame(const cStartArgs& args, cSceneHost& host) {
    (void)args;
    host.m_nFps = 60;
    host.m_nFadeStep = 10;
    return 1;
}

void ExitGame(const std::function<void()>& destroyScenes) {
    if (destroyScenes) destroyScenes();
}

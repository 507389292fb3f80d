/*
 * Keeps the installed services behind a file-local pointer; that pointer starts at a default
 * object, and returns to it when null is installed, whose hooks report every block present and
 * find no graphic.
 */
#include "stagedata/hooks.h"

#include "stagedata/paletteobj.h"

namespace {
cStageDataServices g_DefaultServices;
cStageDataServices* g_pServices = &g_DefaultServices;
}  // namespace

int32_t cStageDataServices::EvalBlockCond(const cPaletteObj&, uint8_t&) { return 1; }

DDSURFACEDATA* cStageDataServices::SelectGraphic(int32_t, int32_t, int32_t, int& sx, int& sy) {
    sx = sy = 0;
    return nullptr;
}

cStageDataServices& StageDataServices() { return *g_pServices; }

cStageDataServices* SetStageDataServices(cStageDataServices* p) {
    // The default reports as null, so handing the result back restores it.
    cStageDataServices* old = g_pServices == &g_DefaultServices ? nullptr : g_pServices;
    g_pServices = p ? p : &g_DefaultServices;
    return old;
}

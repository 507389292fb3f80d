/*
 * Places a windowed game at start-up from the stored record: ReadWindowData loads and clamps it,
 * DecideWindowPlacement turns it into a position plus either a free client size or a whole zoom,
 * and PlaceGameWindow applies that, falling back to the largest fitting zoom centred when neither
 * is set.
 */
#include "app/windowdata.h"

#include <algorithm>

#include "platform/window.h"

bool ReadWindowData(cWindowData& wd, const char* path, int workW, int workH) {
    if (!wd.Load(path)) return false;
    wd.Clamp(workW, workH);
    return true;
}

int StoredZoom(const cWindowData& wd) {
    if (wd.width <= 0 || wd.height <= 0 || wd.width % 640 || wd.height % 480) return 0;
    int z = wd.width / 640;
    // Both factors must match: 1280 x 960 gives 2, while 1280 x 480 gives 0 because the width
    // factor 2 differs from the height factor 1.
    return z == wd.height / 480 ? z : 0;
}

cWindowPlacement DecideWindowPlacement(const cWindowData* wd, int nWindowMode) {
    cWindowPlacement p;
    if (!wd) return p;
    p.bMove = true;
    p.x = wd->x, p.y = wd->y;
    if (nWindowMode == 2) p.w = wd->width, p.h = wd->height;
    else p.nZoom = StoredZoom(*wd);
    p.bMaximize = wd->zoomed != 0;
    return p;
}

void PlaceGameWindow(int nWindowMode) {
    if (nWindowMode == 0) return;
    int ww = 0, wh = 0;
    platform::DesktopWorkArea(ww, wh);
    cWindowData wd;
    const bool bLoaded = ReadWindowData(wd, WINDOW_DATA_FILE, ww, wh);
    const cWindowPlacement p = DecideWindowPlacement(bLoaded ? &wd : nullptr, nWindowMode);
    if (p.bMove) platform::WindowSetPosition(p.x, p.y);
    if (p.w > 0 && p.h > 0) {
        platform::WindowSetClientSize(p.w, p.h);
    } else if (p.nZoom > 0) {
        platform::WindowSetZoom(p.nZoom);
    } else {
        // The largest zoom that fits, centred on the desktop, as the main window's ZoomMax does.
        platform::WindowZoom(std::max(platform::WindowMaxZoom(), 1));
        platform::WindowCenter();
    }
    if (p.bMaximize) platform::WindowMaximize();
}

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
    return z == wd.height / 480 ? z : 0;
}

void PlaceGameWindow(int nWindowMode) {
    if (nWindowMode == 0) return;
    int ww = 0, wh = 0;
    platform::DesktopWorkArea(ww, wh);
    cWindowData wd;
    if (ReadWindowData(wd, WINDOW_DATA_FILE, ww, wh)) {
        platform::WindowSetPosition(wd.x, wd.y);
        int z = StoredZoom(wd);
        if (z > 0) {
            platform::WindowSetZoom(z);
            return;
        }
    }
    int z = std::max(platform::WindowMaxZoom(), 1);
    platform::WindowSetZoom(z);
    platform::WindowSetPosition((ww - 640 * z) / 2, (wh - 480 * z) / 2);
}

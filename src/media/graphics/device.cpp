// Renderer state, set-up and release, the virtual back buffer, the draw state and the present.
// The pixels themselves are elsewhere: storage in pixels.cpp, formats in pixelformat.cpp, the frame
// as an image in frameimage.cpp.
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "core/log.h"
#include "core/timer.h"
#include "media/graphics/graphics.h"
#include "platform/msgbox.h"
#include "platform/window.h"

int g_nRenderer = 0, g_bDDInit = 0, g_nScreenWidth = 0, g_nScreenHeight = 0, g_nBpp = 0, g_nBytePerPixel = 0;
int g_nDDWindowMode = 0, g_bVSync = 0, g_nBackBufferArg = 0, g_nRefreshRate = 0, g_bRefreshVSync = 0, g_nDesktopBpp = 0;
DDSURFACEDATA* g_lpSurfaceArray = nullptr;
int g_nSurfaceCount = 0;
SURFACETABLE* g_lpSurfaceTable = nullptr;
std::unique_ptr<DTCON> lpDTCon;
std::unique_ptr<DDCON> lpDDCon;
int g_bD3DDevice = 0;
int g_bDDObject = 0;
int g_bDDClipper = 0;
RECT g_rcDDClient;
DWORD g_dwTransmit = 0;
PIXELFORMATDATA g_pfdBackBuffer, g_pfdSurface;
DDSURFACEDATA g_sdBackBuffer, g_sdPrimary, g_sdSysBackBuffer, g_sdVirBackBuffer, g_sdWork;
PALETTEENTRY g_palMain[256], g_palDisplay[256];
std::list<DDSURFACEDATA*> g_lstRestoreSD;
cDeviceCaps g_DeviceCaps;

namespace {
PresentSink g_PresentSink;
std::function<void(bool)> g_FullScreenSwitch;
std::vector<uint32_t> g_vFrame;
// The DirectDraw palette of an 8-bit display (lpDDPalette).
int g_bDDPalette = 0;
}  // namespace

void SetPresentSink(PresentSink sink) { g_PresentSink = std::move(sink); }
void SetFullScreenSwitch(std::function<void(bool)> fn) { g_FullScreenSwitch = std::move(fn); }

void DDAnalysePixelFormat(PIXELFORMATDATA* pfd) {
    if (lpDTCon || !pfd) return;
    // The primary's format of this renderer: R5G6B5 at 16 bits, X8R8G8B8 deeper.
    const PIXELFORMATDATA& prim = g_nBpp == 16 ? PF_R5G6B5 : PF_A8R8G8B8;
    pfd->nShiftR = prim.nShiftR, pfd->nShiftG = prim.nShiftG, pfd->nShiftB = prim.nShiftB;
    pfd->nMaxR = prim.nMaxR, pfd->nMaxG = prim.nMaxG, pfd->nMaxB = prim.nMaxB;
}

namespace {

// The special DirectDraw surfaces share this: a part with a buffer of the display format.
void MakeDDSurface(DDSURFACEDATA& sd, int w, int h, int memory) {
    DDAllocSurfaceData(&sd);
    sd.lpDDS->surf.Alloc(w, h, g_nBpp, g_nBpp == 8 ? PF_INDEX8 : g_pfdSurface);
    sd.nWidth = sd.nTexWidth = w;
    sd.nHeight = sd.nTexHeight = h;
    sd.nMemory = memory;
}

void InitDDPalette() {
    // Entry i = red i, green i, blue 0; entry 0 blue 255 (replaced when the palette loads).
    for (int i = 0; i < 256; ++i) g_palDisplay[i] = PALETTEENTRY{BYTE(i), BYTE(i), 0, 0};
    g_palDisplay[0].peBlue = 255;
    g_bDDPalette = 1;
}

void HideCursorFully() {
    while (platform::CursorShow(false) >= 0) {
    }
}

void ShowCursorFully() {
    while (platform::CursorShow(true) < 0) {
    }
}

// Windowed Direct3D with VSync asks the display for 60 Hz; any other rate turns VSync off and
// the frame limiter paces the frames.
void CheckRefreshRate() {
    int rate = g_DeviceCaps.nRefreshRate >= 0 ? g_DeviceCaps.nRefreshRate : platform::DisplayRefreshRate();
    // The desktop's mode is not ours to change: a display not at 60 Hz refuses the test.
    if (rate != 60) ReportLog("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
    ReportLogF("RefreshRate : %d", rate);
    if (rate != 60) {
        g_bVSync = 0;
        ReportLog("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
    }
}

int DDInitD3D(int width, int height, int bpp) {
    (void)width, (void)height;
    lpDTCon = std::make_unique<DTCON>();
    lpDTCon->dwAlphaOp = D3DTOP_MODULATE;
    if (g_nDDWindowMode && g_bVSync) CheckRefreshRate();
    lpDTCon->bPow2Only = g_DeviceCaps.bPow2Only;
    lpDTCon->bSquareOnly = g_DeviceCaps.bSquareOnly;
    lpDTCon->nMaxTextureWidth = g_DeviceCaps.nMaxTextureWidth;
    lpDTCon->nMaxTextureHeight = g_DeviceCaps.nMaxTextureHeight;
    PIXELFORMATDATA back;
    const char* backName = nullptr;
    if (bpp == 16) {
        g_pfdSurface = PF_A1R5G5B5;
        g_pfdBackBuffer = g_nDDWindowMode ? PF_A1R5G5B5 : PF_R5G6B5;
        back = g_pfdBackBuffer;
        backName = g_nDDWindowMode ? "A1R5G5B5" : "R5G6B5";
    } else if (bpp == 32) {
        g_pfdSurface = PF_A8R8G8B8;
        back = PF_A8R8G8B8;
        backName = "X8R8G8B8";
    } else {
        return 0;
    }
    if (g_DeviceCaps.nVertexProcessing <= 0) {
        ECLog("CreateDevice Err");
        return 0;
    }
    g_bD3DDevice = 1;
    ReportLog(g_DeviceCaps.nVertexProcessing >= 2 ? "Device HAL-HARD" : "Device HAL-SOFT");
    ReportLog(backName);
    DDResetDrawColor();
    DDResetColorOp();
    DDResetAlphaOp();
    DDAllocSurfaceData(&g_sdBackBuffer);
    g_sdBackBuffer.lpDT->tex.Alloc(g_nScreenWidth, g_nScreenHeight, bpp, back);
    g_sdBackBuffer.lpDT->bHasTexture = 1;
    g_sdBackBuffer.lpDT->bRenderTarget = 1;
    g_sdBackBuffer.lpDT->nId = 0;
    g_sdBackBuffer.nWidth = g_sdBackBuffer.nTexWidth = g_nScreenWidth;
    g_sdBackBuffer.nHeight = g_sdBackBuffer.nTexHeight = g_nScreenHeight;
    std::strcpy(g_sdBackBuffer.szName, "BackBuffer");
    lpDTCon->nNextTextureId = 1;
    DDAllocSurfaceData(&g_sdVirBackBuffer);
    DDSetVirtualBackBuffer(0);
    lpDTCon->bCopyingVirtual = 0;
    DDCreateSurface(&g_sdVirBackBuffer, g_nScreenWidth, g_nScreenHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT);
    std::strcpy(g_sdVirBackBuffer.szName, "VirBackBuffer");
    DDCreateSurface(&g_sdWork, g_nScreenWidth, g_nScreenHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT);
    std::strcpy(g_sdWork.szName, "WorkSD");
    lpDTCon->lpDefaultTarget = &g_sdBackBuffer;
    if (!g_nDDWindowMode) HideCursorFully();
    return 1;
}

// An emulated DirectDraw call of the set-up fails when the device facts say so; its text goes
// to the run log.
bool DDCallFails(int code, const char* text) {
    if (g_DeviceCaps.nFailingDDCall != code) return false;
    ReportLog(text);
    return true;
}

// Surfaces, palette and pixel format shared by both DirectDraw set-ups; 0 or an error code.
int DDInitSurfaces(int width, int height, int bpp, int palBpp) {
    // The surfaces hold the game's depth whatever the desktop's (the frame is converted), so
    // its format is known before they are made.
    if (bpp > 8) DDAnalysePixelFormat(&g_pfdSurface);
    if (DDCallFails(CREATESURFACE_ERR, "Primary CreateSurface Err")) return CREATESURFACE_ERR;
    MakeDDSurface(g_sdPrimary, width, height, 0);
    if (!g_nDDWindowMode && DDCallFails(GETATTACHEDSURFACE_ERR, "GetAttachedSurface Err")) return GETATTACHEDSURFACE_ERR;
    MakeDDSurface(g_sdBackBuffer, width, height, 0);
    MakeDDSurface(g_sdSysBackBuffer, width, height, 1);
    if (DDCallFails(CREATEPALETTE_ERR, "CreatePalette Err")) return CREATEPALETTE_ERR;
    InitDDPalette();
    if (palBpp <= 8 && DDCallFails(SETPALETTE_ERR, "SetPalette Err")) return SETPALETTE_ERR;
    return 0;
}

int DDInitFullScreen(int width, int height, int bpp) {
    if (DDCallFails(CREATEEX_ERR, "DirectDrawCreateEx Err")) return CREATEEX_ERR;
    g_bDDObject = 1;
    if (DDCallFails(SETCOOPLEVEL_ERR, "SetCooperativeLevel Err")) return SETCOOPLEVEL_ERR;
    // Any of the three depths is shown by converting the frame; others have no display mode.
    if ((bpp != 8 && bpp != 16 && bpp != 32) || DDCallFails(SETDISPLAYMODE_ERR, "")) {
        ReportLog("SetDisplayMode Err");
        return SETDISPLAYMODE_ERR;
    }
    if (int err = DDInitSurfaces(width, height, bpp, bpp)) return err;
    HideCursorFully();
    return 0;
}

int DDInitWindow(int width, int height, int bpp) {
    int x = 0, y = 0, w = width, h = height;
    platform::WindowClientRect(x, y, w, h);
    g_rcDDClient = RECT{x, y, x + w, y + h};
    g_nDesktopBpp = platform::DesktopBpp();
    if (DDCallFails(CREATEEX_ERR, "DirectDrawCreateEx Err")) return CREATEEX_ERR;
    g_bDDObject = 1;
    if (DDCallFails(SETCOOPLEVEL_ERR, "SetCooperativeLevel Err")) return SETCOOPLEVEL_ERR;
    if (bpp != 8 && bpp != 16 && bpp != 32) {
        ReportLog("Primary CreateSurface Err");
        return CREATESURFACE_ERR;
    }
    // The surfaces keep the game's size: the window scales the client area to whatever zoom.
    if (int err = DDInitSurfaces(width, height, bpp, g_nDesktopBpp)) return err;
    if (DDCallFails(CLIPPER_ERR, "CreateClipper Err")) return CLIPPER_ERR;
    g_bDDClipper = 1;
    if (DDCallFails(SETHWND_ERR, "SetHWnd Err")) return SETHWND_ERR;
    if (DDCallFails(SETCLIPPER_ERR, "SetClipper Err")) return SETCLIPPER_ERR;
    ShowCursorFully();
    return 0;
}

// The result of a DirectDraw set-up as a success flag: true for 0 (every code that is not an
// error); an error code logs its name and gives false.
bool DDErrName(int code) {
    const char* name = nullptr;
    switch (code) {
        case CREATEEX_ERR: name = "CREATEEX_ERR"; break;
        case SETCOOPLEVEL_ERR: name = "SETCOOPLEVEL_ERR"; break;
        case SETDISPLAYMODE_ERR: name = "SETDISPLAYMODE_ERR"; break;
        case CREATESURFACE_ERR: name = "CREATESURFACE_ERR"; break;
        case GETATTACHEDSURFACE_ERR: name = "GETATTACHEDSURFACE_ERR"; break;
        case CREATEPALETTE_ERR: name = "CREATEPALETTE_ERR"; break;
        case SETPALETTE_ERR: name = "SETPALETTE_ERR"; break;
        case CLIPPER_ERR: name = "CLIPPER_ERR"; break;
        case SETHWND_ERR: name = "SETHWND_ERR"; break;
        case SETCLIPPER_ERR: name = "SETCLIPPER_ERR"; break;
        default: return true;
    }
    ECLog(name);
    return false;
}

}  // namespace

bool DDInit(int renderer, void* hWnd, int width, int height, int bpp, int bVSync, int windowMode, int backBufferArg,
            int refreshRate, int bRefreshVSync, DDSURFACEDATA* lpSurfaceArray, SURFACETABLE* lpSurfaceTable, int nSurfaceCount) {
    (void)hWnd;
    g_nRenderer = renderer;
    g_nScreenWidth = width;
    g_nScreenHeight = height;
    g_nBpp = bpp;
    g_nBytePerPixel = bpp / 8;
    g_bVSync = bVSync;
    g_nDDWindowMode = windowMode;
    g_nBackBufferArg = backBufferArg;
    g_nRefreshRate = refreshRate;
    g_bRefreshVSync = bRefreshVSync;
    g_lpSurfaceArray = lpSurfaceArray;
    g_lpSurfaceTable = lpSurfaceTable;
    g_nSurfaceCount = nSurfaceCount;
    ReportLogF("VSync : %d", bVSync);
    if (renderer != 0) {
        // Direct3D refuses any depth but 16 and 32; start-up then falls back to DirectDraw.
        if (!DDInitD3D(width, height, bpp)) return false;
    } else {
        if (g_bDDInit) DDRelease();
        lpDDCon = std::make_unique<DDCON>();
        int err = windowMode ? DDInitWindow(width, height, bpp) : DDInitFullScreen(width, height, bpp);
        if (!DDErrName(err)) return false;
    }
    g_bDDInit = 1;
    return true;
}

void DDRelease() {
    if (g_bDDObject || lpDTCon || g_bD3DDevice) {
        // The table's surfaces, then the device's own; a record the renderer never made is empty.
        for (int i = 0; i < g_nSurfaceCount && g_lpSurfaceArray; ++i) DDReleaseSurface(&g_lpSurfaceArray[i]);
        for (DDSURFACEDATA* sd : {&g_sdBackBuffer, &g_sdPrimary, &g_sdSysBackBuffer, &g_sdWork, &g_sdVirBackBuffer})
            DDReleaseSurface(sd);
    }
    g_bDDPalette = 0;
    g_bDDClipper = 0;
    g_bDDObject = 0;
    g_bD3DDevice = 0;
    lpDDCon.reset();
    lpDTCon.reset();
    g_lstRestoreSD.clear();
}

void DDExit() { DDRelease(); }

int DDBeginScene() {
    if (!g_bD3DDevice || !lpDTCon) return 0;
    lpDTCon->bInScene = 1;
    return 1;
}

void DDEndScene() {
    if (g_bD3DDevice && lpDTCon) lpDTCon->bInScene = 0;
}

int DDSetRenderTarget(DDSURFACEDATA* lpSD) {
    if (!lpSD || !lpSD->lpDT || !lpSD->lpDT->bRenderTarget) return 0;
    if (!lpSD->lpDT->bHasTexture) {
        ReportLogEC("SetRenderTarget Err %x (%s)", 0x8876086cu, lpSD->szFileName);
        return 0;
    }
    return 1;
}

void DDSetVirtualBackBuffer(int on) {
    if (!lpDTCon) return;
    if (lpDTCon->bVirtualBack && !on && g_sdVirBackBuffer.lpDT && g_sdVirBackBuffer.lpDT->bHasTexture)
        DDCopyVirBackBuffer(&g_sdBackBuffer, &g_sdVirBackBuffer);
    lpDTCon->bVirtualBack = on;
    lpDTCon->lpDefaultTarget = on ? &g_sdVirBackBuffer : &g_sdBackBuffer;
}

int DDResolveVirBackBuffer(DDSURFACEDATA** lplpSD) {
    if (lpDTCon && lpDTCon->bVirtualBack && *lplpSD == &g_sdBackBuffer) {
        *lplpSD = &g_sdVirBackBuffer;
        return 1;
    }
    return 0;
}

void DDCopyVirBackBuffer(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD) {
    if (!lpDTCon) return;
    lpDTCon->bCopyingVirtual = 1;
    DDSetAlphaOp(D3DTOP_DISABLE);
    DDBltFast(lpDstSD, 0, 0, lpSrcSD->nWidth, lpSrcSD->nHeight, lpSrcSD, 0, 0, 0);
    DDResetAlphaOp();
    lpDTCon->bCopyingVirtual = 0;
}

void DDResolveLink(DDSURFACEDATA** lplpSD) {
    if (lpDTCon && *lplpSD && (*lplpSD)->lpLink) *lplpSD = (*lplpSD)->lpLink;
}

void DDSetDrawColor(D3DCOLOR c) { if (lpDTCon) lpDTCon->dwDrawColor = c; }
void DDResetDrawColor() { if (lpDTCon) lpDTCon->dwDrawColor = 0xFFFFFFFF; }
void DDSetColorOp(DWORD op) { if (lpDTCon) lpDTCon->dwColorOp = op; }
void DDResetColorOp() { if (lpDTCon) lpDTCon->dwColorOp = D3DTOP_MODULATE; }
void DDSetAlphaOp(DWORD op) { if (lpDTCon) lpDTCon->dwAlphaOp = op; }
void DDResetAlphaOp() { if (lpDTCon) lpDTCon->dwAlphaOp = D3DTOP_SELECTARG1; }

int DDIsFullScreenBack(const DDSURFACEDATA* lpSD) { return lpSD == &g_sdBackBuffer && g_nDDWindowMode == 0; }

namespace {
void HandOver() {
    DDBackBufferARGB(g_vFrame);
    if (g_PresentSink && !g_vFrame.empty()) g_PresentSink(g_vFrame.data(), g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight);
}
}  // namespace

int DDPresent(int fps, int a, int b) {
    if (!lpDTCon) return 1;
    if (lpDTCon->bVirtualBack) DDCopyVirBackBuffer(&g_sdBackBuffer, &g_sdVirBackBuffer);
    if (!g_bVSync)
        while (!CheckFrameTime(uint32_t(fps), a, b)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DDEndScene();
    HandOver();
    return 1;
}

void DDFlip() {
    if (lpDTCon || !g_bDDObject) return;
    HandOver();
}

int DDSetDialogBoxMode(int on) {
    if (g_nDDWindowMode) return 1;
    if (lpDTCon && on) DDEndScene();
    if (g_FullScreenSwitch) g_FullScreenSwitch(!on);
    if (on)
        platform::CursorShow(true);
    else
        HideCursorFully();
    return 1;
}

int DDMesBox(const std::string& text, const std::string& caption, unsigned type) {
    if (!DDSetDialogBoxMode(1)) {
        ECLogF("DDMesBox 失敗! %s, %s", text.c_str(), caption.c_str());
        return 0;
    }
    int pressed = platform::ShowMessageBox(text, caption, type);
    DDSetDialogBoxMode(0);
    return pressed;
}

// The graphics wrapper's records and globals. Every surface is a CPU pixel buffer; the renderer
// setting (Direct3D or DirectDraw) and the colour depth choose the algorithms and formats:
//   Direct3D 32-bit: textures A8R8G8B8, back buffer X8R8G8B8;
//   Direct3D 16-bit: textures A1R5G5B5, back buffer R5G6B5 (full screen) or A1R5G5B5 (window);
//   DirectDraw: 8-bit palette indices, 16-bit R5G6B5, 32-bit X8R8G8B8 for every surface.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/media.h"

using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using D3DCOLOR = uint32_t;

// Texture stage operations (the values of Direct3D's enumeration).
enum : DWORD {
    D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
    D3DTOP_ADD = 7, D3DTOP_SUBTRACT = 10, D3DTOP_BLENDFACTORALPHA = 14,
};

enum : int { DTMEMORYTYPE_VIDEO_RT = 0, DTMEMORYTYPE_SYSTEM = 1, DTMEMORYTYPE_VIDEO_NORT = 2 };

// Error codes of the DirectDraw set-up and of the loaders.
enum : int {
    CREATEEX_ERR = 1, SETCOOPLEVEL_ERR = 2, SETDISPLAYMODE_ERR = 3, CREATESURFACE_ERR = 4,
    GETATTACHEDSURFACE_ERR = 5, CREATEPALETTE_ERR = 6, SETPALETTE_ERR = 7, LOADIMAGE_ERR = 8,
    SETCOLORKEY_ERR = 9, CLIPPER_ERR = 10, SETHWND_ERR = 11, SETCLIPPER_ERR = 12,
};

struct PIXELFORMATDATA {
    int nShiftR = 0, nShiftG = 0, nShiftB = 0, nShiftA = 0;
    int nMaxR = 0, nMaxG = 0, nMaxB = 0, nMaxA = 0;
};

struct PALETTEENTRY {
    BYTE peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};
struct RGBTRIPLE {
    BYTE rgbtBlue = 0, rgbtGreen = 0, rgbtRed = 0;
};

// A pixel buffer: rows of pitch bytes, bpp bits per pixel in format pf.
struct cPixels {
    std::vector<uint32_t> vStore;  // 4-byte aligned storage
    int nWidth = 0, nHeight = 0, nBpp = 0, nPitch = 0;
    PIXELFORMATDATA pf;
    void Alloc(int w, int h, int bpp, const PIXELFORMATDATA& fmt);
    bool Empty() const { return vStore.empty(); }
    uint8_t* Row(int y) { return reinterpret_cast<uint8_t*>(vStore.data()) + size_t(y) * size_t(nPitch); }
    const uint8_t* Row(int y) const { return reinterpret_cast<const uint8_t*>(vStore.data()) + size_t(y) * size_t(nPitch); }
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t v);
    // Every pixel of [x0, x1) x [y0, y1) (already inside the buffer) set to v.
    void FillRect(int x0, int y0, int x1, int y1, uint32_t v);
};

// 0: drawing runs every step that changes state but writes no pixel (DDSetPixelWrites).
extern int g_bPixelWrites;

// Direct3D part of a record.
struct DTDATA {
    int nId = 0;
    cPixels tex;            // the texture (nTexWidth x nTexHeight), or the device back buffer
    int bHasTexture = 0;    // the texture exists (not a variant, creation succeeded)
    int nMemType = 0;
    int bKey = 0;
    int bRenderTarget = 0;
    std::unique_ptr<BYTE[]> lpIndexMap;  // palette index per pixel (DDBuildIndexMap)
};

// DirectDraw part of a record.
struct DDSDATA {
    cPixels surf;
    int bColorKey = 0;      // the source colour key g_dwTransmit is set
    std::unique_ptr<BYTE[]> lpIndexMap;
};

// A surface record owns its renderer's part (made by DDAllocSurfaceData, freed by
// DDReleaseSurface or with the record); records move but are not copied.
struct DDSURFACEDATA {
    std::unique_ptr<DTDATA> lpDT;
    std::unique_ptr<DDSDATA> lpDDS;
    char szName[260] = {};
    int nWidth = 0, nHeight = 0, nTexWidth = 0, nTexHeight = 0;
    char szFileName[260] = {};
    int nMemory = 0;
    int nMirrorW = 0, nMirrorH = 0;
    DDSURFACEDATA* lpLink = nullptr;
    int bLost = 0;
};

struct SURFACETABLE {
    char szFileName[260] = {};
    int bKey = 0, nDDMemory = 0, nD3DMemType = 0, bVariant = 0, bIndexMap = 0, bOptional = 0;
    int nMirrorW = 0, nMirrorH = 0, nWidth = 0, nHeight = 0;
    SURFACETABLE() = default;
    SURFACETABLE(const char* file, int key, int ddMem, int d3dMem, int variant, int indexMap, int optional,
                 int mirrorW, int mirrorH, int w, int h);
};

// Device limits of the Direct3D renderer (tests change them before DDInit).
struct cDeviceCaps {
    int bPow2Only = 0, bSquareOnly = 0;
    int nMaxTextureWidth = 16384, nMaxTextureHeight = 16384;
    // Display facts the set-up reads: refresh rate in Hz (-1: ask the display), the DirectDraw
    // call that fails (its set-up error code; 0 none), and the vertex processing the device
    // offers (2 hardware, 1 software only, 0 no device at all).
    int nRefreshRate = -1;
    int nFailingDDCall = 0;
    int nVertexProcessing = 2;
    // DirectDraw: the largest surface side that can be made (tests lower it to make creation fail).
    int nMaxSurfaceSide = 16384;
};
extern cDeviceCaps g_DeviceCaps;

struct DTCON {
    int bPow2Only = 0, bSquareOnly = 0, bDynamicTextures = 1;
    int nMaxTextureWidth = 16384, nMaxTextureHeight = 16384;
    int bVirtualBack = 0;
    DDSURFACEDATA* lpDefaultTarget = nullptr;
    int bCopyingVirtual = 0;
    RGBTRIPLE rgbTransmit, rgbTransmit16;
    DWORD dwTransmit = 0;
    D3DCOLOR dwTransmitARGB = 0;
    WORD wTransmit_16 = 0, wTransmit_16A = 0;
    int bInScene = 0;
    D3DCOLOR dwDrawColor = 0xFFFFFFFF;
    DWORD dwColorOp = D3DTOP_MODULATE, dwAlphaOp = D3DTOP_SELECTARG1;
    D3DCOLOR dwTextureFactor = 0;  // the device's texture factor, set by the fills
    int nNextTextureId = 0;
    std::string strTextureErr;
};

struct DDCON {
    RGBTRIPLE rgbTransmit, rgbTransmit16;
    int nNextSurfaceId = 0;
};

constexpr int SURFACE_COUNT = 72;

extern int g_nRenderer, g_bDDInit, g_nScreenWidth, g_nScreenHeight, g_nBpp, g_nBytePerPixel;
extern int g_nDDWindowMode, g_bVSync, g_nBackBufferArg, g_nRefreshRate, g_bRefreshVSync, g_nDesktopBpp;
extern DDSURFACEDATA* g_lpSurfaceArray;
extern int g_nSurfaceCount;
extern SURFACETABLE* g_lpSurfaceTable;
extern std::unique_ptr<DTCON> lpDTCon;  // the Direct3D renderer is active
extern std::unique_ptr<DDCON> lpDDCon;
extern int g_bD3DDevice;   // the Direct3D device exists (lpDevice)
extern int g_bDDObject;    // the DirectDraw object exists (lpDD)
extern int g_bDDClipper;   // the windowed primary has its clipper (lpDDClipper)
extern RECT g_rcDDClient;  // client rectangle in screen coordinates (DirectDraw windowed)
extern DWORD g_dwTransmit;
extern PIXELFORMATDATA g_pfdBackBuffer, g_pfdSurface;
extern DDSURFACEDATA g_sdBackBuffer, g_sdPrimary, g_sdSysBackBuffer, g_sdVirBackBuffer, g_sdWork;
extern DDSURFACEDATA g_sdSurface[SURFACE_COUNT];
extern SURFACETABLE g_stSurfaceTable[SURFACE_COUNT];
extern PALETTEENTRY g_palMain[256], g_palDisplay[256];
extern std::list<DDSURFACEDATA*> g_lstRestoreSD;
extern DDSURFACEDATA g_sdFontDigit[3];
extern SURFACETABLE g_stFontDigit[3];
extern std::vector<DDSURFACEDATA> g_vecScreenSD;
extern std::vector<SURFACETABLE> g_vecScreenST;
extern std::list<DDSURFACEDATA> g_lstPictureSD, g_lstMessageSD;
extern std::list<SURFACETABLE> g_lstPictureST, g_lstMessageST;
// The stage's database pictures with their recipes beside them (element i of one belongs to
// element i of the other): four character-sheet records per extra character bitmap, four per
// sword type, two per animation effect.
extern std::vector<DDSURFACEDATA> g_vecCharaExcSD, g_vecSwordSD, g_vecEffectSD;
extern std::vector<SURFACETABLE> g_vecCharaExcST, g_vecSwordST, g_vecEffectST;

// Pixel formats.
extern const PIXELFORMATDATA PF_A8R8G8B8, PF_A1R5G5B5, PF_R5G6B5, PF_INDEX8;

// Channel conversions: a field of maximum max to 8 bits (c * 255 / max) and back with rounding.
inline int Widen(int v, int max) { return max ? v * 255 / max : 0; }
inline int Narrow(int c, int max) { return (c * max + 127) / 255; }
// An 8-bit colour as a pixel of format pf by the Windows rule c * max / 255 (truncated).
DWORD PackTrunc(const PIXELFORMATDATA& pf, int r, int g, int b);

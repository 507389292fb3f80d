// The graphics wrapper: device, surfaces, loading, blits, batches, fills, palettes, locks and
// the present. Every function keeps the "DD" prefix whichever renderer is active; lpDTCon
// non-null means the Direct3D renderer.
#pragma once
#include <cstdarg>
#include <functional>
#include <string>

#include "core/services.h"
#include "media/graphics/ddtypes.h"

// Device (renderer and present).
bool DDInit(int renderer, void* hWnd, int width, int height, int bpp, int bVSync, int windowMode, int backBufferArg,
            int refreshRate, int bRefreshVSync, DDSURFACEDATA* lpSurfaceArray, SURFACETABLE* lpSurfaceTable, int nSurfaceCount);
void DDRelease();
void DDExit();
int DDPresent(int fps, int a, int b);
// The DirectDraw present of the scene manager: flip or copy of the back buffer.
void DDFlip();
int DDBeginScene();
void DDEndScene();
int DDSetRenderTarget(DDSURFACEDATA* lpSD);
void DDSetVirtualBackBuffer(int on);
int DDResolveVirBackBuffer(DDSURFACEDATA** lplpSD);
void DDCopyVirBackBuffer(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD);
void DDResolveLink(DDSURFACEDATA** lplpSD);
void DDSetDrawColor(D3DCOLOR c);
void DDResetDrawColor();
void DDSetColorOp(DWORD op);
void DDResetColorOp();
void DDSetAlphaOp(DWORD op);
void DDResetAlphaOp();
void DDAnalysePixelFormat(PIXELFORMATDATA* pfd);
int DDIsFullScreenBack(const DDSURFACEDATA* lpSD);
int DDSetDialogBoxMode(int on);
// A box with the display out of full screen if need be: the button pressed, 0 when not shown.
int DDMesBox(const std::string& text, const std::string& caption, unsigned type);

// The finished frame as ARGB8888 (8-bit through g_palDisplay), handed to whoever shows it.
using PresentSink = std::function<void(const uint32_t* argb, int w, int h)>;
void SetPresentSink(PresentSink sink);
// The back buffer converted to ARGB8888 (what the present hands over).
void DDBackBufferARGB(std::vector<uint32_t>& out);
// The pixels a record holds as opaque ARGB8888 (fields widened c * 255 / max, indices through pal).
void DDSurfaceARGB(DDSURFACEDATA* lpSD, std::vector<uint32_t>& out, const PALETTEENTRY* pal);
// A binary PPM (P6) of such pixels.
std::string DDPpmBytes(const std::vector<uint32_t>& argb, int w, int h);
// Full screen is left for a box and entered again (installed by the shell's window).
void SetFullScreenSwitch(std::function<void(bool bFull)> fn);

// Surface records and the table.
void DDAllocSurfaceData(DDSURFACEDATA* lpSD);
void LinkSurfaceVariants();

// Creation and loading.
bool DDCreateSurface(DDSURFACEDATA* lpSD, int width, int height, int keyFlag, int ddMemory, int d3dMemType = 0,
                     int bVariant = 0, int bRestore = 0);
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFileName, int keyFlag, int bpp, int ddMemory, int d3dMemType,
                            int bVariant, int bIndexMap, int nMirrorW, int nMirrorH, int bRestore);
bool DDLoadSurfaces(DDSURFACEDATA* lpSurfaceArray, const int* lpNumbers, int count);
bool DDAddSurface(std::vector<DDSURFACEDATA>& vecSD, std::vector<SURFACETABLE>& vecST, int width, int height, int keyFlag,
                  int ddMemory, int d3dMemType, int bVariant);
bool DDAddSurfaceList(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST, int width, int height, int keyFlag,
                      int ddMemory, int d3dMemType, int bVariant);
bool DDInsertSurfaceList(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST, int index, int width, int height,
                         int keyFlag, int ddMemory, int d3dMemType, int bVariant);
bool DDRemoveSurfaceList(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST, DDSURFACEDATA* lpSD);
void DDReleaseSurface(DDSURFACEDATA* lpSD);
void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& vecSD);
void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& lstSD);
// Releases every record and empties the records and their recipes, so the two stay in step and
// no released record is left for the next owner to draw or add behind.
void DDClearSurfaces(std::vector<DDSURFACEDATA>& vecSD, std::vector<SURFACETABLE>& vecST);
void DDClearSurfaces(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST);
bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFileName, int bpp, int bIndexMap, int nMirrorW, int nMirrorH);
bool DDReloadSurface(DDSURFACEDATA* lpSD, int bpp);
bool CreateMirror(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD, int nMirrorW, int nMirrorH);
bool DDCheckSurfaceErr(int code);
bool DDCheckBmpSize(int* pbTooBig, const char* szFileName, int maxWidth, int maxHeight);
void DDRoundTextureSize(int* pWidth, int* pHeight);
bool DDCheckTextureSize(int width, int height);
// The reason the last picture failed to load ("" when it loaded).
const std::string& DDLastLoadError();

// Blits.
int DDBlt(DDSURFACEDATA* lpDstSD, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh, int keyFlag);
int DDBltFast(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag);
// DDBltFast drawn at once, outside any open batch (the glyphs of the font atlases): the pixels
// of the queued quad without its queueing. DDSetDirectBlts(0) makes it DDBltFast (tests compare).
int DDBltFastDirect(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag);
void DDSetDirectBlts(int on);
// Pixel writes on (1, the default) or off: with 0 every blit, fill and effect still clips,
// queues and keeps its state, but no pixel changes (benchmarks of everything but the pixels).
void DDSetPixelWrites(int on);
int DDBltState(DDSURFACEDATA* lpDstSD, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh,
               int keyFlag, const int* state);
int DDBltFastState(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                   const int* state);
int DDClipBlt(DDSURFACEDATA* lpDstSD, int* dx, int* dy, int* dw, int* dh, DDSURFACEDATA* lpSrcSD, int* sx, int* sy, int* sw, int* sh);
void DDApplyMirror(DDSURFACEDATA* lpSrcSD, int* sx, int* sy, int* sw, int* sh);

// Batches.
void DDBeginBatch(int nMode);
int DDEndBatch();
void DDPauseBatch();
void DDResumeBatch();
void DDBatchGroupSurface(DDSURFACEDATA* lpSD);
void DDBatchGroupSurfaceAt(DDSURFACEDATA* lpSD, int sx, int sy);
void DDBeginFillBatch();
int DDEndFillBatch();
int DDBatchDepth();  // open batches (tests)

// Fills, primitives, bitmap-font text.
DWORD PalNumToRGB(DWORD n);
int DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD colour);
int DDFill(DDSURFACEDATA* lpSD, DWORD colour);
void DDFillRectPal(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD n);
void DDFillPal(DDSURFACEDATA* lpSD, DWORD n);
void DDPixelPal(DDSURFACEDATA* lpSD, int x, int y, DWORD n);
void DDCirclePal(DDSURFACEDATA* lpSD, int cx, int cy, int r, DWORD n);
int DDPutText(DDSURFACEDATA* lpDstSD, int x, int y, int cw, int ch, DDSURFACEDATA* lpFontSD, const char* text);
int DDPrintf(DDSURFACEDATA* lpDstSD, int x, int y, int cw, int ch, DDSURFACEDATA* lpFontSD, const char* fmt, ...)
    __attribute__((format(printf, 7, 8)));

// Transparent colour and palettes.
int SetTrans(const char* szFileName);
void DDSetTransmit(BYTE red, BYTE green, BYTE blue);
bool DDLoadPaletteFromFile(PALETTEENTRY* lpPalette, const char* szFileName);
WORD DDPalToRGB16(const PALETTEENTRY* lpEntry);
// The palette index of every pixel of lpSD into lpIndexMap (made anew, zeroed first).
bool DDBuildIndexMap(std::unique_ptr<BYTE[]>& lpIndexMap, DDSURFACEDATA* lpSD);
int DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD);

// Locked-surface access.
struct DDSURFACEDESC2 {
    int dwSize = 0;
    int lPitch = 0;
    void* lpSurface = nullptr;
};
bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpBits, int bpp);
void DDUnlock(DDSURFACEDATA* lpSD);

class cSurfaceLock {
public:
    cSurfaceLock() = default;
    ~cSurfaceLock() { Unlock(); }
    cSurfaceLock(const cSurfaceLock&) = delete;
    cSurfaceLock& operator=(const cSurfaceLock&) = delete;
    bool Lock(DDSURFACEDATA* lpSD, int depth);
    void Unlock();
    DDSURFACEDATA* m_lpSD = nullptr;
    uint8_t* m_lpBits = nullptr;
    int m_nBitDepth = 32;
    int m_nBytePerPixel = 4;
    int m_nPitch = 0;
    cPixels* m_lpPixels = nullptr;  // the locked buffer
};

// The pixels a record holds (texture or DirectDraw surface); null when it has none.
cPixels* DDPixelsOf(DDSURFACEDATA* lpSD);

// Installs the media services and the graphics calls of the shell services.
void InstallGraphicsServices();
// A cShellServices whose graphics calls answer from the wrapper; the shell derives from it.
class cGraphicsShell : public cShellServices {
public:
    bool IsGraphicsStarted() override;
    bool IsFullScreen() override;
    bool IsDirect3D() override;
    int DisplayBpp() override;
    bool IsVSync() override;
    int DDMesBox(const std::string& text, const std::string& caption, unsigned type) override;
    void DDPrintfBackBuffer(int x, int y, int cw, int ch, int font, const std::string& text) override;
};

// The scene manager's present and per-frame palette work.
extern int g_bBltPresent;  // DirectDraw: copy the back buffer instead of flipping
struct CYCLECOLOR {
    D3DCOLOR dwColor = 0;
    DWORD dwColorOp = 0;
};
extern CYCLECOLOR g_CycleColor[9];
// Start-up's decision: flip only in full screen with VSync on a monitor of at least nFps Hz.
void DDDecideBltPresent(int bVSync, int nFps);
int DDMonitorFrequency();
// Waits for the next vertical blank (installable; tests count the waits).
void DDWaitVBlank();
void SetVBlankWait(std::function<void()> fn);
// Direct3D: DDPresent. DirectDraw: unless bFastStage (a stage above 60 frames per second) wait
// for the vertical blank in a window, and in full screen when flipping (g_bBltPresent off); then
// show the back buffer. 0 only for a lost device.
int DDPresentScene(int nFps, int bFastStage);
// The 8-bit palette variation v with its blend table, read into g_byBlendTable. True and
// nothing done outside DirectDraw at 8 bits.
bool LoadHbtPalette(int v);
// Palette variation v made in place from the palette picture's colours: entries 16 to 207
// rotated down by v rows of 16 (v below 12), or each of those rows a copy of row v - 11.
void DDPaletteVariation(PALETTEENTRY* pal, int v);
bool BounceValue(int* value, int* direction, int step, int low, int high);
// One step of the colour cycling: the nine highlight colours under Direct3D (by nStep), the
// palette entries 208-239 every sixth call at 8 bits when bPaletteCycle is on.
void CycleColors(int nStep, int bPaletteCycle);
void ResetCycleColors();

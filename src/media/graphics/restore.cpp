// Recovery after a device loss. Nothing is lost on Linux: every surface is a memory buffer. The
// recovery runs as written so that a simulated loss (tests) exercises the owners' redrawing:
// pictures come back from their files, work surfaces come back cleared and flagged bLost, and the
// fonts draw their glyph sheets and digit sheets again.
#include <cstring>
#include <set>

#include "core/log.h"
#include "media/graphics/effects.h"
#include "media/text/font.h"

namespace {
bool g_bDeviceLost = false;                  // Direct3D: the device needs a reset
bool g_bPrimaryLost = false;                 // DirectDraw: the primary reports the loss
std::set<const DDSURFACEDATA*> g_setLostDD;  // DirectDraw surfaces that report the loss (lookup only)

bool HasPicture(const DDSURFACEDATA* sd) { return sd->szFileName[0] && std::strcmp(sd->szFileName, "E") != 0; }

void ForgetPixels(DDSURFACEDATA* sd) {
    if (cPixels* px = DDPixelsOf(sd)) std::fill(px->vStore.begin(), px->vStore.end(), 0xDEADBEEFu);
}

void LoseFont(cFont* f) {
    if (lpDTCon) {
        for (cFastFont* ff : {f->m_lpFastFont_Half.get(), f->m_lpFastFont_Full.get()})
            if (ff) ff->m_sd.bLost = 1;
        return;
    }
    for (DDSURFACEDATA* sd : {&f->m_sdWork, f->m_lpFastFont_Half ? &f->m_lpFastFont_Half->m_sd : nullptr,
                              f->m_lpFastFont_Full ? &f->m_lpFastFont_Full->m_sd : nullptr})
        if (sd) ForgetPixels(sd), sd->bLost = 1;
}
}  // namespace

void DDSimulateDeviceLoss() {
    if (lpDTCon) {
        g_bDeviceLost = true;
        for (DDSURFACEDATA* sd : g_lstRestoreSD)
            if (sd->lpDT && sd->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) ForgetPixels(sd);
    } else {
        g_bPrimaryLost = true;
        for (int i = 0; i < g_nSurfaceCount && g_lpSurfaceArray; ++i) {
            DDSURFACEDATA* sd = &g_lpSurfaceArray[i];
            if (!DDPixelsOf(sd)) continue;
            g_setLostDD.insert(sd);
            if (sd->nMemory == 0) ForgetPixels(sd);  // video memory loses its contents
        }
        for (DDSURFACEDATA& sd : g_sdFontDigit)
            if (DDPixelsOf(&sd)) ForgetPixels(&sd), g_setLostDD.insert(&sd);
    }
    for (cFont* f : g_listFont) LoseFont(f);
}

int DDRestoreSurface() {
    ECLog("Restore In");
    if (!lpDTCon) {
        ECLog("DDではDDRestoreSurfaceは未対応");
        return 1;
    }
    for (DDSURFACEDATA* sd : g_lstRestoreSD) {
        DTDATA* dt = sd->lpDT.get();
        if (!dt || dt->nMemType == DTMEMORYTYPE_SYSTEM) continue;  // system memory survives a reset
        if (HasPicture(sd)) {
            const std::string file = sd->szFileName;
            if (DDCreateSurfaceFromFile(sd, file.c_str(), dt->bKey, g_nBpp, sd->nMemory, dt->nMemType, sd->lpLink != nullptr, 0,
                                        sd->nMirrorW, sd->nMirrorH, 1) != 0)
                ECLog("Err");
        } else {
            if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bKey, sd->nMemory, dt->nMemType, sd->lpLink != nullptr, 1)) ECLog("Err");
            sd->bLost = 1;
        }
    }
    for (cFont* f : g_listFont) f->Restore();
    RestoreDigitSurfaces();
    g_bDeviceLost = false;
    ECLog("Restore Out");
    return 1;
}

int DDRestore() {
    if (lpDTCon) {
        ECLog("D3DではDDRestoreは未対応");
        return 1;
    }
    if (!g_bPrimaryLost) return 1;
    g_bPrimaryLost = false;
    for (int i = 0; i < g_nSurfaceCount && g_lpSurfaceArray; ++i) {
        DDSURFACEDATA* sd = &g_lpSurfaceArray[i];
        if (!g_setLostDD.erase(sd)) continue;
        if (sd->nMemory != 0) continue;  // system memory kept its pixels
        if (HasPicture(sd)) DDReloadSurface(sd, g_nBpp);
        else sd->bLost = 1;
    }
    // The digit sheets come back empty; they are drawn again with the fonts' sheets.
    for (DDSURFACEDATA& sd : g_sdFontDigit)
        if (g_setLostDD.erase(&sd)) sd.bLost = 1;
    g_setLostDD.clear();
    for (cFont* f : g_listFont) f->Restore();
    RestoreDigitSurfaces();
    return 1;
}

// Locked-surface access: the scoped lock of either renderer and the DirectDraw lock.
#include "core/log.h"
#include "media/graphics/graphics.h"

// A Direct3D surface gives its texture only if it exists and holds pixels, and a DirectDraw
// surface gives its buffer if it is non-empty; anything else gives null.
cPixels* DDPixelsOf(DDSURFACEDATA* lpSD) {
    if (!lpSD) return nullptr;
    if (lpSD->lpDT) return lpSD->lpDT->bHasTexture && !lpSD->lpDT->tex.Empty() ? &lpSD->lpDT->tex : nullptr;
    if (lpSD->lpDDS) return lpSD->lpDDS->surf.Empty() ? nullptr : &lpSD->lpDDS->surf;
    return nullptr;
}

// Nothing is actually locked: the buffer's first row and pitch are handed out directly, and
// DDUnlock does nothing. This fails without a DirectDraw surface.
bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpBits, int bpp) {
    if (lpDTCon) {
        // Nothing is locked under Direct3D: the caller must not touch the bits.
        ECLog("D3DではDDLockは未対応");
        return false;
    }
    cPixels* px = DDPixelsOf(lpSD);
    if (!px || !lpSD->lpDDS) return false;
    if (lpDesc) {
        lpDesc->dwSize = 124;
        lpDesc->lPitch = px->nPitch;
        lpDesc->lpSurface = px->Row(0);
    }
    // Other depths leave *lplpBits unset but still succeed.
    if (lplpBits && (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) *lplpBits = px->Row(0);
    return true;
}

void DDUnlock(DDSURFACEDATA*) {}

bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD, int depth) {
    // Locking again first releases the previous surface.
    Unlock();
    cPixels* px = DDPixelsOf(lpSD);
    if (!px) return false;
    if (!lpDTCon && !DDLock(lpSD, nullptr, nullptr, depth)) return false;
    m_lpSD = lpSD;
    m_lpPixels = px;
    m_lpBits = px->Row(0);
    m_nPitch = px->nPitch;
    m_nBitDepth = depth;
    m_nBytePerPixel = depth / 8;
    return true;
}

void cSurfaceLock::Unlock() {
    // A second call returns here; the pitch and depth keep their last values.
    if (!m_lpSD) return;
    if (!lpDTCon) DDUnlock(m_lpSD);
    m_lpSD = nullptr;
    m_lpBits = nullptr;
    m_lpPixels = nullptr;
}

// Frames, framed windows and numbers from a strip of digit sprites.
#include "media/graphics/effects.h"

void DDDrawFrame(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int t, DWORD n) {
    DDBeginFillBatch();
    // Top, bottom, left, right: the corners are filled twice.
    DDFillRectPal(lpDstSD, x, y, w, t, n);
    DDFillRectPal(lpDstSD, x, y + h - t, w, t, n);
    DDFillRectPal(lpDstSD, x, y, t, h, n);
    DDFillRectPal(lpDstSD, x + w - t, y, t, h, n);
    DDEndFillBatch();
}

void DDDrawFrameOut(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int t, DWORD n) {
    DDDrawFrame(lpDstSD, x - t, y - t, w + 2 * t, h + 2 * t, t, n);
}

void DDDrawWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpPicSD, int t, DWORD n) {
    DDBltFast(lpDstSD, x, y, w, h, lpPicSD, 0, 0, 1);
    DDDrawFrameOut(lpDstSD, x, y, w, h, t, n);
}

void DDDrawNumber(DDSURFACEDATA* lpDstSD, int x, int y, int dw, int dh, DDSURFACEDATA* lpDigitSD, int sx, int sy, int keyFlag,
                  int number, int minDigits, int bCentre, int) {
    if (number < 0) return;  // the sheet holds no minus sign
    int digits[10];
    int count = 0;
    for (int v = number; count == 0 || v != 0; v /= 10) digits[count++] = v % 10;
    if (count < minDigits) x += bCentre ? dw * (minDigits - count) / 2 : dw * (minDigits - count);
    for (int i = count - 1; i >= 0; --i, x += dw) DDBltFast(lpDstSD, x, y, dw, dh, lpDigitSD, sx + dw * digits[i], sy, keyFlag);
}

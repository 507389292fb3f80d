// The pixel formats of the two renderers and the packing of an 8-bit colour into a pixel of
// one of them. Conversions that round (FromARGB, ToARGB) live in pixel.h.
#include "media/graphics/ddtypes.h"

const PIXELFORMATDATA PF_A8R8G8B8{16, 8, 0, 24, 255, 255, 255, 255};
const PIXELFORMATDATA PF_A1R5G5B5{10, 5, 0, 15, 31, 31, 31, 1};
const PIXELFORMATDATA PF_R5G6B5{11, 5, 0, 16, 31, 63, 31, 0};
const PIXELFORMATDATA PF_INDEX8{0, 0, 0, 0, 255, 255, 255, 0};

DWORD PackTrunc(const PIXELFORMATDATA& pf, int r, int g, int b) {
    return DWORD(r * pf.nMaxR / 255) << pf.nShiftR | DWORD(g * pf.nMaxG / 255) << pf.nShiftG |
           DWORD(b * pf.nMaxB / 255) << pf.nShiftB;
}

// The emulated Direct3D device: quads, clears and the draw state of one request (internal).
#pragma once
#include "media/graphics/ddtypes.h"

struct cQuadState {
    D3DCOLOR dwDrawColor = 0xFFFFFFFF;
    DWORD dwColorOp = D3DTOP_MODULATE, dwAlphaOp = D3DTOP_SELECTARG1;
};

// One textured quad into a render target: the -0.5 offset with point sampling over the texture
// size (texel = floor(s + (j + 0.5) * sw / dw), wrapped), stage 0 operations, SRCALPHA /
// INVSRCALPHA blending of all four channels.
void D3DDrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                 const cQuadState& st);
// The quad of the default draw state that maps texels one to one: pixels [x0, x1) x [y0, y1)
// of the target (inside it) take texel (x + ox, y + oy) (inside the texture), blended by its alpha.
void D3DCopyTexels(cPixels* d, const cPixels* s, int x0, int y0, int x1, int y1, int ox, int oy);
// A solid quad of one colour (the texture factor), blended by its alpha.
void D3DFillQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, D3DCOLOR colour);
// D3DCLEAR_TARGET of a rectangle, clipped to the target.
void D3DClearRect(DDSURFACEDATA* dst, int x, int y, int w, int h, D3DCOLOR colour);
// The colour that clears show for the transparent colour of a target: opaque on the back
// buffer, transparent black elsewhere.
D3DCOLOR D3DClearColourFor(const DDSURFACEDATA* dst);
// One texel (A8R8G8B8) through the stage operations and blended into pixel (x, y) of the target
// (inside it): the shading of D3DDrawQuad for quads of other shapes.
void D3DShadeTexel(cPixels* d, int x, int y, uint32_t texel, const cQuadState& st);

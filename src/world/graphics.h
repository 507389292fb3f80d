// Graphics selection of objects: a graphic kind (0..4) with its numbers becomes a source
// surface and position; small icons; the surfaces of the display mode; the world's fill of the
// stage records' graphic hook.
#pragma once
#include <cstdint>

#include "stagedata/hooks.h"

class cObj;
struct DDSURFACEDATA;

enum : int32_t { GRAPHIC_USE_OTHER = 0, GRAPHIC_USE_CHARA = 1, GRAPHIC_USE_ITEM = 2 };

struct GRAPHICSOURCE {
    DDSURFACEDATA* m_lpFirst = nullptr;        // first set, the object's facing
    DDSURFACEDATA* m_lpSecond = nullptr;       // second set, the object's facing
    DDSURFACEDATA* m_lpFirstOther = nullptr;   // the other facing
    DDSURFACEDATA* m_lpSecondOther = nullptr;
    DDSURFACEDATA* m_lpSurface = nullptr;      // chosen for the display mode
    DDSURFACEDATA* m_lpSurfaceOther = nullptr;
    int32_t m_bOwnScale = 0;   // the graphic has a cell size of its own
    int8_t m_cImageScale = 1;  // cells of 32 x that many pixels
    int32_t m_nSrcX = 0, m_nSrcY = 0;
    // Colour variation of a character (GetAnimSetOffset).
    int32_t m_bColorState = 0;
    uint32_t m_dwColor = 0;
    int32_t m_nColorOp = 0;
};

// nUse: 1 character (facing and pattern p apply), 2 item (pattern p), other. n the graphic
// number, e the extra number.
void SelectGraphicSource(GRAPHICSOURCE& gs, int32_t nUse, int32_t nKind, int32_t n, int32_t e, const cObj* pObj,
                         int32_t p);
// The graphic as a 16 x 16 icon at (x, y); other kinds draw nothing.
void DrawGraphicIcon(DDSURFACEDATA* dst, int32_t x, int32_t y, int32_t nKind, int32_t n, int32_t e);

// The stage records' services with the world's graphic selection; stage play derives its own.
class cWorldDataServices : public cStageDataServices {
public:
    DDSURFACEDATA* SelectGraphic(int32_t nKind, int32_t nPattern, int32_t nSub, int& sx, int& sy) override;
};

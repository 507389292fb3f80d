// What the character drawing shares with the effect handlers: the sheets of a graphic source by
// their use, the colour pair of the Direct3D colour variation, the scaling test, the plain
// picture, and the run of the handler of the running effect's kind.
#pragma once
#include <cstdint>

#include "world/graphics.h"

class cChara;
struct DDSURFACEDATA;

namespace charafx {

// DirectDraw stretches from the display sheets themselves when System.ini asks for it.
bool VideoStretch();

// Plain drawing, the copy the software effects read, and the stretch source, for the facing
// drawn and for the opposite one.
inline DDSURFACEDATA* Disp(const GRAPHICSOURCE& gs) { return gs.m_lpSurface; }
inline DDSURFACEDATA* FxSrc(const GRAPHICSOURCE& gs) { return gs.m_lpSecond; }
inline DDSURFACEDATA* Stretch(const GRAPHICSOURCE& gs) { return VideoStretch() ? gs.m_lpSurface : gs.m_lpSecond; }
inline DDSURFACEDATA* StretchBack(const GRAPHICSOURCE& gs) {
    return VideoStretch() ? gs.m_lpSurfaceOther : gs.m_lpSecondOther;
}

// The colour pair {colour, colour op} of a source in the colour variation; Ptr() null without.
class cColorState {
public:
    explicit cColorState(const GRAPHICSOURCE& gs)
        : m_bOn(gs.m_bColorState != 0), m_nPair{int(gs.m_dwColor), gs.m_nColorOp} {}
    const int* Ptr() const { return m_bOn ? m_nPair : nullptr; }

private:
    bool m_bOn;
    int m_nPair[2];
};

// The picture is drawn from a cell size other than its on-screen size.
bool NeedsScaling(const cChara& c, const GRAPHICSOURCE& gs);
// The plain picture on the character's screen rectangle in its on-screen size.
void DrawPlain(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE& gs);

// Runs the handler of the running effect's kind: draws into dst from gs when bDraw (both may be
// null otherwise), then moves the effect on unless bFreeze. 1 when the effect ended; its id is
// then 0. Kind 0 never ends; a kind the player does not know draws the plain picture and ends.
int32_t RunCharaEffect(cChara& c, DDSURFACEDATA* dst, const GRAPHICSOURCE* gs, int32_t bFreeze, int32_t bDraw);

}  // namespace charafx

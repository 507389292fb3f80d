// An animation effect placed on the stage: a hit spark at the overlap of two boxes or an effect a
// flow command starts. Its frames lie side by side in the effect's pictures; the stage keeps the
// running ones in m_listEffect and draws them by layer.
#pragma once
#include <cstdint>

#include "world/animseq.h"

struct DDSURFACEDATA;
struct DRECT;

class cEffect {
public:
    cEffect() = default;
    // A placed effect: top-left corner in stage pixels and its drawn size.
    cEffect(int32_t nId, double x, double y, int32_t nWidth, int32_t nHeight, int32_t nLayer, int32_t bModal);

    // A hit effect centred on the overlap of two boxes, with a jitter of up to 4 pixels times
    // the scale it grows by.
    void InitAtOverlap(int32_t nId, const DRECT& a, const DRECT& b, int32_t nScale);
    // The effect's frame steps into m_Anim, started.
    void SetupAnim(int32_t nId);
    // One frame; bFreeze holds the animation unless the effect is modal. 1 when it has ended.
    int32_t Draw(DDSURFACEDATA* target, int32_t bFreeze);

    int32_t m_nEffectId = 0;
    double m_dX = 0, m_dY = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_bStretch = 0;
    int32_t m_nLayer = 0;
    cAnimSeq m_Anim;
    int32_t m_bModal = 0;

private:
    // The id as an index of the effect table; a bad one is reported and entry 0 stands in.
    void SetId(int32_t nId);
};

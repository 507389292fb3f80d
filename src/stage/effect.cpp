// Animation effects: placing, the hit spark at an overlap, the frame steps and the drawing by
// layer with the plain or the stretching picture.
#include "stage/effect.h"

#include <algorithm>

#include "core/format.h"
#include "core/media.h"
#include "gamedata/database.h"
#include "gamedata/db_effect.h"
#include "gamedata/systemini.h"
#include "media/graphics/graphics.h"
#include "stage/stagescene.h"
#include "world/geom.h"
#include "world/units.h"

namespace {

// InitAtOverlap puts every hit spark in this layer, so only a DrawEffects pass with nLayer 1 draws
// and advances them.
constexpr int32_t HIT_EFFECT_LAYER = 1;
// Multiplied by the scale only when the definition sets m_nScaleFlag. Scale 2 gives a range of -8
// to 8.
constexpr int32_t JITTER = 4;  // pixels at scale 1

// The definition of a checked id; null while the table is empty.
const cEffectDef* Def(int32_t nId) {
    const cVec<cEffectDef>& table = g_Database.m_vEffect;
    return table.InRange(nId) ? &table[size_t(nId)] : nullptr;
}

// The effect's pictures: plain drawing and stretching. Effect 0 has none.
DDSURFACEDATA* EffectSurface(int32_t nId, bool bStretch) {
    if (nId <= 0) return nullptr;
    // DirectDraw stretches from the plain picture when the card stretches.
    const bool bSecond = bStretch && !(lpDDCon && g_SystemIni.m_nDDVideoStretch);
    // Each id owns two neighbouring entries starting at 2 x (id - 1): the plain picture, then the
    // stretching one. For id 3 that is 4 and 5. A stretch request uses the plain entry when
    // DirectDraw is active with video stretching set.
    const size_t n = size_t(2 * int64_t(nId) - (bSecond ? 1 : 2));
    // An index past the list's end gives null, so Draw shows nothing while the pictures are not
    // loaded.
    return n < g_vecEffectSD.size() ? &g_vecEffectSD[n] : nullptr;
}

}  // namespace

void cEffect::SetId(int32_t nId) {
    const cVec<cEffectDef>& table = g_Database.m_vEffect;
    // Ids are 16 bits; one with bit 15 set is invalid.
    nId = int16_t(nId);
    // Only a non-empty table rejects an id. With an empty table the id is kept, and Def returns
    // null for it later.
    if (!table.empty() && !table.InRange(nId)) {
        (void)table.At(nId);
        nId = 0;
    }
    m_nEffectId = nId;
}

cEffect::cEffect(int32_t nId, double x, double y, int32_t nWidth, int32_t nHeight, int32_t nLayer, int32_t bModal)
    : m_dX(x), m_dY(y), m_nWidth(nWidth), m_nHeight(nHeight), m_nLayer(nLayer), m_bModal(bModal) {
    SetId(nId);
    const cEffectDef* def = Def(m_nEffectId);
    // Stretched whenever the requested width differs from the frame width; the height is not
    // compared.
    m_bStretch = def && nWidth != def->m_nFrameWidth;
    SetupAnim(m_nEffectId);
}

void cEffect::InitAtOverlap(int32_t nId, const DRECT& a, const DRECT& b, int32_t nScale) {
    m_nLayer = HIT_EFFECT_LAYER;
    m_bModal = 0;
    SetId(nId);
    const cEffectDef* def = Def(m_nEffectId);
    const int32_t w = def ? def->m_nFrameWidth : 0, h = def ? def->m_nFrameHeight : 0;
    const int32_t s = def && def->m_nScaleFlag ? nScale : 1;
    // Scale 1 never stretches, so the plain picture and the frame size are used.
    m_bStretch = def && def->m_nScaleFlag && nScale > 1;
    m_nWidth = m_bStretch ? ClampToInt(double(w) * s) : w;
    m_nHeight = m_bStretch ? ClampToInt(double(h) * s) : h;

    // Without an intersection o keeps its default values, and the spark is placed from those.
    DRECT o;
    if (a.Intersects(b)) {
        o.left = std::max(a.left, b.left), o.right = std::min(a.right, b.right);
        o.top = std::max(a.top, b.top), o.bottom = std::min(a.bottom, b.bottom);
    }
    // Centre of the overlap minus half the effect, with integer halving; the +1 counts both edges.
    // An overlap from 10 to 29 is 20 wide, and a 16-wide effect then gets left = 10 + 10 - 8 = 12.
    m_dX = o.left + (ClampToInt(o.right - o.left + 1) >> 1) - (m_nWidth >> 1);
    m_dY = o.top + (ClampToInt(o.bottom - o.top + 1) >> 1) - (m_nHeight >> 1);
    const int32_t j = ClampToInt(double(JITTER) * s);
    // Each axis gets its own random shift within plus or minus j.
    m_dX += RandRange(-j, j);
    m_dY += RandRange(-j, j);
    SetupAnim(m_nEffectId);
}

void cEffect::SetupAnim(int32_t nId) {
    // The previous sequence is dropped, so a re-placed effect starts from its first step.
    m_Anim = cAnimSeq();
    // With no frame steps loaded the sequence stays empty; otherwise At checks nId against
    // g_vEffectFrame.
    if (!g_vEffectFrame.empty()) m_Anim.m_vecAnim.push_back(g_vEffectFrame.At(nId));
    m_Anim.SetAnim(0, 1);
}

int32_t cEffect::Draw(DDSURFACEDATA* target, int32_t bFreeze) {
    const cEffectDef* def = Def(m_nEffectId);
    // No definition or no frames counts as ended, so DrawEffects removes the effect.
    if (!def || def->m_vFrame.empty()) return 1;
    int32_t nPicture = 0;
    // A modal effect keeps animating through a freeze; the others show their current picture
    // without stepping.
    if (m_bModal || !bFreeze) {
        nPicture = m_Anim.Step();
        if (nPicture == ANIM_END) return 1;
    } else {
        nPicture = m_Anim.GetPattern();
    }
    // A negative picture is a step with nothing to show. The effect stays in the list.
    if (nPicture < 0) return 0;

    double sx = 0, sy = 0;
    if (const cStageScene* s = StageScene()) sx = s->m_ScrollX.m_dPos, sy = s->m_ScrollY.m_dPos;
    // Stage pixels become screen pixels by subtracting the scroll, or 0 without a stage scene.
    const int32_t x = ClampToInt(m_dX - sx), y = ClampToInt(m_dY - sy);
    DDSURFACEDATA* pic = EffectSurface(m_nEffectId, m_bStretch != 0);
    if (!pic) return 0;
    cMediaServices& m = Media();
    if (m_bStretch) {
        const int32_t w = def->m_nFrameWidth, h = def->m_nFrameHeight;
        // Stretching reads one frame-sized cell at nPicture x frame width and scales it to
        // m_nWidth x m_nHeight. The plain copy can use m_nWidth as the cell width, because an
        // unstretched effect always has the frame width.
        m.DDBlt(target, x, y, m_nWidth, m_nHeight, pic, ClampToInt(double(nPicture) * w), 0, w, h, 1);
    } else {
        m.DDBltFast(target, x, y, m_nWidth, m_nHeight, pic, ClampToInt(double(nPicture) * m_nWidth), 0, 1);
    }
    return 0;
}

void cStageScene::DrawEffects(int32_t nLayer, int32_t bStill) {
    DDBeginBatch(0);
    for (auto it = m_listEffect.begin(); it != m_listEffect.end();) {
        // Effects of other layers are neither drawn nor stepped. erase returns the next element,
        // so an ended effect leaves the list in the same pass without breaking the loop.
        if (it->m_nLayer == nLayer && it->Draw(&g_sdBackBuffer, bStill) == 1) it = m_listEffect.erase(it);
        else ++it;
    }
    DDEndBatch();
}

// Pictures over the stage: their size, their place by position mode, the frames they live, and
// the presenter's requests that keep m_listPicture and the two picture surface lists in step.
#include "stage/picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>

#include "core/media.h"
#include "flow/presenter.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "media/graphics/graphics.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/chara.h"
#include "world/units.h"

namespace {

constexpr int32_t SCREEN_CENTRE_X = 320, SCREEN_CENTRE_Y = 240;
constexpr int32_t UNTIL_TIME = 2;

// A size in percent, rounded half away from zero.
int32_t ScaledSize(int32_t n, int32_t nPercent) {
    const double v = double(n) * nPercent * 0.01;
    return ClampToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

// The view's exact scroll positions and the map margins in cells.
struct cView {
    double sx = 0, sy = 0;
    int32_t mx = MAP_MARGIN, my = MAP_MARGIN;
};
cView View() {
    cView v;
    if (const cStageScene* s = StageScene()) {
        v.sx = s->m_ScrollX.m_dPos, v.sy = s->m_ScrollY.m_dPos;
        v.mx = s->m_ScrollX.m_nMargin, v.my = s->m_ScrollY.m_nMargin;
    }
    return v;
}

bool IsStageMode(int32_t nMode) { return nMode == 1 || nMode == 2 || nMode == 5 || nMode == 6; }

// One screen axis of modes 0 and 3 to 6: p the author's coordinate, o the offset, n the drawn
// size, centre the screen centre of mode 0, s the scroll position, m the margin in cells.
int32_t PlaceOnAxis(int32_t nMode, int32_t nUnit, int32_t p, int32_t o, int32_t n, int32_t centre, double s, int32_t m) {
    const double half = double(n >> 1);
    const bool bCells = nUnit == 0;
    switch (nMode) {
    case 3: return ClampToInt(bCells ? o + 32.0 * p : double(o) + p);
    case 4: return ClampToInt(bCells ? 32.0 * p + o - half + 16 : double(o) + p - half);
    case 5: return ClampToInt(bCells ? (double(p) + m) * 32 + o - s : o + m * 32.0 + p - s);
    case 6: return ClampToInt(bCells ? (double(p) + m) * 32 + o - half + 16 - s : m * 32.0 + o + p - half - s);
    default: return ClampToInt(o - half + centre);
    }
}

// The surface loaded for a picture that is not shown yet.
struct cPendingSurface {
    std::list<DDSURFACEDATA> sd;
    std::list<SURFACETABLE> st;
    int32_t h = 0;
    void Release() {
        DDClearSurfaces(sd, st);
        h = 0;
    }
};
cPendingSurface g_Pending;
int32_t g_nNextHandle = 0;

int32_t NewHandle() {
    if (++g_nNextHandle <= 0) g_nNextHandle = 1;
    return g_nNextHandle;
}

// Position of the picture with handle h in the stage's list, -1 when there is none.
int32_t IndexOf(const cStageScene& scene, int32_t h) {
    if (h == 0) return -1;
    int32_t i = 0;
    for (const cPicture& p : scene.m_listPicture) {
        if (p.m_nHandle == h) return i;
        ++i;
    }
    return -1;
}

template <class L>
auto Nth(L& list, int32_t i) {
    return std::next(list.begin(), i);
}

// Removes surface i of both lists with its pixels.
void RemoveSurface(int32_t i) {
    if (i >= int32_t(g_lstPictureSD.size()) || i >= int32_t(g_lstPictureST.size())) return;
    auto sd = Nth(g_lstPictureSD, i);
    DDReleaseSurface(&*sd);
    g_lstPictureSD.erase(sd);
    g_lstPictureST.erase(Nth(g_lstPictureST, i));
}

}  // namespace

cPicture::cPicture(const cPictureInit& init)
    : m_nPicture(int16_t(init.nPicture)),
      m_nPosMode(init.nPosMode),
      m_nPosUnit(init.nUnit),
      m_nPosX(init.nX),
      m_nPosY(init.nY),
      m_nOffsetX(init.nOffX),
      m_nOffsetY(init.nOffY),
      m_nWidth(ScaledSize(init.nW, init.nScale)),
      m_nHeight(ScaledSize(init.nH, init.nScale)),
      m_bScaled(init.nScale != 100),
      m_nLayer(init.nLayer),
      m_nUntil(init.nUntil),
      m_nCharaId(init.nOwnerId),
      m_nFrames(init.nFrames),
      m_bWait(init.bWait),
      m_bScreenFixed(init.bScreenFixed),
      m_bHasId(init.bUseId),
      m_nId(init.nId) {
    if (init.bHasCentre) m_dCharaX = init.dCentreX, m_dCharaY = init.dCentreY;
}

void cPicture::GetPos(int32_t& x, int32_t& y) {
    if (m_nPosMode != 1 && m_nPosMode != 2) return;
    if (const cChara* c = FindCharaById(m_nCharaId)) {
        m_dCharaX = c->m_rcBox.left + (c->m_nBoxW >> 1);
        m_dCharaY = c->m_rcBox.top + (c->m_nBoxH >> 1);
    }
    x = ClampToInt(m_dCharaX - (m_nWidth >> 1)) + m_nOffsetX;
    y = ClampToInt(m_dCharaY - (m_nHeight >> 1)) + m_nOffsetY;
}

int32_t cPicture::Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int32_t bStill) {
    // A timed picture shown without wait keeps its frames while play is frozen.
    if (m_nUntil == UNTIL_TIME && (m_bWait || !bStill) && --m_nFrames < 0) return 1;

    const cView v = View();
    int32_t x = 0, y = 0;
    if (m_nPosMode == 1 || m_nPosMode == 2) {
        if (g_SystemData.m_bLegacy833) {
            GetPos(x, y);
        } else {
            x = m_nPosX, y = m_nPosY;
        }
        x -= ClampToInt(v.sx);
        y -= ClampToInt(v.sy);
    } else {
        x = PlaceOnAxis(m_nPosMode, m_nPosUnit, m_nPosX, m_nOffsetX, m_nWidth, SCREEN_CENTRE_X, v.sx, v.mx);
        y = PlaceOnAxis(m_nPosMode, m_nPosUnit, m_nPosY, m_nOffsetY, m_nHeight, SCREEN_CENTRE_Y, v.sy, v.my);
    }

    const bool bStage = IsStageMode(m_nPosMode);
    if (!bStage && !m_bScreenFixed) {
        // A picture placed in screen terms stays at the stage point where it first appeared.
        if (!m_bPosTaken) {
            m_nFixedX = ClampToInt(v.sx + 0.5 + x);
            m_nFixedY = ClampToInt(v.sy + 0.5 + y);
            m_bPosTaken = 1;
        } else {
            x = ClampToInt(m_nFixedX - (v.sx - 0.5));
            y = ClampToInt(m_nFixedY - (v.sy - 0.5));
        }
    } else if (bStage && m_bScreenFixed) {
        if (!m_bPosTaken) {
            m_nFixedX = x, m_nFixedY = y;
            m_bPosTaken = 1;
        } else {
            x = m_nFixedX, y = m_nFixedY;
        }
    }

    if (!surface) return 0;
    cMediaServices& m = Media();
    if (m_bScaled) m.DDBlt(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, m.SurfaceWidth(surface), m.SurfaceHeight(surface), 1);
    else m.DDBltFast(target, x, y, m_nWidth, m_nHeight, surface, 0, 0, 1);
    return 0;
}

void cStageScene::DrawPictures(int32_t nLayer, int32_t bStill) {
    auto sd = g_lstPictureSD.begin();
    auto st = g_lstPictureST.begin();
    for (auto it = m_listPicture.begin(); it != m_listPicture.end();) {
        // The lists are kept in step; a picture without a surface would have nothing to draw.
        if (sd == g_lstPictureSD.end() || st == g_lstPictureST.end()) break;
        if (it->m_nLayer == nLayer && it->Draw(&g_sdBackBuffer, &*sd, bStill) == 1) {
            DDReleaseSurface(&*sd);
            sd = g_lstPictureSD.erase(sd);
            st = g_lstPictureST.erase(st);
            it = m_listPicture.erase(it);
        } else {
            ++sd, ++st, ++it;
        }
    }
}

namespace stagepicture {

int32_t Find(cStageScene& scene, int32_t nId) {
    for (const cPicture& p : scene.m_listPicture)
        if (p.m_bHasId && p.m_nId == nId) return p.m_nHandle;
    return 0;
}

int32_t Load(cStageScene& scene, const std::string& file, int32_t nScale, int32_t hReplace, int32_t& w, int32_t& h) {
    w = h = 0;
    // The picture in whose place the new one goes keeps its surface when it shows the same file.
    const int32_t i = IndexOf(scene, hReplace);
    if (i >= 0 && i < int32_t(g_lstPictureSD.size()) && i < int32_t(g_lstPictureST.size()) &&
        file == Nth(g_lstPictureST, i)->szFileName) {
        const DDSURFACEDATA& sd = *Nth(g_lstPictureSD, i);
        w = sd.nWidth, h = sd.nHeight;
        return Nth(scene.m_listPicture, i)->m_nSurface;
    }
    g_Pending.Release();
    SURFACETABLE st;
    std::strncpy(st.szFileName, file.c_str(), sizeof st.szFileName - 1);
    st.bKey = 1;
    // DirectDraw stretches from system memory unless the card stretches.
    st.nDDMemory = lpDDCon && nScale != 100 && !g_SystemIni.m_nDDVideoStretch ? 1 : 0;
    g_Pending.sd.emplace_back();
    g_Pending.st.push_back(st);
    DDSURFACEDATA& sd = g_Pending.sd.front();
    const int code = DDCreateSurfaceFromFile(&sd, st.szFileName, 1, g_nBpp, st.nDDMemory, 0, 0, 0, 0, 0, 0);
    if (!DDCheckSurfaceErr(code)) {
        g_Pending.Release();
        return 0;
    }
    w = sd.nWidth, h = sd.nHeight;
    g_Pending.h = NewHandle();
    return g_Pending.h;
}

int32_t Show(cStageScene& scene, const cPictureInit& init, int32_t hSurface, int32_t hReplace) {
    const int32_t i = IndexOf(scene, hReplace);
    const bool bReuse = i >= 0 && Nth(scene.m_listPicture, i)->m_nSurface == hSurface;
    if (!bReuse && (hSurface == 0 || hSurface != g_Pending.h || g_Pending.sd.empty())) return 0;
    cPicture p(init);
    p.m_nHandle = NewHandle();
    p.m_nSurface = hSurface;
    if (init.bPlaceNow) p.GetPos(p.m_nPosX, p.m_nPosY);
    if (i >= 0) {
        *Nth(scene.m_listPicture, i) = p;
        if (bReuse) return p.m_nHandle;
        RemoveSurface(i);
    } else {
        scene.m_listPicture.push_back(p);
    }
    const int32_t at = i >= 0 ? i : int32_t(g_lstPictureSD.size());
    g_lstPictureSD.splice(Nth(g_lstPictureSD, std::min(at, int32_t(g_lstPictureSD.size()))), g_Pending.sd);
    g_lstPictureST.splice(Nth(g_lstPictureST, std::min(at, int32_t(g_lstPictureST.size()))), g_Pending.st);
    g_Pending.h = 0;
    return p.m_nHandle;
}

void Erase(cStageScene& scene, int32_t h) {
    const int32_t i = IndexOf(scene, h);
    if (i < 0) return;
    scene.m_listPicture.erase(Nth(scene.m_listPicture, i));
    RemoveSurface(i);
}

void EraseAll(cStageScene& scene) {
    g_Pending.Release();
    scene.ClearPictures();
}

}  // namespace stagepicture

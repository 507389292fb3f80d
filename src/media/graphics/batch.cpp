// Draw batches of the Direct3D renderer: queued quads, grouping keys, runs, and the fill batch.
#include <algorithm>
#include <list>

#include "core/services.h"
#include "media/graphics/graphics.h"
#include "media/graphics/render.h"

namespace {

struct DDBATCHREQ {
    int nIndex = 0, nKey = 0;
    DDSURFACEDATA* lpDst = nullptr;
    DDSURFACEDATA* lpSrc = nullptr;
    int dx = 0, dy = 0, dw = 0, dh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    int keyFlag = 0;
    cQuadState st;
    int bByPos = 0;
};

struct DDBATCHGROUP {
    DDSURFACEDATA* lpSD = nullptr;
    int bByPos = 0, sx = 0, sy = 0, nKeyBase = 0;
};

struct DDBATCH {
    int bOpen = 1;
    std::vector<DDBATCHREQ> vecReq;
    int nNextKey = 0;
    int nMode = 0;
    std::vector<DDBATCHGROUP> vecGroup;
};

struct DDFILLREQ {
    DDSURFACEDATA* lpDst = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    D3DCOLOR colour = 0;
};

constexpr int MAX_BATCHES = 100;
std::list<DDBATCH> g_lstBatch;
DDBATCH* g_lpBatch = nullptr;
int g_nBatchDepth = 0;
int g_bFillBatch = 0;
std::vector<DDFILLREQ> g_vecFillReq;

bool SameRun(const DDBATCHREQ& a, const DDBATCHREQ& b) {
    return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.keyFlag == b.keyFlag && a.st.dwDrawColor == b.st.dwDrawColor &&
           a.st.dwColorOp == b.st.dwColorOp && a.st.dwAlphaOp == b.st.dwAlphaOp;
}

void PopBatch() {
    if (g_lstBatch.empty()) return;
    g_lstBatch.pop_back();
    g_lpBatch = g_lstBatch.empty() ? nullptr : &g_lstBatch.back();
    g_nBatchDepth = g_lstBatch.empty() ? 0 : int(g_lstBatch.size()) - 1;
}

}  // namespace

bool DDBatchQueue(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int keyFlag) {
    if (!lpDTCon || !g_lpBatch || !g_lpBatch->bOpen) return false;
    DDBATCH& b = *g_lpBatch;
    DDBATCHREQ r;
    r.lpDst = dst, r.lpSrc = src;
    r.dx = dx, r.dy = dy, r.dw = dw, r.dh = dh, r.sx = sx, r.sy = sy, r.sw = sw, r.sh = sh;
    r.keyFlag = keyFlag;
    r.st = cQuadState{lpDTCon->dwDrawColor, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp};
    bool found = false;
    if (b.nMode) {
        for (const DDBATCHREQ& q : b.vecReq) {
            if (q.lpSrc == src && (!q.bByPos || (q.sx == sx && q.sy == sy))) {
                r.nKey = q.nKey;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        r.nKey = b.nNextKey++;
        for (const DDBATCHGROUP& g : b.vecGroup) {
            if (g.lpSD != src) continue;
            if (!g.bByPos) {
                r.nKey += g.nKeyBase;
            } else if (g.sx == sx && g.sy == sy) {
                r.nKey += g.nKeyBase;
                r.bByPos = 1;
            }
        }
    }
    r.nIndex = int(b.vecReq.size());
    b.vecReq.push_back(r);
    return true;
}

int DDBatchDepth() { return int(g_lstBatch.size()); }

void DDBeginBatch(int nMode) {
    if (!lpDTCon || int(g_lstBatch.size()) >= MAX_BATCHES) return;
    g_lstBatch.emplace_back();
    g_lstBatch.back().nMode = nMode;
    g_lpBatch = &g_lstBatch.back();
    g_nBatchDepth = int(g_lstBatch.size()) - 1;
}

int DDEndBatch() {
    if (g_bAbort) return 0;
    if (!g_lpBatch) return 0;
    DDBATCH& b = *g_lpBatch;
    int drawn = 0;
    if (lpDTCon && !b.vecReq.empty()) {
        std::vector<DDBATCHREQ>& v = b.vecReq;
        if (b.nMode)
            std::sort(v.begin(), v.end(), [](const DDBATCHREQ& x, const DDBATCHREQ& y) {
                return x.nKey != y.nKey ? x.nKey < y.nKey : x.nIndex < y.nIndex;
            });
        for (size_t i = 0; i < v.size();) {
            size_t e = i + 1;
            while (e < v.size() && SameRun(v[i], v[e])) ++e;
            if (DDBeginScene() && DDSetRenderTarget(v[i].lpDst)) {
                // An unkeyed run of a keyed texture clears all its rectangles first.
                if (v[i].keyFlag == 0 && v[i].lpSrc->lpDT && v[i].lpSrc->lpDT->bKey)
                    for (size_t k = i; k < e; ++k) D3DClearRect(v[k].lpDst, v[k].dx, v[k].dy, v[k].dw, v[k].dh, D3DClearColourFor(v[k].lpDst));
                for (size_t k = i; k < e; ++k)
                    D3DDrawQuad(v[k].lpDst, v[k].dx, v[k].dy, v[k].dw, v[k].dh, v[k].lpSrc, v[k].sx, v[k].sy, v[k].sw, v[k].sh, v[k].st);
                drawn = 1;
            }
            i = e;
        }
    }
    PopBatch();
    return drawn;
}

void DDPauseBatch() { if (lpDTCon && g_lpBatch) g_lpBatch->bOpen = 0; }
void DDResumeBatch() { if (lpDTCon && g_lpBatch) g_lpBatch->bOpen = 1; }

namespace {
void DDBatchAddGroup(DDSURFACEDATA* lpSD, int bByPos, int sx, int sy) {
    if (!lpDTCon || !g_lpBatch || !g_lpBatch->bOpen || !g_lpBatch->nMode) return;
    DDResolveLink(&lpSD);
    for (const DDBATCHGROUP& g : g_lpBatch->vecGroup)
        if (g.lpSD == lpSD && (!(g.bByPos && bByPos) || (g.sx == sx && g.sy == sy))) return;
    g_lpBatch->vecGroup.push_back(DDBATCHGROUP{lpSD, bByPos, sx, sy, 100000 * (int(g_lpBatch->vecGroup.size()) + 1)});
}
}  // namespace

void DDBatchGroupSurface(DDSURFACEDATA* lpSD) { DDBatchAddGroup(lpSD, 0, 0, 0); }
void DDBatchGroupSurfaceAt(DDSURFACEDATA* lpSD, int sx, int sy) { DDBatchAddGroup(lpSD, 1, sx, sy); }

bool DDFillBatchQueue(DDSURFACEDATA* dst, int x, int y, int w, int h, D3DCOLOR colour) {
    if (!lpDTCon || !g_bFillBatch) return false;
    g_vecFillReq.push_back(DDFILLREQ{dst, x, y, w, h, colour});
    return true;
}

void DDBeginFillBatch() {
    if (!lpDTCon) return;
    g_bFillBatch = 1;
    g_vecFillReq.clear();
}

int DDEndFillBatch() {
    if (!lpDTCon) return 0;
    for (const DDFILLREQ& r : g_vecFillReq)
        if (DDBeginScene() && DDSetRenderTarget(r.lpDst)) D3DFillQuad(r.lpDst, r.x, r.y, r.w, r.h, r.colour);
    g_vecFillReq.clear();
    g_bFillBatch = 0;
    return 1;
}

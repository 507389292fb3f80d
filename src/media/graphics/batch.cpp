// Draw batches of the Direct3D renderer: queued quads, grouping keys, runs, and the fill batch.
#include <algorithm>
#include <memory>
#include <vector>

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

// In queue order, the requests a later one can take its key from: per source the first unplaced
// request and the placed ones before it (each the first at its place).
struct DDBATCHFIRST {
    DDSURFACEDATA* lpSrc = nullptr;
    int bByPos = 0, sx = 0, sy = 0, nKey = 0;
};

struct DDBATCH {
    int bOpen = 1;
    std::vector<DDBATCHREQ> vecReq;
    int nNextKey = 0;
    int nMode = 0;
    std::vector<DDBATCHGROUP> vecGroup;
    std::vector<DDBATCHFIRST> vecFirst;
    std::vector<uint64_t> vecOrder;  // drawing order: key, then queue index
    void Reset(int mode) {
        bOpen = 1, nNextKey = 0, nMode = mode;
        vecReq.clear(), vecGroup.clear(), vecFirst.clear(), vecOrder.clear();
    }
    // The first queued request of src that is unplaced or at (sx, sy); null when none.
    const DDBATCHFIRST* Find(const DDSURFACEDATA* src, int sx, int sy) const {
        for (const DDBATCHFIRST& f : vecFirst)
            if (f.lpSrc == src && (!f.bByPos || (f.sx == sx && f.sy == sy))) return &f;
        return nullptr;
    }
    bool HasUnplaced(const DDSURFACEDATA* src) const {
        for (const DDBATCHFIRST& f : vecFirst)
            if (f.lpSrc == src && !f.bByPos) return true;
        return false;
    }
};

struct DDFILLREQ {
    DDSURFACEDATA* lpDst = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    D3DCOLOR colour = 0;
};

constexpr int MAX_BATCHES = 100;
// Open batches are the first g_nOpen of the pool, innermost last; reused so that a frame's
// batches allocate nothing once the pool has grown.
std::vector<std::unique_ptr<DDBATCH>> g_vecBatch;
int g_nOpen = 0;
DDBATCH* g_lpBatch = nullptr;
int g_nBatchDepth = 0;
int g_bFillBatch = 0;
std::vector<DDFILLREQ> g_vecFillReq;

bool SameRun(const DDBATCHREQ& a, const DDBATCHREQ& b) {
    return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.keyFlag == b.keyFlag && a.st.dwDrawColor == b.st.dwDrawColor &&
           a.st.dwColorOp == b.st.dwColorOp && a.st.dwAlphaOp == b.st.dwAlphaOp;
}

void PopBatch() {
    if (g_nOpen == 0) return;
    --g_nOpen;
    g_lpBatch = g_nOpen ? g_vecBatch[size_t(g_nOpen - 1)].get() : nullptr;
    g_nBatchDepth = g_nOpen ? g_nOpen - 1 : 0;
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
    const DDBATCHFIRST* first = b.nMode ? b.Find(src, sx, sy) : nullptr;
    // A request that takes a placed one's key is itself unplaced, listed when it is its source's first.
    const bool bListed = !first || (first->bByPos && !b.HasUnplaced(src));
    if (first) {
        r.nKey = first->nKey;
    } else {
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
    if (b.nMode && bListed) b.vecFirst.push_back(DDBATCHFIRST{src, r.bByPos, sx, sy, r.nKey});
    return true;
}

int DDBatchDepth() { return g_nOpen; }

void DDBeginBatch(int nMode) {
    if (!lpDTCon || g_nOpen >= MAX_BATCHES) return;
    if (size_t(g_nOpen) == g_vecBatch.size()) g_vecBatch.push_back(std::make_unique<DDBATCH>());
    g_lpBatch = g_vecBatch[size_t(g_nOpen++)].get();
    g_lpBatch->Reset(nMode);
    g_nBatchDepth = g_nOpen - 1;
}

int DDEndBatch() {
    if (g_bAbort) return 0;
    if (!g_lpBatch) return 0;
    DDBATCH& b = *g_lpBatch;
    int drawn = 0;
    if (lpDTCon && !b.vecReq.empty()) {
        const std::vector<DDBATCHREQ>& v = b.vecReq;
        std::vector<uint64_t>& order = b.vecOrder;
        order.clear();
        // The key (its sign bit flipped, so that unsigned order is signed order) above the index.
        for (const DDBATCHREQ& q : v) order.push_back(uint64_t(uint32_t(q.nKey) ^ 0x80000000u) << 32 | uint32_t(q.nIndex));
        if (b.nMode) std::sort(order.begin(), order.end());
        auto at = [&](size_t k) -> const DDBATCHREQ& { return v[size_t(uint32_t(order[k]))]; };
        for (size_t i = 0; i < order.size();) {
            size_t e = i + 1;
            while (e < order.size() && SameRun(at(i), at(e))) ++e;
            if (DDBeginScene() && DDSetRenderTarget(at(i).lpDst)) {
                // An unkeyed run of a keyed texture clears all its rectangles first.
                if (at(i).keyFlag == 0 && at(i).lpSrc->lpDT && at(i).lpSrc->lpDT->bKey)
                    for (size_t k = i; k < e; ++k) D3DClearRect(at(k).lpDst, at(k).dx, at(k).dy, at(k).dw, at(k).dh, D3DClearColourFor(at(k).lpDst));
                for (size_t k = i; k < e; ++k) {
                    const DDBATCHREQ& q = at(k);
                    D3DDrawQuad(q.lpDst, q.dx, q.dy, q.dw, q.dh, q.lpSrc, q.sx, q.sy, q.sw, q.sh, q.st);
                }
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

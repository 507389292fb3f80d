#include "world/hash.h"

#include <cstring>

#include "core/format.h"
#include "core/hash.h"
#include "world/actors.h"
#include "world/stageworld.h"

namespace {

// The digest's fields as bytes, in the order they are met.
class cFnv {
public:
    uint64_t h = FNV1A64_START;
    void Bytes(const void* p, size_t n) { h = Fnv1a64(p, n, h); }
    void I(int64_t v) { Bytes(&v, sizeof v); }
    // Doubles by their bits: a digest must see every change, even below printing precision.
    void D(double v) {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        Bytes(&u, sizeof u);
    }
    void Box(const DRECT& r) {
        D(r.left);
        D(r.top);
        D(r.right);
        D(r.bottom);
    }
};

// Id, box and speeds: what every moving object has.
void HashMotion(cFnv& f, const cObj& o) {
    f.I(o.m_nId);
    f.Box(o.m_rcBox);
    f.D(o.m_dSpeedX);
    f.D(o.m_dSpeedY);
}

void HashChara(cFnv& f, const cChara& c) {
    HashMotion(f, c);
    f.D(c.m_dImpactX);
    f.D(c.m_dImpactY);
    f.D(c.m_dInertiaX);
    f.D(c.m_dInertiaY);
    f.I(c.m_nHp);
    f.I(c.m_nSp);
    f.I(c.m_nDir);
    f.I(c.m_bActive | c.m_bOnScreen << 1 | c.m_bDying << 2 | c.m_bVanished << 3 | c.m_bAirborne << 4 |
        c.m_bRiding << 5 | int64_t(c.m_nInvincible > 0) << 6);
    f.I(c.m_AnimSeq.m_nAnim);
    f.I(c.m_AnimSeq.m_nFrame);
}

}  // namespace

uint64_t HashWorld(const cStageWorld& w) {
    cFnv f;
    f.D(w.m_ScrollX.m_dPos);
    f.D(w.m_ScrollY.m_dPos);
    f.I(int64_t(g_vecHero.size()));
    for (const cHero& h : g_vecHero) HashChara(f, h);
    f.I(int64_t(g_listChara.size()));
    for (const cNpc& c : g_listChara) HashChara(f, c);
    f.I(int64_t(g_listItem.size()));
    for (const cItem& i : g_listItem) {
        f.I(i.m_nId);
        f.Box(i.m_rcBox);
        f.I(i.m_bActive);
    }
    f.I(int64_t(w.m_listShot.size()));
    for (const cShot& s : w.m_listShot) {
        HashMotion(f, s);
        f.D(s.m_dCourseX);
        f.D(s.m_dCourseY);
        f.I(s.m_nCourseWork);
    }
    // Block summons are what writes cells on the play path.
    f.I(int64_t(w.m_vecBlockSpawn.size()));
    for (int32_t n : w.m_vecBlockSpawn) {
        f.I(n);
        if (n >= 0 && size_t(n) < w.m_vecMapCell.size()) {
            const cMapCell& c = w.m_vecMapCell[size_t(n)];
            f.I(c.m_Block.m_sGraphicNo);
            f.I(c.m_Block.m_cHitMode);
            f.I(c.m_bCondHeld);
        }
    }
    f.I(RandState());
    return f.h;
}

/*
 * Finds the nearest character to a point for the shot code, over the group lists, by Manhattan
 * distance between sprite centres. While the searcher is open, Find builds a group's grids on its
 * first query. Build splits the active characters that pass the shot filter into off-screen and
 * on-screen sides, each with a point grid and a record per candidate. Moved takes any character
 * whose centre changed out of its grid and into a short list that is scanned one by one. Past
 * MAX_MOVED moved characters, the group is marked for a rebuild. Close clears every built flag.
 */
#include "world/nearest.h"

#include <cstdlib>

#include "world/chara.h"

namespace {
// The sum is computed in 64 bits, so extreme coordinates cannot overflow.
int64_t Dist(int32_t ax, int32_t ay, int32_t x, int32_t y) {
    return std::llabs(int64_t(ax) - x) + std::llabs(int64_t(ay) - y);
}
}  // namespace

void cNearestChara::Close() {
    m_bOpen = false;
    for (cGroup& g : m_vecGroup) g.bBuilt = false;
}

// Candidates are fixed at the build: activity, screen flags and what the filter reads change
// only outside the shot loop.
void cNearestChara::Build(cGroup& g, const cList<cChara*>& list) {
    const cSearchFilter& f = ShotTargetFilter();
    for (cSide& s : g.side) {
        s.vecCand.clear();
        s.vecBuild.clear();
        s.vecMoved.clear();
    }
    int32_t nPos = 0;
    for (cChara* c : list) {
        if (c && c->m_bActive && PassesFilter(*c, f, 0)) {
            cSide& s = g.side[c->m_bOnScreen ? 1 : 0];
            s.vecCand.push_back(cCand{c, nPos, c->SpriteCenterX(), c->SpriteCenterY()});
            s.vecBuild.push_back(c);
        }
        // nPos counts every entry, including null and filtered ones, so it stays the character's
        // position in the list.
        ++nPos;
    }
    for (cSide& s : g.side)
        s.grid.Rebuild(s.vecBuild, [](const cChara& c) {
            const double x = c.SpriteCenterX(), y = c.SpriteCenterY();
            return DRECT{x, y, x, y};
        });
    g.bBuilt = true;
}

cChara* cNearestChara::Nearest(cSide& s, int32_t x, int32_t y) {
    const cCand* best = nullptr;
    int64_t bestDist = 0;
    // The grid returns a build position, which indexes vecCand because both were filled in the
    // same order.
    const int32_t seq = s.grid.Nearest(x, y, [](int32_t) { return true; });
    if (seq >= 0) {
        best = &s.vecCand[size_t(seq)];
        bestDist = Dist(best->x, best->y, x, y);
    }
    for (const cCand& k : s.vecMoved) {
        const int64_t d = Dist(k.p->SpriteCenterX(), k.p->SpriteCenterY(), x, y);
        // Ties among moved candidates go to the earlier list position.
        if (!best || d < bestDist || (d == bestDist && k.nPos < best->nPos)) {
            best = &k;
            bestDist = d;
        }
    }
    return best ? best->p : nullptr;
}

bool cNearestChara::Find(const cVec<cList<cChara*>>& groups, const cList<cChara*>& list, int32_t x, int32_t y,
                         bool bOnScreenOnly, cChara*& out) {
    if (!m_bOpen) return false;
    size_t g = 0;
    while (g < groups.size() && &groups[g] != &list) ++g;
    if (g == groups.size()) return false;
    if (m_vecGroup.size() < groups.size()) m_vecGroup.resize(groups.size());
    cGroup& group = m_vecGroup[g];
    if (!group.bBuilt) Build(group, list);
    out = Nearest(group.side[1], x, y);
    // The on-screen side is searched first; off-screen ones are searched only when none is on
    // screen and the caller allows it.
    if (!out && !bOnScreenOnly) out = Nearest(group.side[0], x, y);
    return true;
}

void cNearestChara::Moved(const cChara& c) {
    if (!m_bOpen) return;
    for (cGroup& g : m_vecGroup) {
        if (!g.bBuilt) continue;
        for (cSide& s : g.side) {
            const int32_t seq = s.grid.SeqOf(&c);
            if (seq < 0) continue;
            cCand& k = s.vecCand[size_t(seq)];
            // A record already moved has a null pointer, and an unchanged centre needs nothing.
            if (!k.p || (k.x == c.SpriteCenterX() && k.y == c.SpriteCenterY())) continue;
            // Too many moves marks the group for a rebuild on its next Find. The break leaves only
            // this group's side loop.
            if (g.side[0].vecMoved.size() + g.side[1].vecMoved.size() >= MAX_MOVED) {
                g.bBuilt = false;
                break;
            }
            s.grid.Drop(&c);
            s.vecMoved.push_back(k);
            k.p = nullptr;
        }
    }
}

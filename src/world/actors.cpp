// The owning containers of the stage's characters and items, and the id index that serves the
// look-ups of characters by id in list order.
#include "world/actors.h"

#include "core/vec.h"

namespace {

// Ids 0 up to this bound resolve through a table; others (only from hand-made characters) walk.
constexpr int32_t TABLE_IDS = 1 << 20;

// Id to the first indexed character of g_listChara with it, in list order.
struct cCharaIndex {
    cVec<cNpc*> m_vecById;
    size_t m_nIndexed = 0;      // characters with m_Place.m_bIndexed, all in g_listChara
    int32_t m_nOutside = 0;     // of those, with ids outside the table
    int32_t m_bDuplicates = 0;  // two indexed characters shared an id
    int32_t m_bStale = 0;

    // Indexed characters that were never told: appended to g_listChara by hand.
    bool InSync(const cList<cNpc>& list) const { return !m_bStale && m_nIndexed == list.size(); }
    void Add(cNpc& c, cList<cNpc>::iterator it) {
        if (c.m_Place.m_bIndexed) return;
        c.m_Place.m_bIndexed = 1;
        c.m_Place.m_nIndexedId = c.m_nId;
        c.m_Place.m_it = it;
        ++m_nIndexed;
        const int32_t nId = c.m_nId;
        if (nId < 0 || nId >= TABLE_IDS) {
            ++m_nOutside;
            return;
        }
        if (size_t(nId) >= m_vecById.size()) m_vecById.resize(size_t(nId) + 1, nullptr);
        cNpc*& slot = m_vecById[size_t(nId)];
        if (slot) m_bDuplicates = 1;
        else slot = &c;
    }
    void Forget(cChara& c) {
        if (!c.m_Place.m_bIndexed) return;
        c.m_Place.m_bIndexed = 0;
        --m_nIndexed;
        const int32_t nId = c.m_Place.m_nIndexedId;
        if (nId < 0 || nId >= TABLE_IDS) {
            --m_nOutside;
            return;
        }
        if (size_t(nId) >= m_vecById.size()) return;
        cNpc*& slot = m_vecById[size_t(nId)];
        if (slot != &c) return;
        slot = nullptr;
        // A later character with the same id takes the slot over: found by the rebuild.
        if (m_bDuplicates) m_bStale = 1;
    }
    void Rebuild(cList<cNpc>& list) {
        m_vecById.clear();
        m_nIndexed = 0;
        m_nOutside = 0;
        m_bDuplicates = m_bStale = 0;
        for (auto it = list.begin(); it != list.end(); ++it) {
            it->m_Place.m_bIndexed = 0;
            Add(*it, it);
        }
    }
    cNpc* Find(cList<cNpc>& list, int32_t nId) {
        if (nId < 0 || nId >= TABLE_IDS) {
            if (!m_nOutside) return nullptr;
            for (cNpc& c : list)
                if (c.m_nId == nId) return &c;
            return nullptr;
        }
        return size_t(nId) < m_vecById.size() ? m_vecById[size_t(nId)] : nullptr;
    }
};

// Defined before g_listChara so that it outlives the characters, which tell it when they go.
cCharaIndex g_CharaIndex;

}  // namespace

cVec<cHero> g_vecHero;
cList<cNpc> g_listChara;
cList<cItem> g_listItem;

cHero* HeroChecked() {
    if (g_vecHero.empty()) {
        ReportBadAccess('V', 0, 0, int32_t(sizeof(cHero)));
        return nullptr;
    }
    return &g_vecHero.At(0);
}

cChara* FindCharaById(int32_t nId) {
    for (cHero& h : g_vecHero)
        if (h.m_nId == nId) return &h;
    return FindListedChara(nId);
}

cNpc* FindListedChara(int32_t nId) {
    cCharaIndex& x = g_CharaIndex;
    if (!x.InSync(g_listChara)) x.Rebuild(g_listChara);
    cNpc* p = x.Find(g_listChara, nId);
    if (p && p->m_nId != nId) {
        // Its id changed after it was indexed.
        x.Rebuild(g_listChara);
        p = x.Find(g_listChara, nId);
    }
    return p;
}

cNpc* FindCharaIn(cList<cNpc>& list, int32_t nId) {
    if (&list == &g_listChara) return FindListedChara(nId);
    for (cNpc& c : list)
        if (c.m_nId == nId) return &c;
    return nullptr;
}

void IndexChara(cList<cNpc>& list, cList<cNpc>::iterator it) {
    if (&list == &g_listChara && it != list.end()) g_CharaIndex.Add(*it, it);
}

cList<cNpc>::iterator ListedNode(cChara& c) {
    if (c.m_Place.m_bIndexed) return c.m_Place.m_it;
    for (auto it = g_listChara.begin(); it != g_listChara.end(); ++it)
        if (&*it == &c) return it;
    return g_listChara.end();
}

void ForgetIndexedChara(cChara& c) { g_CharaIndex.Forget(c); }

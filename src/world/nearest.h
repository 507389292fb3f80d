// The shot courses' nearest-character searches through grids of the group lists' sprite
// centres. Characters hold still while the logic step runs the shots: the grids are built there
// on a group's first search and dropped when the shots are done. Outside that span, or for a
// list that is not a group list, the caller walks the list.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "world/grid.h"

class cChara;

class cNearestChara {
public:
    // From here to Close the characters stay put; a sprite that moves anyway is reported by Moved
    // (cChara::RefreshScreenRect).
    void Open() { m_bOpen = true; }
    void Close();
    // FindNearestCharaAt's answer over groups[g] == list, into out; false when closed or when
    // list is none of the groups.
    bool Find(const cVec<cList<cChara*>>& groups, const cList<cChara*>& list, int32_t x, int32_t y,
              bool bOnScreenOnly, cChara*& out);
    // A character's sprite may have moved since its group's grids were built.
    void Moved(const cChara& c);

private:
    struct cCand {
        cChara* p = nullptr;
        int32_t nPos = 0;  // position in the group list
        int32_t x = 0, y = 0;
    };
    // The candidates on or off screen: a grid of their points and their records by grid
    // position, and those whose sprite moved after the build, tested one by one.
    struct cSide {
        cBoxGrid grid;
        cVec<cCand> vecCand;
        cVec<cChara*> vecBuild;
        cVec<cCand> vecMoved;
    };
    // Past this many moved candidates a group is built anew instead.
    static constexpr size_t MAX_MOVED = 32;
    struct cGroup {
        bool bBuilt = false;
        cSide side[2];  // off screen, on screen
    };
    static void Build(cGroup& g, const cList<cChara*>& list);
    static cChara* Nearest(cSide& s, int32_t x, int32_t y);

    bool m_bOpen = false;
    cVec<cGroup> m_vecGroup;
};

// A small stage for the tools' tests: 20 by 8 cells with a floor of solid blocks along the
// bottom row; the tests add the characters (Placed on it) and items.
#pragma once
#include <cstdint>

#include "stagedata/charadef.h"
#include "stagedata/paletteobj.h"
#include "stagedata/stage.h"

inline void LayFloorStage(cStage& st) {
    st.SetDefaults();
    st.m_nMapWidth = 20;
    st.m_nMapHeight = 8;
    st.m_nAreaExtraX = st.m_nMapWidth * 32;
    st.m_nAreaExtraY = st.m_nMapHeight * 32;
    for (int16_t x = 0; x < 20; ++x) {
        cPaletteObj b;
        b.m_sGraphicNo = 1;
        b.m_cHitMode = 1;
        b.m_sCellX = x;
        b.m_sCellY = 7;
        st.m_vecBlock.push_back(b);
    }
}

// A character of side 0 (player) or 1 and group 0-7 standing on the floor in column x.
inline cCharaDef Placed(uint8_t cFaction, uint8_t cGroup, int16_t sCellX) {
    cCharaDef c;
    c.m_cFaction = cFaction;
    c.m_cLayer = cGroup;
    c.m_sGraphicNo = 1;
    c.m_sCellX = sCellX;
    c.m_sCellY = 6;
    return c;
}

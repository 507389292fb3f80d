// A small stage for the tools' tests: 20 by 8 cells with a floor of solid blocks along the
// bottom row; the tests add the characters and items.
#pragma once
#include <cstdint>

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

// The start-up settings record "user_data\Boot.dat": the renderer chosen at start-up when
// System.ini asks for it (Direct3D 2), and whether to ask again.
#pragma once
#include <cstdint>

#include "core/record.h"

class cBootData : public cFileData {
public:
    int32_t m_nDrawMode = 1;  // 1 Direct3D, 0 DirectDraw
    int32_t m_bNoDialog = 0;  // non-zero: do not show the start-up dialog

    void RegisterFields(int32_t nVersion) override;
};

#include "stage/digest.h"

#include <vector>

#include "core/hash.h"
#include "gamedata/savedata.h"
#include "media/graphics/graphics.h"
#include "stage/stagescene.h"
#include "world/hash.h"

namespace {

template <class T>
void Put(std::vector<uint8_t>& out, T v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

}  // namespace

uint64_t StageFrameDigest(const cStageScene& s) {
    std::vector<uint8_t> bytes;
    Put(bytes, HashWorld(s));
    for (int32_t v : {s.m_nState, s.m_nSubState, s.m_nCounter, s.m_nCounter2, s.m_nPlayFrames, s.m_nPlayTime,
                      s.cStageWorld::m_nTimer, s.cStageWorld::m_bTimerOff, s.m_nFrameCount, s.m_nStageResult,
                      s.m_bButtonLatch, s.m_bShowStatus, s.m_nRandSeed, g_SaveData.m_nLife, g_SaveData.m_nScore,
                      g_SaveData.m_nStageScore})
        Put(bytes, v);
    if (g_bDDInit && g_sdBackBuffer.nWidth > 0) {
        // The pixels' own digest joins the others; the buffer is reused from frame to frame.
        static std::vector<uint32_t> px;
        DDSurfaceARGB(&g_sdBackBuffer, px, g_palDisplay);
        Put(bytes, Fnv1a64(reinterpret_cast<const uint8_t*>(px.data()), px.size() * sizeof(uint32_t)));
    }
    return Fnv1a64(bytes.data(), bytes.size());
}

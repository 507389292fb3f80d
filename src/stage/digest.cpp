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

// FNV-1a over the pixels four at a time in four lanes, one multiply per pixel: a frame is
// hashed in a fraction of the time a byte at a time takes.
uint64_t PixelsHash(const std::vector<uint32_t>& px) {
    uint64_t lane[4] = {FNV1A64_START, FNV1A64_START + 1, FNV1A64_START + 2, FNV1A64_START + 3};
    size_t i = 0;
    for (; i + 4 <= px.size(); i += 4)
        for (size_t k = 0; k < 4; ++k) lane[k] = (lane[k] ^ px[i + k]) * FNV1A64_PRIME;
    for (; i < px.size(); ++i) lane[0] = (lane[0] ^ px[i]) * FNV1A64_PRIME;
    return Fnv1a64(lane, sizeof lane);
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
    if (g_bDDInit && g_sdBackBuffer.nWidth > 0 && g_bPixelWrites) {
        // The pixels' own digest joins the others; the buffer is reused from frame to frame.
        static std::vector<uint32_t> px;
        DDSurfaceARGB(&g_sdBackBuffer, px, g_palDisplay);
        Put(bytes, PixelsHash(px));
    }
    return Fnv1a64(bytes.data(), bytes.size());
}

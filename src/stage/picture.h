// A picture of the database's Picture table shown over the stage by the picture command. Its
// bitmap is the surface at the same position of g_lstPictureSD; the stage keeps m_listPicture and
// the two surface lists in step.
#pragma once
#include <cstdint>
#include <string>

struct DDSURFACEDATA;
struct cPictureInit;
class cStageScene;

class cPicture {
public:
    cPicture() = default;
    // The command's values on a surface of the init's size; the owner's centre is taken when the
    // init has one.
    explicit cPicture(const cPictureInit& init);

    // Modes 1 and 2: the top-left stage position from the owner's centre (the stored centre when
    // the owner is gone). Other modes write nothing.
    void GetPos(int32_t& x, int32_t& y);
    // One drawn frame: 1 when the picture's time is over (nothing drawn), else 0 after drawing.
    // bStill marks frames drawn while play is frozen.
    int32_t Draw(DDSURFACEDATA* target, DDSURFACEDATA* surface, int32_t bStill);

    int16_t m_nPicture = 0;
    int32_t m_nPosMode = 0;   // 0..6
    int32_t m_nPosUnit = 0;   // modes 3..6: 0 cells of 32 pixels, 1 pixels
    int32_t m_nPosX = 0, m_nPosY = 0;
    int32_t m_nOffsetX = 0, m_nOffsetY = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_bScaled = 0;
    int32_t m_nLayer = 0;
    int32_t m_nUntil = 0;     // 0 advance key, 1 end of the stage, 2 time
    int32_t m_nCharaId = 0;
    int32_t m_nFrames = 0;
    int32_t m_bWait = 0;
    int32_t m_bScreenFixed = 0;
    int32_t m_bPosTaken = 0;
    int32_t m_nFixedX = 0, m_nFixedY = 0;
    int32_t m_bHasId = 0, m_nId = 0;
    double m_dCharaX = 0, m_dCharaY = 0;

    // The presenter's handles of the picture and of its surface.
    int32_t m_nHandle = 0;
    int32_t m_nSurface = 0;
};

// The flow presenter's picture requests over a stage screen's lists. A surface loaded for a
// picture waits beside the lists until ShowPicture puts both in place.
namespace stagepicture {
int32_t Find(cStageScene& scene, int32_t nId);
int32_t Load(cStageScene& scene, const std::string& file, int32_t nScale, int32_t hReplace, int32_t& w, int32_t& h);
int32_t Show(cStageScene& scene, const cPictureInit& init, int32_t hSurface, int32_t hReplace);
void Erase(cStageScene& scene, int32_t h);
void EraseAll(cStageScene& scene);
}  // namespace stagepicture

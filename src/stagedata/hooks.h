// What the stage records need of the layers above them: the block-condition evaluation of the
// stage scene, the graphic selection of the world, and the message loop of the thread that
// waits for the stage loader. The layers above install the implementation at start-up; tests
// install recording fakes.
#pragma once
#include <cstdint>

class cPaletteObj;
struct DDSURFACEDATA;

class cStageDataServices {
public:
    virtual ~cStageDataServices() = default;
    // cStageScene::EvalBlockCond on a map cell (the block and its flag that its conditions have
    // held): 1 when the block is there. Without a stage scene every block is there.
    virtual int32_t EvalBlockCond(const cPaletteObj& block, uint8_t& bCondHeld);
    // The graphic selection with no character: the sheet holding picture nPattern of graphic
    // kind nKind (second parameter nSub) and its position on it; null when there is none.
    virtual DDSURFACEDATA* SelectGraphic(int32_t nKind, int32_t nPattern, int32_t nSub, int& sx, int& sy);
    // One turn of the calling thread's message loop while the stage loader reads: takes and
    // dispatches what is waiting. false when it took WM_QUIT.
    virtual bool PumpMessages() { return true; }
};

cStageDataServices& StageDataServices();
// Installs the services (nullptr restores the defaults); returns the previous ones.
cStageDataServices* SetStageDataServices(cStageDataServices* p);

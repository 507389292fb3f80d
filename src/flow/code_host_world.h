// The code language's host over the running stage: cChara members, the heroes, the variables
// of the save data and of the flow scene, the flow context and the scroll axes.
#pragma once
#include <cstdint>

#include "flow/code_host.h"

class cWorldCodeHost : public cCodeHost {
public:
    cChara* Target(cChara* c, int32_t n) override;
    cChara* Hero() override;
    bool IsPlayerSide(cChara* c) override;
    bool IsFlying(cChara* c) override;
    int32_t GetStatus(cChara* c, int32_t f) override;
    void SetStatus(cChara* c, int32_t f, int32_t v) override;
    void ApplySight(cChara* c, int32_t nDots) override;
    void SetCheckCharas() override;
    void StartHpGauge(cChara* c, int32_t d) override;
    void StartSpGauge(cChara* c, int32_t d) override;
    bool GetSpriteRect(cChara* c, int32_t nAxis, int32_t& pos, int32_t& size) override;
    int32_t GetScrollOrigin(int32_t nAxis) override;
    int32_t Warp(cChara* c, const cCodeWarp& w) override;
    int32_t GetSystem(int32_t f) override;
    void SetSystem(int32_t f, int32_t v) override;
    std::span<int32_t> Vars(int32_t nScope) override;
    int32_t* FlowVars() override;
    int32_t StageSerial() override;
};

// Moves a character on one axis to a position in dots (a warp with the code flag): 1 moved, 0
// refused (outside the stage or on a solid cell; the character stays).
int32_t CodeWarp(cChara& c, const cCodeWarp& w);
// Stage set-up calls this: a failing code command shows its box again in the new stage.
void NewCodeStage();
// Installs the host (start-up); 0 puts the default back.
void InstallWorldCodeHost(int32_t bInstall);

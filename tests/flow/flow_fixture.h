// A stage scene for flow tests: the flow engine installed, the frame ratio set, the system data,
// stage and input records restored afterwards, and helpers that build commands and flows.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "flow/flowscene.h"
#include "flow/runtime.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/input/input_record.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "support/testutil.h"

namespace flowtest {

inline cFlowCmd Cmd(uint8_t kind, int16_t time = 0, bool withNext = false, std::vector<int32_t> params = {}) {
    cFlowCmd c;
    c.m_cKind = kind;
    c.m_sTime = time;
    c.m_bRunWithNext = withNext ? 1 : 0;
    c.m_vecParam.assign(params.begin(), params.end());
    return c;
}

// A key condition with the given key states flagged (1 on, 2 off).
inline cKeyCond Keys(std::vector<std::pair<int, int>> flags, uint8_t mode = 0, bool any = true, int16_t lo = 0,
                     int16_t hi = 0) {
    cKeyCond k;
    k.m_vecKey.assign(19, 0);
    for (auto [i, f] : flags) k.m_vecKey[size_t(i)] = uint8_t(f);
    k.m_cMode = mode;
    k.m_bHoldAny = any ? 1 : 0;
    k.m_sHoldMin = lo;
    k.m_sHoldMax = hi;
    return k;
}

class FlowFixture : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        m_SavedStage = g_Stage;
        m_SavedSystem = g_SystemData;
        m_SavedInput = g_InputRecord;
        m_SavedSave = g_SaveData;
        g_lpStageScene = &world;
        SetFlowServices(&engine);
        Ratio(1);
        g_InputRecord.assign(1, cInputRecord());
        g_InputRecord[0].ResetState();
        chara.m_nHp = 1;
        g_vecHero.clear();
    }
    void TearDown() override {
        // Characters of a test body are gone by now: forget the links to them.
        chara.m_vecTarget.clear();
        chara.m_vecLinkIn.clear();
        chara.m_pParent = nullptr;
        g_lpStageScene = nullptr;
        SetFlowServices(nullptr);
        g_vecHero.clear();
        g_Stage = m_SavedStage;
        g_SystemData = m_SavedSystem;
        g_InputRecord = m_SavedInput;
        g_SaveData = m_SavedSave;
        LogFixture::TearDown();
    }
    static void Ratio(int32_t b) {
        g_Stage.m_nStepsPerFrame = b;
        g_Stage.m_dStepsPerFrame = b;
    }
    // One frame of input into record 0: direction word and button word.
    static void Feed(uint16_t wDir, uint16_t wButton, int32_t nFrames = 1) {
        cInputRecord& r = g_InputRecord[0];
        for (int32_t i = 0; i < nFrames; ++i) {
            r.m_wDir = wDir;
            r.m_wButton = wButton;
            r.PushHistory();
            r.UpdateCmdBuffers();
        }
    }

    // The stage's hero (element 0 of g_vecHero), made on first use.
    static cHero& Hero() {
        if (g_vecHero.empty()) {
            g_vecHero.reserve(1);
            g_vecHero.emplace_back();
        }
        return g_vecHero[0];
    }

    cFlowScene world;
    cFlowEngine engine;
    cChara chara;

private:
    cStage m_SavedStage;
    cSystemData m_SavedSystem;
    cVec<cInputRecord> m_SavedInput;
    cSaveData m_SavedSave;
};

}  // namespace flowtest

// Characters and items in the world's containers with a hero of 10 HP, and a flow fake that
// records the item command bodies and flow changes (a body may act on the hero).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "gamedata/savedata.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/world_fixture.h"

// Records the command bodies run for items and the flow changes; a body may act on the hero.
class ItemFlow : public testutil::RecordingFlow {
public:
    std::vector<int32_t> bodies;
    std::vector<std::string> flowOps;
    std::function<int32_t(int32_t, cChara&, cFlowCmd&)> onBody;
    int32_t keyHeld = 0;
    std::function<int32_t(cChara&, cFlowRun&)> onStep;
    int32_t Step(cChara& chara, cFlowRun& run) override { return onStep ? onStep(chara, run) : 0; }
    int32_t CheckKeyCond(cChara&, cInputRecord*, const cKeyCond&) override { return keyHeld; }
    int32_t CmdBody(int32_t nKind, cChara& chara, cFlowCmd& cmd) override {
        bodies.push_back(nKind);
        return onBody ? onBody(nKind, chara, cmd) : 0;
    }
    void SetFlows(cChara&, const cVec<cFlow>& flows, int32_t bInsert, int32_t nPos) override {
        flowOps.push_back("set " + std::to_string(flows.size()) + " " + std::to_string(bInsert) + " " +
                          std::to_string(nPos));
    }
    int32_t RemoveFlowsByGroup(cChara&, uint8_t c) override {
        flowOps.push_back("remove " + std::to_string(c));
        return 3;
    }
};

inline cFlowCmd ItemCmd(int32_t kind, std::vector<int32_t> params = {}) {
    cFlowCmd c;
    c.m_cList = 1;
    c.m_cKind = uint8_t(kind);
    c.m_vecParam = cVec<int32_t>(params);
    return c;
}

class ActorsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SetFlowServices(&items);
        m_nSavedScore = g_SaveData.m_nStageScore;
        g_vecHero.reserve(1);
        g_vecHero.emplace_back();
        hero().m_nId = 1;
        hero().m_nHp = 10;
        hero().m_PickupBox.m_rc = {0, 0, 31, 31};
    }
    void TearDown() override {
        g_listItem.clear();
        g_listChara.clear();
        g_vecHero.clear();
        g_SaveData.m_nStageScore = m_nSavedScore;
        g_bAbort = 0;
        WorldFixture::TearDown();
    }
    static cHero& hero() { return g_vecHero.At(0); }
    // An active item at x (box 32 wide) with the given commands.
    static cItem& AddItem(int32_t id, int32_t mode, double x, std::vector<cFlowCmd> cmds) {
        cItem& it = g_listItem.emplace_back();
        it.m_nId = id;
        it.m_nGraphicNo = 1;
        it.m_bActive = 1;
        it.m_Def.m_cPickMode = uint8_t(mode);
        it.m_Def.m_bPickMessage = 0;
        it.m_Def.m_vecCmd = cVec<cFlowCmd>(cmds);
        it.m_rcBox = {x, 0, x + 31, 31};
        return it;
    }
    ItemFlow items;
    int32_t m_nSavedScore = 0;
};

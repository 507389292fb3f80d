// A flow scene with the recording presenter installed (sounds logged with it), a hero, a
// character that runs the commands and a result pair; commands built from parameter lists.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "flow/cmd_stage.h"
#include "flow/flow_fixture.h"
#include "support/flow_fakes.h"
#include "world/hero.h"

namespace flowtest {

// A command of the kind with the given parameters set (the rest 0).
inline cFlowCmd Params(uint8_t kind, std::initializer_list<std::pair<int, int32_t>> params, int nCount = 21,
                       const std::string& text = "") {
    std::vector<int32_t> v(size_t(nCount), 0);
    for (auto [i, x] : params) v[size_t(i)] = x;
    cFlowCmd c = Cmd(kind, 0, false, v);
    c.m_strText = text;
    return c;
}

class CmdFixture : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        presenter.Install();
        g_AppState.m_nTitleChoice = 0;
        Hero().m_nId = 1;
        Hero().m_nHp = 10;
        chara.m_nId = 7;
        chara.m_nFaction = 1;
        chara.m_nHp = 10;
        world.m_lpCurChara = &chara;
        world.m_lpCurResult = result;
    }
    void TearDown() override {
        presenter.Uninstall();
        g_AppState.m_nTitleChoice = 0;
        FlowFixture::TearDown();
    }
    using Log = std::vector<std::string>;
    testutil::cRecordingPresenter presenter;
    int32_t result[2] = {-7, -7};
};

}  // namespace flowtest

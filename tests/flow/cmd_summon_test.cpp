// Summon commands on their beat: block summons count the blocks that appear or go into flow
// variable A.
#include <gtest/gtest.h>

#include "flow/cmd_bodies.h"
#include "flow/cmd_fixture.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "world/spawn.h"

namespace {

class SummonCmdTest : public flowtest::CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        g_Stage.m_nMapWidth = 40;
        g_Stage.m_nMapHeight = 30;
        world.SetupMap();
        saved = g_CommonPalette.m_vecBlock;
        g_CommonPalette.m_vecBlock.resize(2);
        g_CommonPalette.m_vecBlock[1].m_sGraphicNo = 5;
        g_CommonPalette.m_vecBlock[1].m_cHitMode = 1;
        chara.m_rcBox = DRECT{640, 480, 671, 511};
        chara.m_nBoxW = chara.m_nBoxH = 32;
        chara.m_Sprite.m_nW = chara.m_Sprite.m_nH = 32;
        chara.OnMovedX();
        chara.OnMovedY();
        chara.UpdateScreenRect();
    }
    void TearDown() override {
        g_CommonPalette.m_vecBlock = saved;
        CmdFixture::TearDown();
    }
    // One step of a block summon with the count parameter: a row of two blocks 32 pixels apart.
    void Summon(int32_t nMode) {
        cFlowCmd c = flowtest::Params(CMD_SUMMON_BLOCK, {{0, 1}});
        c.m_pShot.CreateDefault();
        c.m_pShot->m_cPattern = 0;
        c.m_pShot->m_cCount = 2;
        c.m_pShot->m_cSummonPalette = 0;  // the common palette
        c.m_pShot->m_sSummon = 1;
        c.m_pShot->m_cBlockMode = uint8_t(nMode);
        cCmdRun run;
        run.m_pCmd = &c;
        CmdSummonBlock(chara, run);
    }
    cVec<cPaletteObj> saved;
};

TEST_F(SummonCmdTest, BlockSummonsCountWhatAppearsAndWhatGoes) {
    Summon(0);
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(CountAppearingBlocks(), 2);
    Summon(1);  // the same two cells erased
    EXPECT_EQ(result[0], -2);
    EXPECT_EQ(CountAppearingBlocks(), 0);
}

}  // namespace

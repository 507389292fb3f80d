// The flow engine's part of the stage scene: the stage variables, the requests of the flow
// commands and the replay's data version; and the flow engine's triggers, key sequences and
// conditions. The stage time is the world's (it counts it down).
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "media/input/input_record.h"
#include "stagedata/hooks.h"
#include "stagedata/paletteobj.h"
#include "world/chara.h"
#include "world/graphics.h"
#include "world/item.h"
#include "world/stageworld.h"

constexpr int32_t STAGE_VAL_COUNT = 1000;

class cFlowScene : public cStageWorld {
public:
    cFlowScene() { m_vecStageVal.assign(STAGE_VAL_COUNT, 0); }
    cVec<int32_t> m_vecStageVal;
    int32_t m_bSaveAfterClear = 0;
    int32_t m_nReplayVersion = 0;  // data version of the replay being played; 0 none
};

// The scene as the flow engine's, null when the installed scene is a plain world.
cFlowScene* FlowScene();

// The input record a character reads: the hero's own, record 0 for the others. Record 0 until
// the hero holds one.
cInputRecord* InputFor(const cChara& chara);
cInputRecord* HeroInput();

// Triggers.
void StartFlowsByTrigger(cChara& chara, int32_t nKind, cChara* pOther, uint8_t cLetter);
void ClearFlowFrameFlags(cChara& chara);
int32_t GetInputDir(const cInputRecord& input);

// Key sequences over the command buffers of an input record. A cursor walks back in time.
constexpr int32_t KEY_STATES = 19;
struct cKeyCursor {
    int32_t nPos[KEY_STATES] = {};
    int32_t nElapsed[KEY_STATES] = {};
};
const CMDBUF* KeyBuffer(const cInputRecord& input, int32_t nKey);
void KeyCursorAtPresent(const cInputRecord& input, cKeyCursor& cur);
void MoveKeyCursor(const cInputRecord& input, cKeyCursor& cur, int32_t n);
// 1 when the condition holds at the cursor; d = the length of the state matched.
int32_t MatchKeyStep(const cInputRecord& input, const cKeyCursor& cur, const cKeyCond& cond, int32_t bFacingLeft,
                     int32_t& d);
int32_t MatchKeySequence(const cInputRecord& input, const cFlowRun& run, int32_t bFacingLeft);
int32_t CheckKeySequence(cChara& chara, cFlowRun& run);
int32_t CheckKeyCond(const cInputRecord& input, const cKeyCond& cond);

// Conditions.
int32_t CompareValue(int32_t v, int32_t c, int32_t nCompare);
int32_t EvalCond(const cCond& cond, cChara* chara, int32_t* pFlowVar);
int32_t EvalCondList(const cVec<cCond>& conds, int32_t nMode, cChara* chara, int32_t* pFlowVar);
int32_t EvalFlowCond(cFlowRun& run, cChara& chara);
// Appearance conditions: a character's own with itself under test, an item's with the hero.
// Owners with evaluate-once keep holding once they held.
int32_t EvalCharaCond(cChara& chara);
int32_t EvalItemCond(cItem& item);
int32_t EvalStatusCond3(const cCond& cond, cChara& chara);
int32_t EvalDistanceCond(const cCond& cond, cChara& chara);

// The hero (element 0 of g_vecHero), null while there is none.
cChara* HeroChara();

// A block's appearance conditions with the hero under test; a cell whose once-conditions held
// keeps its block.
int32_t EvalBlockCond(const cPaletteObj& block, uint8_t& bCondHeld);

// The stage records' hooks: block conditions answered by the flow engine, the blocks' pictures by
// the world's graphic selection.
class cFlowStageDataServices : public cWorldDataServices {
public:
    int32_t EvalBlockCond(const cPaletteObj& block, uint8_t& bCondHeld) override {
        return ::EvalBlockCond(block, bCondHeld);
    }
};

// Installs the flow engine behind the world's and the stage records' calls (start-up); 0 puts
// the defaults back.
void InstallFlowEngine(int32_t bInstall);

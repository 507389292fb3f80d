// What the world asks of the layers above it: the flow engine (starting and stepping flows,
// the command bodies that items share with characters) and stage play (effects, message
// windows, drawing with a character effect). Those layers install their implementations at
// start-up; the defaults do nothing; tests install recording fakes.
#pragma once
#include <cstdint>
#include <string>

#include "core/vec.h"
#include "world/flowrun.h"
#include "world/geom.h"

class cChara;
class cCharaEffect;
class cItem;
class cInputRecord;
class cItem;
struct DDSURFACEDATA;

class cFlowServices {
public:
    virtual ~cFlowServices() = default;
    // One frame of a flow run: 1 when its last command has finished.
    virtual int32_t Step(cChara& chara, cFlowRun& run) { (void)chara, (void)run; return 0; }
    // Ends a running flow run.
    virtual void Stop(cFlowRun& run, cChara& chara) { (void)chara, run.m_bRunning = 0; }
    // Copies flows into the character and builds their runs (pos -1: at the end or replace).
    virtual void SetFlows(cChara& chara, const cVec<cFlow>& flows, int32_t bInsert, int32_t nPos);
    virtual void RemoveFlow(cChara& chara, int32_t nIndex);
    // Index of the first removed flow, -1 when none.
    virtual int32_t RemoveFlowsByGroup(cChara& chara, uint8_t cIdLetter);
    // Assigns the runs and re-links them to the character's own flows and commands.
    virtual void CopyFlowRuns(cChara& chara, const cVec<cFlowRun>& runs);
    // Starts every idle flow of that trigger kind (0..26) with the other character as partner;
    // group 0 = no group filter.
    virtual void StartFlowsByTrigger(cChara& chara, int32_t nKind, cChara* pOther, uint8_t cGroup) {
        (void)chara, (void)nKind, (void)pOther, (void)cGroup;
    }
    virtual int32_t CheckKeyCond(cChara& chara, cInputRecord* pInput, const cKeyCond& cond) {
        (void)chara, (void)pInput, (void)cond;
        return 0;
    }
    virtual void AttachFlowEffects(cChara& chara) { (void)chara; }
    // The flow part of a character's pass for one frame, after its start-of-frame resets: the
    // attachments, one step of every running run (only death flows with bDeathOnly), the hero's
    // deferred flow changes, removals and group releases, then the animation asked for. 0 the
    // hit points are left, 1 they are gone, 2 the pass ended early after a run (hit points gone,
    // or a character other than the hero vanished): the caller skips the rest of its pass.
    virtual int32_t RunFlowPass(cChara& chara, int32_t bDeathOnly);
    // Once per play frame before the logic steps: the once-per-frame trigger guards are freed.
    virtual void ClearFlowFrameFlags(cChara& chara) { (void)chara; }
    // Appearance conditions of the activity pass: a character's own (itself under test), an
    // item's (the hero under test). 1 when they hold; without the flow engine every list holds.
    virtual int32_t EvalCharaCond(cChara& chara) { (void)chara; return 1; }
    virtual int32_t EvalItemCond(cItem& item) { (void)item; return 1; }
    // Loop expansion of an item's command list; the item's name goes into the report line of a
    // list whose loops do not end.
    virtual void ExpandItemLoops(cVec<cFlowCmd>& cmds, const std::string& strItem) { (void)cmds, (void)strItem; }
    virtual void ApplyValLinks(cFlowCmd& cmd, cChara& hero) { (void)cmd, (void)hero; }
    // The body of character command nKind (17..39) run for an item with the hero; its result.
    virtual int32_t CmdBody(int32_t nKind, cChara& chara, cFlowCmd& cmd) { (void)nKind, (void)chara, (void)cmd; return 0; }
};

class cStagePlayServices {
public:
    virtual ~cStagePlayServices() = default;
    // An animation effect at the overlap of two boxes, appended to the stage's effect list.
    virtual void AddHitEffect(int32_t nEffect, const DRECT& a, const DRECT& b, int32_t nScale) {
        (void)nEffect, (void)a, (void)b, (void)nScale;
    }
    // cCharaEffect::Start on a character's running effect.
    virtual void StartCharaEffect(cCharaEffect& effect, int32_t nEffect, int32_t nSetting, int32_t nValue) {
        (void)effect, (void)nEffect, (void)nSetting, (void)nValue;
    }
    // The hero's item notice (message window kind 2): the icon of graphic kind nKind, number n,
    // extra number e.
    virtual void ShowHeroMessage(int32_t nHeroId, int32_t nKind, int32_t n, int32_t e) {
        (void)nHeroId, (void)nKind, (void)n, (void)e;
    }
    // Colour of character colour variation n (1 or more) under Direct3D.
    virtual void ColorVariation(int32_t n, uint32_t& dwColor, int32_t& nOp) { (void)n, dwColor = 0, nOp = 0; }
    virtual void DrawWithEffect(cChara& chara, DDSURFACEDATA* dst, int32_t nArg) { (void)chara, (void)dst, (void)nArg; }
};

// Watches commands as they begin (tools and tests); none by default.
class cCmdObserver {
public:
    virtual ~cCmdObserver() = default;
    // Command nCmd (counted after loop expansion) of run nRun of a character.
    virtual void FlowCmdBegun(const cChara& chara, int32_t nRun, int32_t nCmd, int32_t nKind) = 0;
    // Command nCmd of an item the hero runs.
    virtual void ItemCmdBegun(const cChara& hero, const cItem& item, int32_t nCmd, int32_t nKind) = 0;
};
cCmdObserver* CmdObserver();                   // null while nobody watches
cCmdObserver* SetCmdObserver(cCmdObserver* p);  // returns the previous

cFlowServices& FlowServices();
cFlowServices* SetFlowServices(cFlowServices* p);  // nullptr restores the default; returns the previous
cStagePlayServices& StagePlay();
cStagePlayServices* SetStagePlay(cStagePlayServices* p);

// The end of a character's pass: the animation its flows asked for (forced), else the still
// animation of its flying mode when no impact moves it.
void ApplyAnimRequest(cChara& chara);

// Points a character's runs at its own flows, commands and key conditions (after its flows or
// runs change).
void RelinkFlowRuns(cChara& chara);

// VecContains for link entries: 1 when an equal {pointer, relation} entry is in the vector.
template <class V, class E>
int32_t VecContains(const V& vec, const E& e) {
    for (const auto& x : vec)
        if (x == e) return 1;
    return 0;
}

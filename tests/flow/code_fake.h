// A game for the code language: four characters (my, the hero pl, targets t2 and t3), the
// variables and the system values, with a log of every request the language makes.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/format.h"
#include "flow/code.h"
#include "gamedata/systemdata.h"
#include "support/testutil.h"

namespace codetest {

// A character as the fake host sees it: one value per code field, a sprite position and size per
// axis, a player flag and four target slots.
struct cFakeChara {
    std::string name;
    int32_t st[CODE_FIELD_COUNT] = {};
    int32_t pos[2] = {100, 200}, size[2] = {32, 48};  // sprite left/top, width/height
    bool bPlayer = false;
    cFakeChara* tg[4] = {};
};

// The language handles characters only as cChara pointers. The fake passes its own objects through
// these casts, and every host method turns them back with F.
inline cChara* H(cFakeChara* p) { return reinterpret_cast<cChara*>(p); }
inline cFakeChara* F(cChara* p) { return reinterpret_cast<cFakeChara*>(p); }

class cFakeHost : public cCodeHost {
public:
    cFakeChara my{"my"}, pl{"pl"}, t2{"t2"}, t3{"t3"};
    // 1001 common and 1000 stage variables; Vars hands out spans over them.
    std::vector<int32_t> common = std::vector<int32_t>(1001), stage = std::vector<int32_t>(1000);
    int32_t flow[2] = {0, 0};
    bool bFlow = true;
    // Starting system values, read back through GetSystem; the entries not listed are zero.
    int32_t sys[CODE_SYS_COUNT] = {300, 0, 0, 0, 3};
    int32_t origin[2] = {64, -32};
    // Returned by every Warp request, so a test can make warps succeed or fail.
    int32_t nWarpResult = 1;
    // Reported as the stage serial; raising it lets a failing command show its box again.
    int32_t nStage = 0;
    // Each request is appended as one line of text, in call order, and tests compare these lines.
    std::vector<std::string> log;

    // All four characters start at 50 of 100 HP and 20 of 40 SP. Only pl is on the player side,
    // and it sits at x 300.
    cFakeHost() {
        for (cFakeChara* c : {&my, &pl, &t2, &t3}) {
            c->st[CF_HP] = 50;
            c->st[CF_MHP] = 100;
            c->st[CF_SP] = 20;
            c->st[CF_MSP] = 40;
        }
        pl.bPlayer = true;
        pl.pos[0] = 300;
        my.tg[0] = &pl;  // target 1 is the hero; 2 and 3 are characters of their own, 4 is empty
        my.tg[1] = &t2;
        my.tg[2] = &t3;
    }

    cChara* Target(cChara* c, int32_t n) override {
        log.push_back(FormatS("target %s %d", F(c)->name.c_str(), n));
        // Target n is 1-based, so tg4 maps to the empty fourth slot and yields a null character.
        return H(F(c)->tg[n - 1]);
    }
    cChara* Hero() override { return H(&pl); }
    bool IsPlayerSide(cChara* c) override { return F(c)->bPlayer; }
    int32_t GetStatus(cChara* c, int32_t f) override {
        log.push_back(FormatS("get %s.%s", F(c)->name.c_str(), g_CodeField[f].szName));
        return F(c)->st[f];
    }
    void SetStatus(cChara* c, int32_t f, int32_t v) override {
        log.push_back(FormatS("set %s.%s=%d", F(c)->name.c_str(), g_CodeField[f].szName, v));
        F(c)->st[f] = v;
    }
    void ApplySight(cChara* c, int32_t d) override { log.push_back(FormatS("sight %s %d", F(c)->name.c_str(), d)); }
    void SetCheckCharas() override { log.push_back("check"); }
    void StartHpGauge(cChara* c, int32_t d) override { log.push_back(FormatS("hpgauge %s %d", F(c)->name.c_str(), d)); }
    void StartSpGauge(cChara* c, int32_t d) override { log.push_back(FormatS("spgauge %s %d", F(c)->name.c_str(), d)); }
    // Always reports a rectangle, for axis index 0 or 1.
    bool GetSpriteRect(cChara* c, int32_t a, int32_t& p, int32_t& s) override {
        p = F(c)->pos[a];
        s = F(c)->size[a];
        return true;
    }
    int32_t GetScrollOrigin(int32_t a) override { return origin[a]; }
    int32_t Warp(cChara* c, const cCodeWarp& w) override {
        log.push_back(FormatS("warp %s axis %d frame %d value %d anchor %d", F(c)->name.c_str(), w.nAxis, w.nFrame,
                              w.nValue, w.nAnchor));
        return nWarpResult;
    }
    int32_t GetSystem(int32_t f) override {
        log.push_back(FormatS("get sys.%s", g_szCodeSysField[f]));
        return sys[f];
    }
    void SetSystem(int32_t f, int32_t v) override {
        log.push_back(FormatS("set sys.%s=%d", g_szCodeSysField[f], v));
        sys[f] = v;
    }
    std::span<int32_t> Vars(int32_t s) override { return s == 0 ? std::span<int32_t>(common) : std::span<int32_t>(stage); }
    // Without flow variables the language is given a null pointer.
    int32_t* FlowVars() override { return bFlow ? flow : nullptr; }
    int32_t StageSerial() override { return nStage; }

    // A value by the names "my.v1", "pl.hp", "t2.cid", "C5", "S1", "fA", "fB", "sys.score".
    int32_t& Ref(const std::string& name) {
        if (name == "fA") return flow[0];
        if (name == "fB") return flow[1];
        if (name[0] == 'C') return common.at(std::stoul(name.substr(1)));
        if (name[0] == 'S') return stage.at(std::stoul(name.substr(1)));
        const size_t dot = name.find('.');
        const std::string obj = name.substr(0, dot), field = name.substr(dot + 1);
        if (obj == "sys") {
            for (int k = 0; k < CODE_SYS_COUNT; ++k)
                if (field == g_szCodeSysField[k]) return sys[k];
        }
        cFakeChara* c = obj == "my" ? &my : obj == "pl" ? &pl : obj == "t2" ? &t2 : &t3;
        for (int k = 0; k < CODE_FIELD_COUNT; ++k)
            if (field == g_CodeField[k].szName) return c->st[k];
        // An unknown name fails the test and returns a shared dummy, so the caller still gets a
        // reference.
        ADD_FAILURE() << "no value " << name;
        static int32_t none = 0;
        return none;
    }
    // Everything the language can change, as one text.
    std::string State() const {
        // The log is left out, so State compares values only.
        std::string s;
        for (const cFakeChara* c : {&my, &pl, &t2, &t3})
            for (int k = 0; k < CODE_FIELD_COUNT; ++k) AppendFormat(s, "%d,", c->st[k]);
        for (int32_t v : common) AppendFormat(s, "%d,", v);
        for (int32_t v : stage) AppendFormat(s, "%d,", v);
        // The flow pair ends in a semicolon, which separates it from the system values.
        AppendFormat(s, "%d,%d;", flow[0], flow[1]);
        for (int32_t v : sys) AppendFormat(s, "%d,", v);
        return s;
    }
};

// Installs the fake game and scripted boxes; resets the switches the language reads.
class CodeFixture : public testutil::LogFixture {
protected:
    // Every test starts with the fixture host installed, all legacy switches off, no code error
    // and a fixed random seed.
    void SetUp() override {
        LogFixture::SetUp();
        SetCodeHost(&host);
        g_SystemData.m_bLegacy752 = g_SystemData.m_bLegacy819 = 0;
        g_SystemData.m_bLegacy895 = g_SystemData.m_bLegacy896 = 0;
        g_bCodeError = 0;
        SeedRand(12345);
    }
    void TearDown() override {
        // Clears the host pointer before the fixture's host is destroyed.
        SetCodeHost(nullptr);
        g_SystemData.m_bLegacy752 = g_SystemData.m_bLegacy819 = 0;
        g_SystemData.m_bLegacy895 = g_SystemData.m_bLegacy896 = 0;
        LogFixture::TearDown();
    }
    // The fixture's own "my" character, in the form the language takes.
    cChara* My() { return H(&host.my); }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> r;
        // Only the text of each box shown, in order.
        for (const auto& b : boxes.shown) r.push_back(b.text);
        return r;
    }
    cFakeHost host;
};

}  // namespace codetest

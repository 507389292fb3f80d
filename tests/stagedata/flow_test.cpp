/*
 * Checks how cFlow is saved and loaded: the exact bytes of a current file, a round trip, the
 * upgrades of the trigger and group letter, the fields missing from older layouts, flows nested in
 * commands, and deep copies. The flowbytes helpers FlowBody, CmdBody and FileOf build old-version
 * files from a spec, and the fixture's Read writes one and loads it back. RemoveTestPlayFlows, the
 * JSON dump, Normalize and ValidateRefs are checked on records built in memory.
 */
#include <gtest/gtest.h>

#include "core/record_json.h"
#include "platform/encoding.h"
#include "stagedata/flow.h"
#include "stagedata/flowbytes.h"
#include "support/testutil.h"

using namespace flowbytes;
using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

class FlowTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    // The global is saved at construction and put back in TearDown so no test leaves it changed.
    int32_t m_oldFromEditor = g_bFromEditor;
    void TearDown() override {
        g_bFromEditor = m_oldFromEditor;
        testutil::ShellFixture::TearDown();
    }

    // The load is checked with EXPECT_EQ, so a refused file still returns a record and the calling
    // test goes on.
    cFlow Read(int32_t nVersion, const cFlowSpec& spec) {
        WriteBytes("f.dat", FileOf(nVersion, FlowBody(nVersion, spec)));
        cFlow f;
        EXPECT_EQ(f.Load("f.dat"), 1) << LastRecordError();
        return f;
    }
};

// The file starts with the version, then a field count of 10, the ten byte fields, one string, the
// conditions, an empty key-condition list and the commands, each list preceded by its count.
TEST_F(FlowTest, CurrentBodyByteForByte) {
    cFlow f;
    f.m_strName = "nm";
    f.m_cIdLetter = 1;
    f.m_cGroupLetter = 2;
    f.m_bTestPlayOnly = 1;
    f.m_cCondMode = 1;
    f.m_bCondOnce = 1;
    f.m_cTrigger = TRIG_HIT_SHOT;
    f.m_bTargetPartner = 1;
    f.m_cTargetSlot = 3;
    f.m_cKeyInterval = 5;
    f.m_bKeyHold = 1;
    f.m_vecCond.resize(1);
    f.m_vecCond[0].m_cKind = COND_STAGE_VAR;
    f.m_vecCmd.resize(1);
    f.m_vecCmd[0].m_cKind = CMD_WAIT;
    f.m_vecCmd[0].m_sTime = 12;
    ASSERT_EQ(f.Save("f.dat"), 1);

    cBytes want;
    want.I32(DATA_VERSION);
    // The field order is ID letter, group letter, test-play flag, condition mode, once flag,
    // trigger, partner flag, slot, key interval and key hold; TRIG_HIT_SHOT is stored as 9.
    want.I32(10).U8(1).U8(2).U8(1).U8(1).U8(1).U8(9).U8(1).U8(3).U8(5).U8(1);
    // Str writes the string's length including its terminating zero (3 for "nm"), then its bytes,
    // as the byte check below shows.
    Str(want.I32(1), "nm");
    want.I32(1).Add(BaseBodyAt(f.m_vecCond[0], DATA_VERSION));
    want.I32(0);  // key conditions
    cCmdSpec wait = CmdOfKind(0, CMD_WAIT);
    wait.time = 12;
    want.I32(1).Add(CmdBody(DATA_VERSION, wait));
    EXPECT_EQ(ReadBytes("f.dat"), want.b);
    // 10 bytes of fields and one string.
    EXPECT_EQ(std::vector<uint8_t>(want.b.begin() + 4, want.b.begin() + 30),
              (std::vector<uint8_t>{10, 0, 0, 0, 1, 2, 1, 1, 1, 9, 1, 3, 5, 1, 1, 0, 0, 0, 3, 0, 0, 0, 'n', 'm', 0, 1}));
}

// Everything but the name survives: the loaded name is empty, so f's name is cleared before both
// records are dumped and compared.
TEST_F(FlowTest, RoundTripEmptiesOnlyTheName) {
    cFlow f;
    f.m_strName = "jump";
    f.m_cIdLetter = 26;
    f.m_cTrigger = TRIG_NONE;
    f.m_vecCond.resize(2);
    f.m_vecCond[1].m_nValue = 44;
    f.m_vecKeyCond.resize(1);
    f.m_vecKeyCond[0].m_vecKey.At(10) = 1;
    f.m_vecCmd.resize(2);
    f.m_vecCmd[1].m_cKind = CMD_WARP;
    f.m_vecCmd[1].m_pMove.CreateDefault();
    f.m_vecCmd[1].m_pMove->m_cDestMode = 5;
    ASSERT_EQ(f.Save("f.dat"), 1);

    cFlow g;
    ASSERT_EQ(g.Load("f.dat"), 1) << LastRecordError();
    EXPECT_EQ(g.m_strName, "");
    f.m_strName.clear();
    EXPECT_EQ(DumpRecord(g), DumpRecord(f));
    EXPECT_EQ(g.m_vecKeyCond.at(0).m_vecKey.At(10), 1);
    EXPECT_EQ(g.m_vecCmd.at(1).m_pMove->m_cDestMode, 5);
}

// Rows give the stored version, trigger and group letter, then the expected trigger and group. At
// 899 only the 900 step applies, moving 2 to 3, 3 to 5 and 18 to 20 while leaving 0 and 1; older
// versions pass through more steps, so 4 at 130 becomes 6. Below 163 a flow whose trigger is not 0
// loses its group letter, while trigger 0 keeps it.
TEST_F(FlowTest, TriggerUpgrades) {
    struct Case {
        int32_t version;
        uint8_t trigger, group;
        uint8_t triggerOut, groupOut;
    };
    for (Case k : {
             // 899: only the kinds inserted at 900.
             Case{899, 0, 0, 0, 0}, Case{899, 1, 0, 1, 0}, Case{899, 2, 0, 3, 0}, Case{899, 3, 0, 5, 0},
             Case{899, 18, 0, 20, 0}, Case{899, 19, 0, 22, 0}, Case{899, 20, 0, 24, 0}, Case{899, 21, 0, 25, 0},
             Case{899, 22, 0, 26, 0},
             // 130: every step.
             Case{130, 4, 0, 6, 0}, Case{130, 10, 0, 14, 0}, Case{130, 11, 0, 16, 0},
             // Group letters of flows that are not always-flows were dropped before 163.
             Case{150, 0, 5, 0, 5}, Case{150, 3, 5, 5, 0}, Case{163, 3, 5, 5, 5},
             // 761 and 163 boundaries.
             Case{761, 18, 0, 25, 0}, Case{762, 18, 0, 20, 0}, Case{163, 5, 0, 9, 0}, Case{164, 5, 0, 7, 0},
             Case{131, 11, 0, 16, 0}, Case{132, 11, 0, 15, 0},
             // Compared as signed bytes: 200 is below every threshold.
             Case{100, 200, 0, 200, 0},
             // Current files are left alone, values outside the table included.
             Case{900, 22, 0, 22, 0}, Case{DATA_VERSION, 40, 7, 40, 7},
         }) {
        cFlowSpec s;
        s.trigger = k.trigger;
        s.group = k.group;
        cFlow f = Read(k.version, s);
        EXPECT_EQ(int(f.m_cTrigger), int(k.triggerOut)) << k.version << " " << int(k.trigger);
        EXPECT_EQ(int(f.m_cGroupLetter), int(k.groupOut)) << k.version << " " << int(k.trigger);
    }
}

// The target partner flag is read only from 762 and the slot only from 767, so older bodies leave
// them 0. The name is empty after every load, so the spec's name never comes back.
TEST_F(FlowTest, OldLayouts) {
    struct Case {
        int32_t version;
        uint8_t partner, slot;
        bool name;
    };
    for (Case k : {Case{675, 0, 0, false}, Case{676, 0, 0, true}, Case{761, 0, 0, true}, Case{762, 1, 0, true},
                   Case{766, 1, 0, true}, Case{767, 1, 2, true}}) {
        SCOPED_TRACE(k.version);
        cFlowSpec s;
        s.id = 4;
        s.group = 0;
        s.testOnly = 0;
        s.condMode = 1;
        s.condOnce = 1;
        s.trigger = TRIG_ALWAYS;
        s.partner = 1;
        s.slot = 2;
        s.keyInterval = 9;
        s.keyHold = 1;
        s.name = "old";
        cFlow f = Read(k.version, s);
        EXPECT_EQ(f.m_cIdLetter, 4);
        EXPECT_EQ(f.m_cCondMode, 1);
        EXPECT_EQ(f.m_bCondOnce, 1);
        EXPECT_EQ(f.m_bTargetPartner, k.partner);
        EXPECT_EQ(f.m_cTargetSlot, k.slot);
        EXPECT_EQ(f.m_cKeyInterval, 9);
        EXPECT_EQ(f.m_bKeyHold, 1);
        EXPECT_EQ(f.m_strName, "");
    }
}

TEST_F(FlowTest, ListsOfFlowsInsideCommands) {
    // A list element starts from the default flow: interval 3, the rest 0.
    cFlow d;
    EXPECT_EQ(d.m_cKeyInterval, 3);
    EXPECT_EQ(d.m_cTrigger, 0);
    EXPECT_TRUE(d.m_vecCmd.empty());

    // A command of 761 holding a flow: the flow's missing bytes are the default element's.
    cCmdSpec s = CmdOfKind(1, ICMD_FLOW_CHANGE);
    cFlowSpec fs;
    fs.partner = 1;
    fs.slot = 1;
    fs.keyInterval = 7;
    // The flow body is built at 761, before the partner and slot were stored, so they come out as
    // the default element's 0 while the key interval 7 is read.
    s.flows = {FlowBody(761, fs)};
    s.params = {0, 0};
    WriteBytes("c.dat", FileOf(761, CmdBody(761, s)));
    cFlowCmd c;
    ASSERT_EQ(c.Load("c.dat"), 1) << LastRecordError();
    ASSERT_EQ(c.m_vecFlow.size(), 1u);
    EXPECT_EQ(c.m_vecFlow[0].m_bTargetPartner, 0);
    EXPECT_EQ(c.m_vecFlow[0].m_cTargetSlot, 0);
    EXPECT_EQ(c.m_vecFlow[0].m_cKeyInterval, 7);

    // Sub-flows are upgraded too.
    fs.trigger = 2;
    // Trigger 2 stored at 899 becomes 3, the same step TriggerUpgrades checks for top-level flows.
    s.flows = {FlowBody(899, fs)};
    WriteBytes("c.dat", FileOf(899, CmdBody(899, s)));
    ASSERT_EQ(c.Load("c.dat"), 1);
    EXPECT_EQ(c.m_vecFlow.at(0).m_cTrigger, 3);

    // A count of 0 reads as an empty list.
    s.flows.clear();
    WriteBytes("c.dat", FileOf(DATA_VERSION, CmdBody(DATA_VERSION, s)));
    // The four preset elements are dropped, so the load replaces the list rather than appending to
    // it.
    c.m_vecFlow.resize(4);
    ASSERT_EQ(c.Load("c.dat"), 1);
    EXPECT_TRUE(c.m_vecFlow.empty());
}

// Any nonzero test-play flag removes the flow, 2 included. The flows left keep their order, which
// is checked through the ID letters 1, 2, 3… given in sequence.
TEST_F(FlowTest, RemoveTestPlayFlowsKeepsTheOrder) {
    struct Case {
        std::vector<uint8_t> testOnly;
        std::vector<int32_t> kept;  // ID letters left
    };
    for (const Case& k : std::vector<Case>{{{0, 1, 0}, {1, 3}},
                                           {{1, 1, 0, 1, 1, 0}, {3, 6}},
                                           {{1, 1}, {}},
                                           {{}, {}},
                                           {{0, 0}, {1, 2}},
                                           {{0, 2, 0}, {1, 3}}}) {
        cVec<cFlow> v(k.testOnly.size());
        for (size_t i = 0; i < v.size(); ++i) {
            v[i].m_cIdLetter = uint8_t(i + 1);
            v[i].m_bTestPlayOnly = k.testOnly[i];
        }
        RemoveTestPlayFlows(v);
        std::vector<int32_t> ids;
        for (auto& f : v) ids.push_back(f.m_cIdLetter);
        EXPECT_EQ(ids, k.kept);
    }
}

// Both the copy constructor and assignment are checked; changing a's shot power and condition
// value afterwards must not show in b or c, so the nested shot is not shared.
TEST_F(FlowTest, CopiesAreDeep) {
    cFlow a;
    a.m_strName = "a";
    a.m_vecCmd.resize(1);
    a.m_vecCmd[0].m_pShot.CreateDefault();
    a.m_vecCmd[0].m_pShot->m_nPower = 3;
    a.m_vecCond.resize(1);

    cFlow b(a);
    cFlow c;
    c = a;
    a.m_vecCmd[0].m_pShot->m_nPower = 4;
    a.m_vecCond[0].m_nValue = 8;
    for (cFlow* p : {&b, &c}) {
        EXPECT_EQ(p->m_strName, "a");
        EXPECT_EQ(p->m_vecCmd.at(0).m_pShot->m_nPower, 3);
        EXPECT_EQ(p->m_vecCond.at(0).m_nValue, 0);
    }
}

// Every member appears under its name, an absent move dumps as null, and a created move shows its
// default speed of 10; the text is compared after conversion from CP932 to UTF-8.
TEST_F(FlowTest, DumpNamesMembersAndNestsCommands) {
    cFlow f;
    f.m_cTrigger = TRIG_DEATH;
    f.m_cIdLetter = 2;
    f.m_vecCmd.resize(2);
    f.m_vecCmd[0].m_cKind = CMD_DIRECTION;
    f.m_vecCmd[0].m_vecParam = {4};
    f.m_vecCmd[1].m_cKind = CMD_MESSAGE;
    f.m_vecCmd[1].m_strText = "テキスト";
    f.m_vecCmd[1].m_pMove.CreateDefault();
    nlohmann::ordered_json j = DumpRecord(f);
    for (const char* key : {"m_strName", "m_cIdLetter", "m_cGroupLetter", "m_bTestPlayOnly", "m_vecCond", "m_cCondMode",
                            "m_bCondOnce", "m_cTrigger", "m_bTargetPartner", "m_cTargetSlot", "m_cKeyInterval", "m_bKeyHold",
                            "m_vecKeyCond", "m_vecCmd"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["m_cTrigger"], 5);
    EXPECT_EQ(j["m_cKeyInterval"], 3);
    ASSERT_EQ(j["m_vecCmd"].size(), 2u);
    const auto& c0 = j["m_vecCmd"][0];
    for (const char* key : {"m_cList", "m_cKind", "m_vecParam", "m_strText", "m_pMove", "m_pShot", "m_sTime", "m_sTimeInc",
                            "m_bRunWithNext", "m_sSound", "m_bSoundOnScreen", "m_sAnime", "m_pCondList", "m_vecFlow"})
        EXPECT_TRUE(c0.contains(key)) << key;
    EXPECT_EQ(c0["m_cKind"], CMD_DIRECTION);
    EXPECT_EQ(c0["m_vecParam"], nlohmann::ordered_json::array({4}));
    EXPECT_TRUE(c0["m_pMove"].is_null());
    const auto& c1 = j["m_vecCmd"][1];
    EXPECT_EQ(c1["m_strText"], platform::Cp932ToUtf8("テキスト"));
    EXPECT_EQ(c1["m_pMove"]["m_sSpeed"], 10);
}

// Normalize gives the stage-clear command 11 parameters, and ValidateRefs turns the second
// parameter of the get-item command from 30000 into 1.
TEST_F(FlowTest, NormalizeAndValidateReachEveryCommand) {
    cFlow f;
    f.m_vecCmd.resize(2);
    f.m_vecCmd[0].m_cKind = CMD_STAGE_CLEAR;
    f.m_vecCmd[1].m_cKind = CMD_GET_ITEM;
    f.m_vecCmd[1].m_vecParam = {0, 30000};
    f.Normalize();
    EXPECT_EQ(f.m_vecCmd[0].m_vecParam.size(), 11u);
    f.ValidateRefs();
    EXPECT_EQ(f.m_vecCmd[1].m_vecParam.At(1), 1);
    // Conditions and key conditions are not touched.
    f.m_vecKeyCond.resize(1);
    f.m_vecKeyCond[0].m_vecKey.resize(3);
    f.Normalize();
    EXPECT_EQ(f.m_vecKeyCond[0].m_vecKey.size(), 3u);
}

}  // namespace

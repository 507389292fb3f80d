#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "stagedata/flow.h"
#include "stagedata/labels.h"

namespace {

// The literals of this file are Shift-JIS; u8 literals stay UTF-8.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(LabelsTest, ListsEndAtTheirEmptyString) {
    struct Case {
        const cLabelList* list;
        int32_t count;
    };
    for (Case k : {Case{&g_lblTrigger, TRIGGER_COUNT}, Case{&g_lblIdLetter, 27}, Case{&g_lblGroupLetter, 27},
                   Case{&g_lblFacing, 12}, Case{&g_lblTargetChoice, 11}, Case{&g_lblMessagePos, 11},
                   Case{&g_lblPicturePos, 7}, Case{&g_lblVanish, 6}, Case{&g_lblFlowOp, 6}, Case{&g_lblFlowOpWhich, 3},
                   Case{&g_lblStageClearDest, 4}, Case{&g_lblFlowChange, 3}, Case{&g_lblFlowChangeLetter, 27},
                   Case{&g_lblFlowLetterAll, 27}, Case{&g_lblObjectSystem, 6}, Case{&g_lblRightKind, 5},
                   Case{&g_lblCommonPaletteOnly, 1}, Case{&g_lblJumpKind, 3}}) {
        EXPECT_EQ(k.list->Count(), k.count);
        EXPECT_STREQ(k.list->Label(k.count), "");
        EXPECT_STREQ(k.list->Label(-1), "");
        EXPECT_STRNE(k.list->Label(k.count - 1), "");
    }
    EXPECT_STREQ(g_lblIdLetter.Label(0), "-");
    EXPECT_STREQ(g_lblIdLetter.Label(26), "Z");
    EXPECT_STREQ(g_lblGroupLetter.Label(1), "a");
    EXPECT_STREQ(g_lblFlowLetterAll.Label(1), "A");
}

TEST(LabelsTest, TextsAreShiftJis) {
    // "常時" and "ターゲット4" as the program holds them.
    EXPECT_EQ(std::string(g_lblTrigger.Label(TRIG_ALWAYS)), "\x8f\xed\x8e\x9e");
    EXPECT_EQ(platform::Cp932ToUtf8(g_lblTrigger.Label(TRIG_NONE)), Utf8(u8"なし（フローの操作コマンドで実行）"));
    EXPECT_EQ(platform::Cp932ToUtf8(g_lblObject.Label(4)), Utf8(u8"ターゲット4"));
    EXPECT_EQ(platform::Cp932ToUtf8(g_lblShowHide.Label(2)), Utf8(u8"反転(表示⇔非表示)"));
}

TEST(LabelsTest, CommandKindTables) {
    struct Case {
        uint8_t list, kind;
        int32_t params;
        const char* name;
    };
    for (Case k : {Case{0, CMD_STAGE_CLEAR, 11, "ステージクリア"}, Case{1, 2, 11, "ステージクリア"},
                   Case{0, CMD_STATUS_OP, 25, "ステータスの操作"}, Case{1, 7, 25, "ステータスの操作"},
                   Case{1, ICMD_FLOW_CHANGE, 2, "フローの変更"}, Case{0, CMD_LOOP, 2, "ループ"},
                   Case{1, 24, 2, "ループ"}, Case{0, CMD_NONE, 0, ""}, Case{1, ICMD_NONE, 0, ""},
                   Case{0, CMD_EXEC_CODE, 0, "コードの実行"}, Case{7, 1, 2, "フローの変更"}}) {
        const cCmdKindEntry* e = FindCmdKind(k.list, k.kind);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nParams, k.params) << int(k.list) << "/" << int(k.kind);
        EXPECT_STREQ(e->pszName, k.name);
    }
    EXPECT_EQ(FindCmdKind(0, 40), nullptr);
    EXPECT_EQ(FindCmdKind(1, 25), nullptr);
    // Every item kind from 2 is its character kind.
    for (int32_t k = 2; k < ITEM_CMD_KIND_COUNT; ++k) {
        EXPECT_EQ(g_ItemCmdKindTable[k].nParams, g_CmdKindTable[k + 15].nParams);
        EXPECT_STREQ(g_ItemCmdKindTable[k].pszName, g_CmdKindTable[k + 15].pszName);
        EXPECT_EQ(CharaKindOf(1, uint8_t(k)), k + 15);
    }
    EXPECT_EQ(CharaKindOf(1, 1), -1);
    EXPECT_EQ(CharaKindOf(0, 1), 1);
}

TEST(LabelsTest, Descriptors) {
    EXPECT_STREQ(g_CharaValueDesc[9].pszName, "マーク番号");
    EXPECT_EQ(g_CharaValueDesc[9].nOperandMin, -121);
    EXPECT_EQ(g_CharaValueDesc[13].nMax, 999999);
    EXPECT_EQ(g_CharaValueDesc[1].nFlag2, 1);
    EXPECT_EQ(g_CharaValueDesc[5].nFlag3, 0);
    EXPECT_STREQ(g_SystemValueDesc[4].pszName, "残り人数");
    EXPECT_EQ(g_SystemValueDesc[1].nMin, -480);
    // A state has one label per value.
    for (const cStateDesc& s : g_CharaStateDesc) EXPECT_EQ(s.OptionCount(), s.nMax - s.nMin + 1) << s.pszName;
    EXPECT_EQ(g_CharaStateDesc[5].nDefault, 1);
    EXPECT_STREQ(g_CharaStateDesc[5].ppszOption[9], "×100");
}

}  // namespace

/*
 * Checks the label tables and command tables. Label lists end at an empty string, which LabelCount
 * stops at and LabelAt returns for indices out of range. Texts are held as Shift-JIS and compared
 * after Cp932ToUtf8. FindCmdKind looks up a command's parameter count and name by list and kind.
 * CharaKindOf maps item kinds to character kinds. The value and state descriptors keep set limits.
 */
#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "stagedata/flow.h"
#include "stagedata/labels.h"

namespace {

// The literals of this file are Shift-JIS; u8 literals stay UTF-8.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// For each list, an empty string at index count and at -1, with a non-empty label at count - 1,
// fixes the count as exactly where the list ends.
TEST(LabelsTest, ListsEndAtTheirEmptyString) {
    struct Case {
        const char* const* list;
        int32_t count;
    };
    for (Case k : {Case{g_szTrigger, TRIGGER_COUNT}, Case{g_szIdLetter, 27}, Case{g_szGroupLetter, 27},
                   Case{g_szFacing, 12}, Case{g_szTargetChoice, 11}, Case{g_szMessagePos, 11},
                   Case{g_szPicturePos, 7}, Case{g_szVanish, 6}, Case{g_szFlowOp, 6}, Case{g_szFlowOpWhich, 3},
                   Case{g_szStageClearDest, 4}, Case{g_szFlowChange, 3}, Case{g_szFlowChangeLetter, 27},
                   Case{g_szFlowLetterAll, 27}, Case{g_szObjectSystem, 6}, Case{g_szRightKind, 5},
                   Case{g_szCommonPaletteOnly, 1}, Case{g_szJumpKind, 3}}) {
        EXPECT_EQ(LabelCount(k.list), k.count);
        EXPECT_STREQ(LabelAt(k.list, k.count), "");
        EXPECT_STREQ(LabelAt(k.list, -1), "");
        EXPECT_STRNE(LabelAt(k.list, k.count - 1), "");
    }
    EXPECT_STREQ(LabelAt(g_szIdLetter, 0), "-");
    EXPECT_STREQ(LabelAt(g_szIdLetter, 26), "Z");
    EXPECT_STREQ(LabelAt(g_szGroupLetter, 1), "a");
    EXPECT_STREQ(LabelAt(g_szFlowLetterAll, 1), "A");
    EXPECT_EQ(LabelCount(g_szPalette), 2);
    EXPECT_EQ(LabelCount(g_szCoord), 3);
}

TEST(LabelsTest, TextsAreShiftJis) {
    // "常時" and "ターゲット4" as the program holds them.
    EXPECT_EQ(std::string(LabelAt(g_szTrigger, TRIG_ALWAYS)), "\x8f\xed\x8e\x9e");
    // The stored Shift-JIS bytes are converted to UTF-8 so they can be compared with the u8
    // literals.
    EXPECT_EQ(platform::Cp932ToUtf8(LabelAt(g_szTrigger, TRIG_NONE)), Utf8(u8"なし（フローの操作コマンドで実行）"));
    EXPECT_EQ(platform::Cp932ToUtf8(LabelAt(g_szObject, 4)), Utf8(u8"ターゲット4"));
    EXPECT_EQ(platform::Cp932ToUtf8(LabelAt(g_szShowHide, 2)), Utf8(u8"反転(表示⇔非表示)"));
}

TEST(LabelsTest, CommandKindTables) {
    struct Case {
        uint8_t list, kind;
        int32_t params;
        const char* name;
    };
    // Each case gives a list, a kind, the expected parameter count and the expected name. The NONE
    // kinds of lists 0 and 1 are found with 0 parameters and an empty name.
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
    // A kind past a list's table gives nullptr.
    EXPECT_EQ(FindCmdKind(0, 40), nullptr);
    EXPECT_EQ(FindCmdKind(1, 25), nullptr);
    // Every item kind from 2 is its character kind.
    for (int32_t k = 2; k < ITEM_CMD_KIND_COUNT; ++k) {
        EXPECT_EQ(g_ItemCmdKindTable[k].nParams, g_CmdKindTable[k + 15].nParams);
        EXPECT_STREQ(g_ItemCmdKindTable[k].pszName, g_CmdKindTable[k + 15].pszName);
        EXPECT_EQ(CharaKindOf(1, uint8_t(k)), k + 15);
    }
    // Item kind 1 has no character kind and gives -1, while list 0 kinds map to themselves.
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
    for (const cStateDesc& s : g_CharaStateDesc) EXPECT_EQ(LabelCount(s.ppszOption), s.nMax - s.nMin + 1) << s.pszName;
    EXPECT_EQ(g_CharaStateDesc[5].nDefault, 1);
    EXPECT_STREQ(g_CharaStateDesc[5].ppszOption[9], "×100");
}

}  // namespace

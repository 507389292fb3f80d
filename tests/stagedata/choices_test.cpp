/*
 * Checks each option label list for its length, one sample label and the empty string read past
 * its end, using one table of rows that a single loop walks. It then checks the auto-message time
 * text and that two status descriptors point at their lists.
 */
#include <gtest/gtest.h>

#include "stagedata/choices.h"
#include "stagedata/labels.h"

namespace {

TEST(ChoicesTest, ListsAndTheirValues) {
    // value is the index of the sampled label; a null text skips that label check, as for the
    // replay name form row.
    struct Row { const char* const* list; int32_t count; int32_t value; const char* text; };
    for (Row r : {Row{g_szSpeedLevel, 19, 10, "レベル1 (速度制限=600)"}, Row{g_szHitChecks, 6, 0, "最大 (当たり判定レベルと同じ)"},
                  Row{g_szPassLayer, 9, 0, "なし"}, Row{g_szPassLayer, 9, 8, "7"},
                  Row{g_szBlockEffect, 6, 3, "移動速度変更 X=％"}, Row{g_szScale, 10, 9, "×100"},
                  Row{g_szScaleOnly, 9, 0, "×4"}, Row{g_szHitKind, 4, 3, "32×32"},
                  Row{g_szPickMode, 3, 2, "取れない"}, Row{g_szRangeColor, 8, 5, "青紫"},
                  Row{g_szCompare, 8, 7, "の倍数でない"}, Row{g_szCharaVar, 8, 7, "8 キャラ変数-8"},
                  Row{g_szColorChoice, 10, 9, "4色"}, Row{g_szReplayNameForm, 2, 1, nullptr},
                  Row{g_szMsgAutoTime, 22, 20, "10.0"}}) {
        SCOPED_TRACE(r.list[0]);
        EXPECT_EQ(LabelCount(r.list), r.count);
        if (r.text) {
            EXPECT_STREQ(LabelAt(r.list, r.value), r.text);
        }
        // Reading at index count, one past the last label, gives an empty string.
        EXPECT_STREQ(LabelAt(r.list, r.count), "");
    }
    EXPECT_STREQ(MsgAutoTimeText(3), "1.5");
    // Index 21, the last of the 22 entries, reads as OFF, as do 40 and -1, which lie outside the
    // list.
    EXPECT_STREQ(MsgAutoTimeText(21), "OFF");
    EXPECT_STREQ(MsgAutoTimeText(40), "OFF");
    EXPECT_STREQ(MsgAutoTimeText(-1), "OFF");
    // The status operations take their ranges from these lists.
    EXPECT_EQ(g_CharaStateDesc[3].ppszOption, g_szFly);
    EXPECT_EQ(g_CharaStateDesc[5].ppszOption, g_szScale);
}

}  // namespace

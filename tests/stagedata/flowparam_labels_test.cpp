/*
 * Checks that each flow-parameter label list has the expected number of entries as LabelCount
 * counts them, and that the last move direction is held as Shift-JIS bytes.
 */
#include <gtest/gtest.h>

#include "stagedata/edshot.h"
#include "stagedata/flowparam_labels.h"

namespace {

TEST(FlowParamLabels, ListLengths) {
    // Each case pairs a list with its expected length, and a mismatch prints the list's first
    // label to show which list failed.
    struct Case { const char* const* list; int32_t n; };
    for (Case c : {Case{g_szCondListMode, 2}, Case{g_szCondMeasure, 7}, Case{g_szCondWithin, 2},
                   Case{g_szCondState3, 5}, Case{g_szKeyFlag, 3}, Case{g_szKeyMode, 3},
                   Case{g_szMoveDestMode, 2}, Case{g_szWarpDestMode, 6}, Case{g_szMoveDir, 13},
                   Case{g_szCircleSense, 4}, Case{g_szWarpCoord, 3}, Case{g_szMoveCoord, 4},
                   Case{g_szMoveAnchor, 3}, Case{g_szHowMove, 3}, Case{g_szMoveAnimKind, 3},
                   Case{g_szShotPattern, SHOT_PATTERNS}, Case{g_szShotCourse, SHOT_COURSES},
                   Case{g_szBlockSummonMode, 3}, Case{g_szSummonPaletteCommon, 1}, Case{g_szSummonGroup, 3}})
        EXPECT_EQ(LabelCount(c.list), c.n) << c.list[0];
    // Stored as Shift-JIS: "入力方向" is the last direction, 8 bytes.
    EXPECT_STREQ(g_szMoveDir[12], "\x93\xfc\x97\xcd\x95\xfb\x8c\xfc");
}

}  // namespace

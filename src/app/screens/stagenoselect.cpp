/*
 * Lists the numbered stages on a cListScreen, where row r always stands for stage r+1. CalcRows
 * takes the count from the system data's fixed count or from the stages the save has opened.
 * DrawList paints the heading, the total score, each stage's cleared mark and best score, and the
 * ranking table. List selects each stage the cursor lands on. Decide loads that stage, fills in
 * the save data's stage, number and lives, and keeps the cursor row and top in the scene manager
 * for the next Enter.
 */
#include "app/screens/stagenoselect.h"

#include <algorithm>
#include <cstdio>

#include "core/format.h"
#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/paths.h"
#include "gamedata/rankings.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/graphics/graphics.h"
#include "media/input/input_record.h"
#include "media/text/font.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

namespace {

enum : int32_t { CHALLENGE_MODE = 1, MUSIC_ENTRY = 2, PAGE_ROWS = 10, ROW_Y = 160, ROW_H = 32, CURSOR_X = 32 };
enum : int32_t { TEXT_WORLD = 0, TEXT_HIGH_SCORE = 3, TEXT_TOTAL = 4, TITLE_ENTRY = 2 };
enum : uint16_t { TRIG_DECIDE = 1, TRIG_CANCEL = 2 };
enum : int { SE_BUZZER = 3 };
constexpr int RANK_X = 352, RANK_Y = 108;
constexpr int LARGE_FONT = 2, MIDDLE_FONT = 1;

// An index outside the text table gives a static empty string, so a short table draws nothing
// instead of indexing past its end.
const std::string& Text(int32_t n) {
    static const std::string empty;
    const cVec<std::string>& v = g_SystemData.m_vText;
    return v.InRange(n) ? v[size_t(n)] : empty;
}

const std::string& TitleEntry(int32_t n) {
    static const std::string empty;
    const cVec<cCmd>& menu = g_SystemData.m_vTitleMenu;
    return menu.InRange(n) ? menu[size_t(n)].m_strCaption : empty;
}

bool RankingOn() {
    const cVec<cRankSetting>& v = g_SystemData.m_vRankSetting;
    return v.InRange(CHALLENGE_MODE) && v[size_t(CHALLENGE_MODE)].m_bOn;
}

int32_t ModeValue(const cVec<int32_t>& v) { return v.InRange(CHALLENGE_MODE) ? v[size_t(CHALLENGE_MODE)] : 0; }

// Counts the printed characters of n, the minus sign included: 1234 gives 4 and -5 gives 2.
int32_t Digits(int32_t n) {
    char buf[16];
    return int32_t(std::snprintf(buf, sizeof buf, "%d", n));
}

}  // namespace

std::string StageNoFileName(int32_t n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d-1.%s", g_strPath[PATH_STAGE_SERIES_PREFIX], int(n), g_strExt[EXT_STAGE]);
    return buf;
}

cStageNoRecord StageNoRecord(const cSaveData& sd, int32_t n) {
    cStageNoRecord r;
    // Stage n's record sits at n-1. For n of 0, or n past the record list, the default comes back:
    // not cleared, best 0.
    if (!sd.m_vStageRec.InRange(n - 1)) return r;
    const cIntPair& rec = sd.m_vStageRec[size_t(n - 1)];
    r.bCleared = rec.m_nFirst != 0;
    r.nBest = rec.m_nSecond;
    return r;
}

cStageNoSelect::cStageNoSelect() : cListScreen(15, SCENE_SELECT, PAGE_ROWS) {}

void cStageNoSelect::Enter() {
    if (!Open(MUSIC_ENTRY)) return;
    CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    cur.row = g_SceneMgr.m_nStageNoRow;
    m_nTop = g_SceneMgr.m_nStageNoTop;
    g_MenuCursor.Mirror();
    CalcRows();
    // The stage under the restored cursor is selected at once, so its ranking is loaded before the
    // first draw.
    SelectStage(cur.row + 1);
    BuildSurface();
    m_nSubState = 0;
}

void cStageNoSelect::CalcRows() {
    const cSystemData& sys = g_SystemData;
    // A negative count from either source lists nothing.
    m_nCount = std::max(sys.m_bFixedStageCount ? sys.m_nStageCount : g_SaveData.m_nOpenStages, 0);
    cListScreen::CalcRows();
}

void cStageNoSelect::SelectStage(int32_t n) {
    cSaveData& sd = g_SaveData;
    sd.SetStage(StageNoFileName(n).c_str(), 0, 0, 0);
    if (SceneHost().m_bRanking)
        LoadRankFile(g_RankFile, g_AppState.m_nGameMode, sd.m_strStage.c_str(), sd.m_bVariation, sd.m_nVarNo,
                     sd.m_nVarValue);
}

void cStageNoSelect::DrawList(DDSURFACEDATA* lpSD) {
    const cSystemData& sys = g_SystemData;
    const cSaveData& sd = g_SaveData;
    cFont& large = g_Font[LARGE_FONT];
    large.DrawWindow(lpSD, 1, 1, 638, 478);
    const std::string& heading = TitleEntry(TITLE_ENTRY);
    large.DrawText(lpSD, 320 - CountChars(heading.c_str()) * 16, 32, heading.c_str());
    if (sys.m_bSelectShowTotal && sd.m_nTotalScore > 0) {
        const std::string& total = Text(TEXT_TOTAL);
        // The total line is centred at 16 pixels a character. For example, a 6-character label
        // with a 5-digit score is 176 wide and starts at x 232.
        const int32_t w = (CountChars(total.c_str()) + Digits(sd.m_nTotalScore)) * 16;
        g_Font[MIDDLE_FONT].Printf(lpSD, 320 - w / 2, 88, "%s%d", total.c_str(), int(sd.m_nTotalScore));
    }
    CalcRows();
    const bool bRanking = RankingOn() && sd.m_bRankView;
    const std::string& world = Text(TEXT_WORLD);
    const int32_t c = CountChars(world.c_str());
    for (int32_t i = 0; i < m_nRows; ++i) {
        const int32_t s = m_nTop + i + 1, y = ROW_Y + i * ROW_H;
        large.Printf(lpSD, 64, y, "%s%d", world.c_str(), int(s));
        const cStageNoRecord rec = StageNoRecord(sd, s);
        // The cleared mark goes four 32-pixel cells past the label's characters and is copied from
        // x 96 of the cursor surface.
        if (rec.bCleared) DDBltFast(lpSD, (c + 4) * 32, y, 32, 32, &g_sdSurface[SURFACE_CURSOR], 96, 0, 1);
        if (!sys.m_bSelectShowScore) continue;
        const int32_t x = c * 32 + 192;
        // The high-score heading goes above the first row only, and not while the ranking table is
        // shown. A heading that would run past x 640 is moved left so that it ends at cell 20.
        if (i == 0 && !bRanking) {
            const std::string& head = Text(TEXT_HIGH_SCORE);
            const int32_t n = CountChars(head.c_str());
            large.DrawText(lpSD, x + n * 32 > 640 ? (20 - n) * 32 : x, y - 32, head.c_str());
        }
        large.Printf(lpSD, x, y, "%d", int(rec.nBest));
    }
    if (bRanking) g_RankFile.DrawTable(lpSD, RANK_X, RANK_Y, sd.m_nRankKind, -1);
}

void cStageNoSelect::List(cInputRecord& in) {
    // Each cursor move selects the new stage again, so the ranking table follows the cursor.
    if (MoveCursor(in, ROW_Y, ROW_H, CURSOR_X)) {
        SelectStage(g_MenuCursor.m_pCur->row + 1);
        Redraw();
    }
    if (in.m_wButton & TRIG_DECIDE) {
        Decide();
    } else if (in.m_wButton & TRIG_CANCEL) {
        Leave(SCENE_TITLE, SE_CANCEL);
    } else if (RankingKeys(in.m_wButton, RankingOn())) {
        Redraw();
    }
    // The frame and cursor are drawn only while the state is 1 with no abort pending; a decide or
    // cancel above may already have changed the state.
    if (m_nState != 1 || g_bAbort) return;
    DrawFrame();
    DrawCursor(0, 32);
}

void cStageNoSelect::Decide() {
    const int32_t row = g_MenuCursor.m_pCur->row;
    const std::string file = StageNoFileName(row + 1);
    int ok = 0;
    {
        // While this guard lives, damage found by the load is not fatal, so a bad file comes back
        // here as a failure.
        cDamageNotFatal keepList;
        ok = LoadStageFile(file, 1, &g_StageSnap, &g_HeroDef);
    }
    if (!ok) {
        if (g_bAbort) return;
        Media().PlaySe(SE_BUZZER);
        ErrorBoxF("ステージファイル %s が読み込めません！", file.c_str());
        return;
    }
    cSaveData& sd = g_SaveData;
    sd.SetStage(g_Stage.m_strPath.c_str(), 0, 0, 0);
    sd.m_nSubStage = 1;
    sd.m_nStageNo = row + 1;
    // Lives use the challenge mode's settings. With unlimited lives both values become
    // LIVES_UNLIMITED; otherwise the current count starts one below the initial count, so 3 gives
    // 2.
    if (ModeValue(g_SystemData.m_vLifeUnlimited)) {
        sd.m_nLifeInit = sd.m_nLife = LIVES_UNLIMITED;
    } else {
        sd.m_nLifeInit = ModeValue(g_SystemData.m_vLifeInit);
        sd.m_nLife = sd.m_nLifeInit - 1;
    }
    sd.m_bNumbered = 1;
    // Row and top are kept so that the next Enter puts the cursor back on this stage.
    g_SceneMgr.m_nStageNoRow = row;
    g_SceneMgr.m_nStageNoTop = m_nTop;
    Leave(SCENE_STAGE, SE_DECIDE);
}


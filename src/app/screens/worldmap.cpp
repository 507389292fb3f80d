/*
 * The story world map's screen, run by RunState as four states on m_nState: fade-in, walking, the
 * play-or-not question and fade-out. Walking moves the cursor cell one step, puts it back when
 * CanEnter refuses, and follows with the view origin. Standing on a stage point of kind 0 loads
 * its title, best score and ranking, and opens the question when the stage is not passable or
 * decide is pressed. The map is drawn into surface 68 only when the view origin changes; each
 * frame copies it to the back buffer and adds the walker, the lives and the stage information. The
 * walker's cell, previous cell and facing live in g_SaveData, so they carry over into the stage
 * scene and back.
 */
#include "app/screens/worldmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/format.h"
#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/rankings.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "media/graphics/ddtypes.h"
#include "media/graphics/graphics.h"
#include "media/input/input_poll.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

namespace {

enum : int {
    SURFACE_MAPBACK = 55,
    SURFACE_CHIPS = 53,
    SURFACE_POINTS = 54,
    SURFACE_PARTS = 50,
    SURFACE_WINDOW = 46,
    SURFACE_MAPWORK = 68,
};
// Loaded together in Enter and released together in the destructor, both only when graphics are
// started.
const int kSurfaces[] = {SURFACE_MAPBACK, SURFACE_CHIPS, SURFACE_POINTS, SURFACE_PARTS, SURFACE_WINDOW, SURFACE_MAPWORK};

enum : uint16_t { TRIG_DECIDE = 1, TRIG_CANCEL = 2 };
enum : int { SE_CURSOR = 0, SE_DECIDE = 1, SE_CANCEL = 2, SE_MENU = 4 };
// The view is 20 by 15 cells of 32 pixels, 640 by 480; the walker always sits in view cell (9, 7),
// at pixels 9*32 = 288 and 7*32 = 224.
enum : int32_t { VIEW_COLS = 20, VIEW_ROWS = 15, WALKER_COL = 9, WALKER_ROW = 7, WALKER_X = 288, WALKER_Y = 224 };
// UNLIMITED_LIVES is both the life count set for unlimited lives and the value shown as ∞.
enum : int32_t { UNLIMITED_LIVES = 999999, QUESTION_FIRST_TEXT = 10, SCORE_TEXT = 2, INFO_CENTER_X = 304 };
enum : int32_t { RANK_W = 272, RANK_H = 353 };

struct cPos {
    int32_t x, y;
};
cPos s_Question = {0, 260};
const cPos s_Rank = {367, 64};
// MoveCursor compares the new origin with this and skips the redraw when they match.
cPos s_DrawnView = {-1, -1};  // the view origin last drawn into the map surface
// Walker animation frame counter: frames 1 to 40 show the first picture, 41 to 79 the second, and
// it wraps to 0 at 80.
int32_t s_nWalkerCount = 0;
// The question's load result, taken on its first frame; "play" starts the stage only when this is
// set.
int32_t s_bStageLoaded = 0;

const char* const kLoadFailed = "ステージファイル %s が読み込めません！";

bool Drawing() { return Shell().IsGraphicsStarted(); }

CURSORSLOT& Cursor() { return *g_MenuCursor.m_pCur; }

int32_t Digits(int32_t n) {
    int32_t d = 1;
    // Digits of the absolute value, counted in 64 bits so negating INT32_MIN cannot overflow,
    // capped at 10: 1234 gives 4, 0 and -5 give 1.
    for (int64_t v = n < 0 ? -int64_t(n) : n; v >= 10 && d < 10; v /= 10) ++d;
    return d;
}

// A text box centred on the information column, pushed left of the ranking when it is shown.
int32_t InfoX(int32_t nChars, bool bRanking) {
    // Sixteen pixels per character. For 10 characters, w = 160 and x = 304 - 80 = 224; with the
    // ranking shown, 224 + 160 > 367, so x becomes 367 - 160 = 207.
    int32_t w = nChars * 16, x = INFO_CENTER_X - nChars * 8;
    if (bRanking && x + w > s_Rank.x) x = std::max(1, s_Rank.x - w);
    return x;
}

// Puts the walker on a cell brought onto the map (a damaged slot may hold any cell).
void PutWalker(int32_t x, int32_t y) {
    // The max with 0 keeps the upper bound from dropping below the lower one on an empty map.
    Cursor().col = std::clamp(x, 0, std::max(0, g_WorldMap.m_nWidth - 1));
    Cursor().row = std::clamp(y, 0, std::max(0, g_WorldMap.m_nHeight - 1));
}

// Loads a map point's stage. A file that cannot be loaded, damaged ones too, gets the box and
// play goes on: the caller steps the walker back.
int32_t LoadMapStage(const std::string& file) {
    int32_t ok = 0;
    {
        cDamageNotFatal keepMap;
        ok = LoadStageFile(file, 1, &g_StageSnap, &g_HeroDef);
    }
    if (!ok) ErrorBoxF(kLoadFailed, file.c_str());
    return ok;
}

// Off when the system data has no first ranking setting.
bool RankingOn() { return g_SystemData.m_vRankSetting.InRange(0) && g_SystemData.m_vRankSetting.At(0).m_bOn; }

}  // namespace

cMapScene::cMapScene() : cMenuScreen(15) {}

cMapScene::~cMapScene() {
    if (!Drawing()) return;
    for (int n : kSurfaces) DDReleaseSurface(&g_sdSurface[n]);
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
}

// 0 fade-in, 1 walking, 2 the question, 3 fade-out; any other state does nothing.
void cMapScene::RunState(int32_t nState) {
    switch (nState) {
    case 0: FadeIn(); break;
    case 1: Move(); break;
    case 2: EnterStage(); break;
    case 3: FadeOut(); break;
    default: break;
    }
}

const cStageRef* cMapScene::SelectStageRef(const cMapPoint* p) { return p ? p->OfferedRef(g_SaveData) : nullptr; }

int32_t cMapScene::IsCleared(const cStageRef* r) {
    // A missing reference, or a clear-flag index outside the save's flags, counts as not cleared.
    return r && g_SaveData.m_vFlag.InRange(r->m_nClearFlag) && g_SaveData.m_vFlag.At(r->m_nClearFlag) ? 1 : 0;
}

int32_t cMapScene::IsPassable(const cStageRef* r) { return r && (r->m_bDone || IsCleared(r)) ? 1 : 0; }

int32_t cMapScene::CellIndex(int32_t x, int32_t y) {
    const cWorldMap& m = g_WorldMap;
    x = std::clamp(x, 0, std::max(0, m.m_nWidth - 1));
    // A negative row gives the row-0 index. Otherwise the row is capped at the last one and
    // shifted by the pitch: with shift 6, cell (3, 2) is 3 + 128 = 131.
    if (y < 0) return x;
    return x + (std::min(y, m.m_nHeight - 1) << m.m_nPitchShift);
}

void cMapScene::LookUp() {
    m_lpPoint = g_WorldMap.FindPoint(Cursor().col, Cursor().row);
    m_lpStageRef = SelectStageRef(m_lpPoint);
}

void cMapScene::SetView() {
    m_nViewX = Cursor().col - WALKER_COL;
    m_nViewY = Cursor().row - WALKER_ROW;
}

void cMapScene::RedrawMap() {
    if (Drawing()) DrawMap(&g_sdSurface[SURFACE_MAPWORK]);
    s_DrawnView = {m_nViewX, m_nViewY};
}

void cMapScene::StoreMapCell() {
    g_SaveData.m_nMapX = Cursor().col;
    g_SaveData.m_nMapY = Cursor().row;
}

void cMapScene::StepBack() {
    PutWalker(g_SaveData.m_nPrevMapX, g_SaveData.m_nPrevMapY);
    g_MenuCursor.Mirror();
    SetView();
    LookUp();
    RedrawMap();
}

void cMapScene::Enter() {
    g_SceneMgr.RequestScreenBgm(SCENE_MAP);
    if (Drawing()) {
        SURFACETABLE& st = g_stSurfaceTable[SURFACE_MAPBACK];
        // The map's picture name goes into the surface table before the load, so the back picture
        // is read from it; snprintf cuts a name that is too long.
        std::snprintf(st.szFileName, sizeof st.szFileName, "%s", g_WorldMap.m_strPicture.c_str());
        if (!DDLoadSurfaces(g_sdSurface, kSurfaces, int(std::size(kSurfaces)))) {
            TakeFatalPath();
            return;
        }
    }
    g_MenuCursor.Reset();
    g_SaveData.CalcTotalScore();
    // The walker is placed before SetView because the view origin is derived from the cursor cell.
    PutWalker(g_SaveData.m_nMapX, g_SaveData.m_nMapY);
    Cursor().x = WALKER_X;
    Cursor().y = WALKER_Y;
    g_MenuCursor.Mirror();
    SetView();
    m_nFacing = g_SaveData.m_nMapDir;
    LookUp();
    // The first refused step returns to this cursor.
    m_SavedCursor = Cursor();
    CreateRankSurface();
    // The stage information is ready on the first frame when the walker starts on a stage point.
    if (m_lpStageRef && m_lpStageRef->m_nKind == 0) LoadStageInfo();
    // Back from a stage with automatic saving: into the chosen slot (none chosen: nothing).
    if (g_SaveData.m_bAutoSave && g_SceneMgr.m_nPrevScene == SCENE_STAGE && g_vSaveSlot.InRange(g_SaveData.m_nSlot))
        g_SaveData.SaveSlot(g_SaveData.m_nSlot);
    // Drawn after SetView, so s_DrawnView holds the origin that was actually drawn.
    RedrawMap();
    m_nSubState = 0;
}

void cMapScene::CreateRankSurface() {
    if (!Drawing()) return;
    // The screen surface list is emptied first, so the ranking surface is always its front entry.
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
    if (!DDAddSurface(g_vecScreenSD, g_vecScreenST, RANK_W, RANK_H, 0, 0, 0, 0)) {
        TakeFatalPath();
        return;
    }
    DrawRankSurface(&g_vecScreenSD.front());
}

void cMapScene::DrawRankSurface(DDSURFACEDATA* sd) {
    if (sd) g_RankFile.DrawTable(sd, 0, 0, g_SaveData.m_nRankKind, -1);
}

void cMapScene::RedrawRankSurface() {
    if (Drawing() && !g_vecScreenSD.empty()) DrawRankSurface(&g_vecScreenSD.front());
}

void cMapScene::LoadStageInfo() {
    const cStageRef* r = m_lpStageRef;
    if (!r) return;
    g_SaveData.SetStage(r->m_strFile.c_str(), r->m_bVariation, r->m_nVarNo, r->m_nVarValue);
    m_nBestScore = g_SaveData.GetBestScore(g_SaveData.m_strStageKey);
    // The ranking file and surface are only touched when the scene manager keeps rankings.
    if (!g_SceneMgr.m_bRanking) return;
    const int32_t mode = g_SceneMgr.m_nGameMode;
    LoadRankFile(g_RankFile, mode, g_SaveData.m_strStage.c_str(), g_SaveData.m_bVariation, g_SaveData.m_nVarNo,
                 g_SaveData.m_nVarValue);
    g_SaveData.StepRankingKind(mode, 0);
    RedrawRankSurface();
}

void cMapScene::PrepareStage() {
    const cStageRef* r = m_lpStageRef;
    if (!r) return;
    g_SaveData.m_nClearAction = r->m_nClearAction;
    // The stage is keyed by the loaded stage's path, not by the reference's file name.
    g_SaveData.SetStage(g_Stage.m_strPath.c_str(), r->m_bVariation, r->m_nVarNo, r->m_nVarValue);
    g_SaveData.m_nStageNo = r->m_nClearFlag;
    g_SaveData.m_nSubStage = 1;
    const bool bUnlimited = g_SystemData.m_vLifeUnlimited.InRange(0) && g_SystemData.m_vLifeUnlimited.At(0);
    // Start lives: 999999 when unlimited; with map-kept lives, the current count plus one (2 gives
    // 3); otherwise the first life setting, or 0 without one.
    if (bUnlimited)
        g_SaveData.m_nLifeInit = UNLIMITED_LIVES;
    else if (g_SystemData.m_bMapKeepLives)
        g_SaveData.m_nLifeInit = g_SaveData.m_nLife + 1;
    else
        g_SaveData.m_nLifeInit = g_SystemData.m_vLifeInit.InRange(0) ? g_SystemData.m_vLifeInit.At(0) : 0;
}

void cMapScene::MoveCursor(uint16_t wDir) {
    CURSORSLOT& c = Cursor();
    // Only a frame with a direction records the previous cell and cursor, so idle frames keep the
    // cell to step back to.
    if (wDir & (DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN)) {
        g_SaveData.m_nPrevMapX = c.col;
        g_SaveData.m_nPrevMapY = c.row;
        m_SavedCursor = c;
    }
    const cWorldMap& m = g_WorldMap;
    // The walker turns even when the step is then refused.
    if (wDir & DIR_LEFT) {
        m_nFacing = 2;
        c.col = std::max(0, c.col - 1);
    } else if (wDir & DIR_RIGHT) {
        m_nFacing = 3;
        c.col = std::min(m.m_nWidth - 1, c.col + 1);
    } else if (wDir & DIR_UP) {
        m_nFacing = 1;
        c.row = std::max(0, c.row - 1);
    } else if (wDir & DIR_DOWN) {
        m_nFacing = 0;
        c.row = std::min(m.m_nHeight - 1, c.row + 1);
    }
    LookUp();
    // A refused cell restores the whole saved cursor. An accepted one moves the view, stores the
    // facing and redraws the map only when the origin changed: a step clamped at the map edge
    // leaves it unchanged.
    if (!g_WorldMap.CanEnter(c.col, c.row, g_SaveData)) {
        c = m_SavedCursor;
    } else {
        SetView();
        g_SaveData.m_nMapDir = m_nFacing;
        if (m_nViewX != s_DrawnView.x || m_nViewY != s_DrawnView.y) RedrawMap();
    }
    // The pixel position is forced back to the fixed walker spot before Mirror copies the cursor
    // out.
    c.x = WALKER_X;
    c.y = WALKER_Y;
    g_MenuCursor.Mirror();
}

void cMapScene::RankingButtons(uint16_t wButton) {
    if (RankingKeys(wButton, RankingOn())) RedrawRankSurface();
}

void cMapScene::Move() {
    cInputRecord* in = InputRecordAt(0);
    // With no input record, both words are 0 and the walker only idles.
    const uint16_t wDir = in ? in->m_wDir : 0, wButton = in ? in->m_wButton : 0;
    MoveCursor(wDir);
    DSPlayCursorSe(wDir, 3, SE_CURSOR);
    LookUp();
    const cStageRef* r = m_lpStageRef;
    // Saves the cell for the stage scene, pushes a fresh cursor for the two answers and switches
    // to the question state.
    auto openQuestion = [&] {
        StoreMapCell();
        g_MenuCursor.Push(0);
        m_nSubState = 0;
        m_nState = 2;
    };
    if (r && r->m_nKind == 0) {
        // The stage information is reloaded only when the walker stands on a different cell than
        // the last one loaded.
        if (Cursor().col != m_InfoCursor.col || Cursor().row != m_InfoCursor.row) {
            LoadStageInfo();
            m_InfoCursor = Cursor();
        }
        // A stage that may not be passed opens the question as soon as the walker reaches it,
        // without any button.
        if (!IsPassable(r)) {
            openQuestion();
            return;
        }
        if (wButton & TRIG_DECIDE) {
            // Decide opens the question unless the stage is cleared and not replayable; in that
            // case the frame goes on to the cancel check.
            if (!(IsCleared(r) && !r->m_bReplay)) {
                openQuestion();
                return;
            }
        } else {
            // The ranking buttons are read only on frames without decide.
            RankingButtons(wButton);
        }
    }
    if (wButton & TRIG_CANCEL) {
        Media().PlaySe(SE_MENU);
        StoreMapCell();
        m_nSubState = 0;
        m_nState = 3;
        // Cancel fades out towards scene 2.
        g_SceneMgr.m_nNextScene = 2;
        return;
    }
    DrawFrame(1);
}

void cMapScene::CloseQuestion() {
    g_MenuCursor.Pop(1);
    if (!IsPassable(m_lpStageRef)) {
        // The walker steps back to the cell it came from.
        Cursor() = m_SavedCursor;
        g_MenuCursor.Mirror();
    }
    m_nSubState = 0;
    m_nState = 1;
}

void cMapScene::EnterStage() {
    // First frame of the question: the stage is loaded once, and row 1 is preselected, so an
    // immediate decide closes the question.
    if (m_nSubState == 0) {
        Media().PlaySe(SE_DECIDE);
        const std::string file = m_lpStageRef ? m_lpStageRef->m_strFile : std::string();
        s_bStageLoaded = LoadMapStage(file);
        Cursor().row = 1;
        g_MenuCursor.Mirror();
        m_nSubState = 1;
    }
    cInputRecord* in = InputRecordAt(0);
    const uint16_t wDir = in ? in->m_wDir : 0, wButton = in ? in->m_wButton : 0;
    // The answers' x is recomputed each frame from the two text entries starting at entry 10,
    // centred on the information column.
    s_Question.x = g_SystemData.CalcTextListX(INFO_CENTER_X, QUESTION_FIRST_TEXT, 2, 1);
    g_MenuCursor.MoveGrid(&wDir, s_Question.x, s_Question.y, 0, 16, 1, 2);
    DSPlayCursorSe(wDir, 2, SE_CURSOR);
    if (wButton & TRIG_DECIDE) {
        Media().PlaySe(SE_DECIDE);
        // "Play" is row 0 and needs the load to have succeeded; any other decide, including row 0
        // after a failed load, closes the question.
        if (Cursor().row == 0 && s_bStageLoaded) {
            g_SaveData.m_nMapDir = m_nFacing;
            PrepareStage();
            m_nSubState = 0;
            m_nState = 3;
            g_SceneMgr.m_nNextScene = SCENE_STAGE;
        } else {
            CloseQuestion();
        }
        return;
    }
    if (wButton & TRIG_CANCEL) {
        Media().PlaySe(SE_CANCEL);
        CloseQuestion();
        return;
    }
    RankingButtons(wButton);
    DrawFrame(1);
    if (!Drawing()) return;
    g_SystemData.DrawTextList(s_Question.x, s_Question.y, QUESTION_FIRST_TEXT, 2, 1);
    DDBltFast(&g_sdBackBuffer, Cursor().x, Cursor().y, 16, 16, &g_sdSurface[SURFACE_PARTS], 64, 0, 1);
}

void cMapScene::FadeIn() {
    if (Drawing() && g_nBpp == 8) RedrawRankSurface();
    // The stage information is hidden while fading in after a step back.
    DrawFrame(!g_SaveData.m_bStepBack);
    // The rest runs once, on the frame the fade-in completes.
    if (!g_SceneMgr.FadeStep(1)) return;
    LookUp();
    const cStageRef* r = m_lpStageRef;
    if (r && r->m_nKind == 0) {
        if (g_SaveData.m_bStepBack) {
            g_SaveData.m_bStepBack = 0;
            // Returning from a stage that is still not cleared puts the walker back on its
            // previous cell.
            if (!IsCleared(r)) {
                StepBack();
            }
        } else if (g_SceneMgr.m_nPrevScene != 2 && !IsPassable(r)) {
            // A stage that may not be passed is played at once.
            if (LoadMapStage(r->m_strFile)) {
                PrepareStage();
                // The previous cell becomes this one, so a later step back lands here.
                g_SaveData.m_nPrevMapX = Cursor().col;
                g_SaveData.m_nPrevMapY = Cursor().row;
                m_nSubState = 0;
                m_nState = 3;
                g_SceneMgr.m_nNextScene = SCENE_STAGE;
                return;
            }
            // It cannot be loaded: the walker steps back as the question does.
            StepBack();
            // The save's map cell follows the stepped-back walker.
            StoreMapCell();
        }
    }
    // Walking starts after any fade-in that did not start a stage.
    m_nState = 1;
}

void cMapScene::FadeOut() {
    DrawFrame(1);
    if (!g_SceneMgr.FadeStep(0)) return;
    // Reached only once the fade-out completes: the back buffer is filled with palette entry 16,
    // the cursor stack is reset and the next scene takes over.
    if (Drawing()) DDFillPal(&g_sdBackBuffer, 16);
    g_MenuCursor.Reset();
    g_SceneMgr.m_nScene = g_SceneMgr.m_nNextScene;
    g_SceneMgr.m_nPrevScene = SCENE_MAP;
}

void cMapScene::DrawMap(DDSURFACEDATA* sd) {
    const cWorldMap& m = g_WorldMap;
    DDFillPal(sd, DWORD(m.m_nBackColor));
    if (m.m_bBackPicture) {
        // A negative origin shifts the picture right or down instead: a view x of -2 gives dx = 64
        // and sx = 0.
        const int32_t dx = m_nViewX < 0 ? -m_nViewX * 32 : 0, dy = m_nViewY < 0 ? -m_nViewY * 32 : 0;
        const int32_t sx = m_nViewX < 0 ? 0 : m_nViewX * 32, sy = m_nViewY < 0 ? 0 : m_nViewY * 32;
        DDBltFast(sd, dx, dy, 640, 480, &g_sdSurface[SURFACE_MAPBACK], sx, sy, 0);
    }
    DDBeginBatch(0);
    for (int32_t row = 0; row < VIEW_ROWS; ++row)
        for (int32_t col = 0; col < VIEW_COLS; ++col) {
            const int32_t x = m_nViewX + col, y = m_nViewY + row;
            // Cells outside the map and cells without a valid terrain are skipped and keep the
            // back colour or picture.
            if (!m.IsInside(x, y)) continue;
            const int32_t i = CellIndex(x, y);
            const int32_t t = m.m_vCell.InRange(i) ? m.m_vCell.At(i) : -1;
            if (!m.m_vTerrain.InRange(t)) continue;
            const int32_t n = m.m_vTerrain.At(t).m_nChip;
            // The chip sheet holds 5 chips per row: chip 7 is read from (64, 32).
            DDBltFast(sd, col * 32, row * 32, 32, 32, &g_sdSurface[SURFACE_CHIPS], (n % 5) * 32, (n / 5) * 32, 1);
        }
    DDEndBatch();
    DDBeginBatch(0);
    for (const cMapPoint& p : m.m_vPoint) {
        const int32_t col = p.m_nX - m_nViewX, row = p.m_nY - m_nViewY;
        // Points outside the view, or with no offered reference, are not drawn; a cleared stage's
        // icon comes from the second column.
        if (col < 0 || row < 0 || col >= VIEW_COLS || row >= VIEW_ROWS) continue;
        const cStageRef* r = SelectStageRef(&p);
        if (!r) continue;
        DDBltFast(sd, col * 32, row * 32, 32, 32, &g_sdSurface[SURFACE_POINTS], IsCleared(r) ? 32 : 0, r->m_nIcon * 32,
                  1);
    }
    DDEndBatch();
}

void cMapScene::DrawWalker() {
    static const cPos kCell[4] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    // Source cells by facing 0 to 3; a facing outside that range is clamped.
    const cPos c = kCell[std::clamp(m_nFacing, 0, 3)];
    ++s_nWalkerCount;
    const int32_t sx = c.x + (s_nWalkerCount > 40 ? 32 : 0);
    if (s_nWalkerCount >= 80) s_nWalkerCount = 0;
    DDBltFast(&g_sdBackBuffer, WALKER_X, WALKER_Y, 32, 32, &g_sdSurface[SURFACE_PARTS], sx, c.y, 1);
}

void cMapScene::DrawFrame(int32_t bInfo) {
    if (!Drawing()) return;
    DDSURFACEDATA& work = g_sdSurface[SURFACE_MAPWORK];
    // A lost map surface is redrawn for the current view before being copied.
    if (work.bLost) {
        work.bLost = 0;
        DrawMap(&work);
    }
    DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &work, 0, 0, 0);
    DrawWalker();
    cFont& font = g_Font[1];
    if (g_SystemData.m_bMapShowLives) {
        const int32_t lives = g_SaveData.m_nLife;
        // The window fits the life icon plus the digits: 12 lives give n = 2, x = 573 and a width
        // of 48.
        const int32_t n = lives == UNLIMITED_LIVES ? 1 : Digits(lives);
        const int32_t x = 605 - n * 16;
        font.DrawWindow(&g_sdBackBuffer, x, 17, (n + 1) * 16, 20);
        DDBltFast(&g_sdBackBuffer, x, 19, 16, 16, &g_sdSurface[SURFACE_PARTS], 0, 48, 1);
        if (lives == UNLIMITED_LIVES)
            font.Printf(&g_sdBackBuffer, x + 16, 19, "%s", "∞");
        else
            font.Printf(&g_sdBackBuffer, x + 16, 19, "%d", lives);
    }
    const cStageRef* r = m_lpStageRef;
    // The stage information is shown only for stage points of kind 0, and only when the caller
    // asks for it.
    if (!bInfo || !r || r->m_nKind != 0) return;
    const bool bRanking = RankingOn() && g_SaveData.m_bRankView;
    if (bRanking && !g_vecScreenSD.empty()) {
        DDSURFACEDATA& rank = g_vecScreenSD.front();
        if (rank.bLost) {
            rank.bLost = 0;
            DrawRankSurface(&rank);
        }
        DDBltFast(&g_sdBackBuffer, s_Rank.x, s_Rank.y, RANK_W, RANK_H, &rank, 0, 0, 0);
    }
    const bool bScore = g_SystemData.m_bMapShowScore && m_nBestScore > 0;
    // With a best score, the title moves up to 184 so the score box fits below it at 204.
    const int32_t y = bScore ? 184 : 204;
    const int32_t nName = CountChars(r->m_strTitle.c_str());
    if (nName > 0)
        font.PrintfWindow(&g_sdBackBuffer, InfoX(nName, bRanking), y, nName * 16, 16, "%s", r->m_strTitle.c_str());
    if (bScore) {
        // Without a score label text, only the number is shown.
        const std::string& label = g_SystemData.m_vText.InRange(SCORE_TEXT) ? g_SystemData.m_vText.At(SCORE_TEXT) : "";
        const int32_t n = CountChars(label.c_str()) + Digits(m_nBestScore);
        font.PrintfWindow(&g_sdBackBuffer, InfoX(n, bRanking), y + 20, n * 16, 16, "%s%d", label.c_str(), m_nBestScore);
    }
}

/*
 * Runs the replay file list on the shared list screen. Enter scans the replay files into
 * g_vReplayFile, puts the cursor back on the remembered file by name and draws the list into the
 * work surface. Each frame, List moves the cursor and then acts on the buttons: decide loads the
 * chosen file and leaves for the stage, cancel goes to the title, and the other three change the
 * sort order, show the file in the system's file browser or scan again. A successful decide stores
 * the file's index and name in g_ReplaySetting for the next visit.
 */
#include "app/screens/replaylist.h"

#include "app/explorer.h"
#include "core/fileutil.h"
#include "core/format.h"
#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/replay.h"
#include "gamedata/replayfiles.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/graphics/graphics.h"
#include "media/input/input_record.h"
#include "media/text/font.h"
#include "stage/menu_cursor.h"
#include "stage/replay.h"
#include "stage/stage_internal.h"

namespace {

enum : int { SE_BUZZER = 3 };
enum : uint16_t { BTN_DECIDE = 1, BTN_CANCEL = 2, BTN_ORDER = 4, BTN_EXPLORER = 8, BTN_RESCAN = 16 };
enum : int32_t { TEXT_ORDER_HELP = 32, TEXT_EXPLORER_HELP = 33, TEXT_RESCAN_HELP = 34 };
constexpr int32_t TITLE_ENTRY_REPLAY = 4;  // the title menu's entry that names this screen
constexpr int32_t MUSIC_ENTRY = 4;         // the menu music of the stage-file select
constexpr int32_t SMALL_FONT = 0, MIDDLE_FONT = 1, LARGE_FONT = 2;
constexpr int32_t ROW_H = 16, LIST_Y = 160, CURSOR_X = 16, ROW_X = 32, ROW_Y = 163;
constexpr int32_t HELP_X = 50, HELP_Y = 88, HELP_LINE = 16;
constexpr int32_t BAR_X = 620, BAR_W = 16;
constexpr int32_t TRACK_CELL_X = 80, THUMB_CELL_X = 64, BAR_CELL_Y = 16;  // cells of surface 50
constexpr int32_t CURSOR_CELL_X = 64;

const std::string& Text(int32_t n) {
    static const std::string none;
    const auto& v = g_SystemData.m_vText;
    return v.InRange(n) ? v.At(n) : none;
}

const std::string& TitleEntryText(int32_t n) {
    static const std::string none;
    const auto& v = g_SystemData.m_vTitleMenu;
    return v.InRange(n) ? v.At(n).m_strCaption : none;
}

bool Windowed() { return !Shell().IsFullScreen(); }

}  // namespace

// Maps the visible rows onto a track as tall as those rows, using integer division. For example,
// 10 rows over 40 files with top 20 give a 160 track and a thumb 10 * 160 / 40 = 40 high at y 160
// + 20 * 160 / 40 = 240. With no files the thumb fills the whole track.
cScrollBar ReplayScrollBar(int32_t nTop, int32_t nRows, int32_t nCount) {
    cScrollBar b;
    b.nTrack = nRows * ROW_H;
    if (nCount <= 0) {
        b.nThumbH = b.nTrack;
        return b;
    }
    b.nThumbH = nRows * b.nTrack / nCount;
    b.nThumbY = LIST_Y + nTop * b.nTrack / nCount;
    return b;
}

// After the last order it wraps to 0.
int32_t NextReplayOrder(int32_t nOrder) { return nOrder >= REPLAY_ORDER_COUNT - 1 ? 0 : nOrder + 1; }

// 31 is 1 | 2 | 4 | 8 | 16, all five buttons of this screen.
cReplayList::cReplayList() : cListScreen(31, SCENE_REPLAYS, REPLAY_LIST_ROWS), m_ShowInExplorer(ShowInExplorer) {}

void cReplayList::Enter() {
    // Open has already taken the fatal-error path on failure, so nothing more is set up.
    if (!Open(MUSIC_ENTRY)) return;
    ScanReplayFiles();
    m_nCount = int32_t(g_vReplayFile.size());
    // Needs m_nCount set first, since the remembered index is checked against it.
    RestoreEntry(g_ReplaySetting.m_nIndex, g_ReplaySetting.m_strFile,
                 [](int32_t i) -> const std::string& { return g_vReplayFile[size_t(i)].m_strName; });
    BuildSurface();
    m_nSubState = 0;
}

void cReplayList::CalcRows() {
    // The count is taken from the file list again so that the rows follow a rescan.
    m_nCount = int32_t(g_vReplayFile.size());
    cListScreen::CalcRows();
}

void cReplayList::DrawList(DDSURFACEDATA* lpSD) {
    // Rows are recalculated before drawing, so m_nTop + m_nRows stays within the file count in the
    // loop below.
    CalcRows();
    g_Font[LARGE_FONT].DrawWindow(lpSD, 1, 1, 638, 478);
    const std::string& heading = TitleEntryText(TITLE_ENTRY_REPLAY);
    g_Font[LARGE_FONT].DrawText(lpSD, 320 - CountChars(heading.c_str()) * 16, 32, heading.c_str());
    const std::string order =
        FormatS("%s  %s", Text(TEXT_ORDER_HELP).c_str(), ReplayOrderText(g_ReplaySetting.m_nSort).c_str());
    g_Font[MIDDLE_FONT].DrawText(lpSD, HELP_X, HELP_Y, order.c_str());
    int32_t y = HELP_Y + HELP_LINE;
    // The browser help line shows only in a window, where that button works; in full screen the
    // rescan line moves up into its place.
    if (Windowed()) {
        g_Font[MIDDLE_FONT].DrawText(lpSD, HELP_X, y, Text(TEXT_EXPLORER_HELP).c_str());
        y += HELP_LINE;
    }
    g_Font[MIDDLE_FONT].DrawText(lpSD, HELP_X, y, Text(TEXT_RESCAN_HELP).c_str());

    const cScrollBar bar = ReplayScrollBar(m_nTop, m_nRows, m_nCount);
    DDSURFACEDATA* parts = &g_sdSurface[SURFACE_CURSOR];
    // The track and the thumb are each stretched from one 16 x 16 cell.
    DDBlt(lpSD, BAR_X, LIST_Y, BAR_W, bar.nTrack, parts, TRACK_CELL_X, BAR_CELL_Y, BAR_W, BAR_W, 1);
    DDBlt(lpSD, BAR_X, bar.nThumbY, BAR_W, bar.nThumbH, parts, THUMB_CELL_X, BAR_CELL_Y, BAR_W, BAR_W, 1);

    cFont& small = g_Font[SMALL_FONT];
    if (m_nCount == 0) {
        small.DrawText(lpSD, ROW_X, ROW_Y, "----------------");
        return;
    }
    // The file names are drawn proportionally, so that long names fit.
    const int nPitch = small.m_nCellWidth;
    // Cell width 0 lasts only for these rows; the pitch is put back afterwards because the font is
    // shared.
    small.m_nCellWidth = 0;
    for (int32_t r = 0; r < m_nRows; ++r)
        small.DrawText(lpSD, ROW_X, ROW_Y + r * ROW_H, g_vReplayFile[size_t(m_nTop + r)].m_strName.c_str());
    small.m_nCellWidth = nPitch;
}

const cFileEntry* cReplayList::ChosenFile() const {
    // The cursor row is the file's index; a row out of range or a file no longer on disk gives
    // null.
    const int32_t row = g_MenuCursor.m_pCur->row;
    if (row < 0 || row >= int32_t(g_vReplayFile.size())) return nullptr;
    const cFileEntry& e = g_vReplayFile[size_t(row)];
    return FileExists(e.m_strPath) ? &e : nullptr;
}

void cReplayList::Rescan() {
    ScanReplayFiles();
    // The cursor and top go back to the start because the file list was rebuilt.
    g_MenuCursor.m_pCur->row = 0;
    m_nTop = 0;
    CalcRows();
    // The cursor's position follows its row at once.
    g_MenuCursor.MoveList(nullptr, true, &m_nTop, LIST_Y, ROW_H, CURSOR_X, m_nRows, m_nCount, true, true);
    Redraw();
}

bool cReplayList::Decide() {
    // A false result keeps the list: no file plays the buzzer, and a load failure adds an error
    // box.
    const cFileEntry* e = ChosenFile();
    if (!e) {
        Media().PlaySe(SE_BUZZER);
        return false;
    }
    // A damaged file or one of a newer version keeps the list, with the loader's word on it.
    if (!LoadReplayFile(e->m_strPath)) {
        Media().PlaySe(SE_BUZZER);
        ErrorBox(g_ReplayThis.LastError());
        return false;
    }
    // The index and name are stored for RestoreEntry on the next Enter.
    g_ReplaySetting.m_nIndex = g_MenuCursor.m_pCur->row;
    g_ReplaySetting.m_strFile = e->m_strName;
    Leave(SCENE_STAGE, SE_DECIDE);
    return true;
}

void cReplayList::List(cInputRecord& in) {
    if (MoveCursor(in, LIST_Y, ROW_H, CURSOR_X)) Redraw();
    const uint16_t b = in.m_wButton;
    // A failed decide falls through to the other buttons and to this frame's drawing.
    if ((b & BTN_DECIDE) && Decide()) return;
    if (b & BTN_CANCEL) {
        Leave(SCENE_TITLE, SE_CANCEL);
        return;
    }
    // Several buttons may act in one frame, and order and rescan each scan again.
    if (b & BTN_ORDER) {
        // With no files the order stays as it is, and the frame returns before drawing.
        if (g_vReplayFile.empty()) {
            Media().PlaySe(SE_BUZZER);
            return;
        }
        Media().PlaySe(SE_DECIDE);
        g_ReplaySetting.m_nSort = NextReplayOrder(g_ReplaySetting.m_nSort);
        Rescan();
    }
    if (b & BTN_EXPLORER) {
        // In full screen the button is ignored, and the frame returns before drawing.
        if (!Windowed()) return;
        const cFileEntry* e = ChosenFile();
        if (!e) {
            Media().PlaySe(SE_BUZZER);
            return;
        }
        Media().PlaySe(SE_DECIDE);
        // The callback is called only when it is set.
        if (m_ShowInExplorer) m_ShowInExplorer(e->m_strPath);
    }
    if (b & BTN_RESCAN) {
        Media().PlaySe(SE_DECIDE);
        Rescan();
    }
    DrawFrame();
    DrawCursor(CURSOR_CELL_X, ROW_H);
}

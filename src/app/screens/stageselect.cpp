/*
 * Lists the stage folder's files for free play. ScanStageFiles fills g_vStageFile. Enter sizes the
 * list from it and restores the last choice from g_FreeSetting's index and name. DrawList paints
 * the heading, the scroll bar and the names. Decide starts the file under the cursor and, on
 * success, records its row and name for the next visit.
 */
#include "app/screens/stageselect.h"

#include "core/fileutil.h"
#include "core/format.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/input/input_record.h"
#include "media/text/font.h"
#include "platform/fs.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/stage_load.h"

std::vector<cStageFileEntry> g_vStageFile;

namespace {

enum : int32_t { MUSIC_ENTRY = 3, TITLE_ENTRY = 3, PAGE_ROWS = 20 };
enum : int32_t { ROW_Y = 160, ROW_H = 16, CURSOR_X = 16 };
enum : uint16_t { TRIG_DECIDE = 1, TRIG_CANCEL = 2 };
enum : int { SE_BUZZER = 3 };
constexpr int LARGE_FONT = 2, NAME_FONT = 1, NAME_PITCH = 16;

const std::string& NameAt(int32_t i) { return g_vStageFile[size_t(i)].m_strName; }

}  // namespace

void ScanStageFiles() {
    g_vStageFile.clear();
    std::vector<std::string> found;
    const std::string ext = std::string(g_strExt[EXT_STAGE]) + "*";
    // When the listing fails, the vector stays empty and the list has no rows.
    if (!ListFiles(found, g_strPath[PATH_STAGE_FOLDER], ext.c_str())) return;
    for (const std::string& path : found) {
        cStageFileEntry e;
        // Both fields start as the listed path; the name then loses its folder part.
        e.m_strPath = e.m_strName = path;
        StripDirectory(e.m_strName);
        g_vStageFile.push_back(std::move(e));
    }
}

cStageSelect::cStageSelect() : cListScreen(31, SCENE_STAGEFILE, PAGE_ROWS) {}

void cStageSelect::Enter() {
    if (!Open(MUSIC_ENTRY)) return;
    ScanStageFiles();
    m_nCount = int32_t(g_vStageFile.size());
    // NameAt indexes g_vStageFile directly, so the scan and m_nCount have to be in place before
    // the entry is restored.
    RestoreEntry(g_FreeSetting.m_nIndex, g_FreeSetting.m_strFile, NameAt);
    BuildSurface();
    m_nSubState = 0;
}

void cStageSelect::DrawList(DDSURFACEDATA* lpSD) {
    cFont& large = g_Font[LARGE_FONT];
    large.DrawWindow(lpSD, 1, 1, 638, 478);
    const cVec<cCmd>& menu = g_SystemData.m_vTitleMenu;
    // When the title menu lacks this entry, the heading is empty.
    const std::string heading = menu.InRange(TITLE_ENTRY) ? menu[size_t(TITLE_ENTRY)].m_strCaption : std::string();
    large.DrawText(lpSD, 320 - CountChars(heading.c_str()) * 16, 32, heading.c_str());
    DrawScrollBar(lpSD);
    DrawNames(lpSD, NAME_FONT, ROW_Y, NAME_PITCH, NameAt);
}

void cStageSelect::List(cInputRecord& in) {
    if (MoveCursor(in, ROW_Y, ROW_H, CURSOR_X)) Redraw();
    if (in.m_wButton & TRIG_DECIDE) {
        Decide();
    } else if (in.m_wButton & TRIG_CANCEL) {
        Leave(SCENE_TITLE, SE_CANCEL);
    }
    if (m_nState != 1 || g_bAbort) return;
    DrawFrame();
    DrawCursor(64, ROW_H);
}

void cStageSelect::Decide() {
    const int32_t row = g_MenuCursor.m_pCur->row;
    // The row must be in range and its file must still exist. Otherwise, or when the start fails
    // with no abort pending, the buzzer plays and the list stays.
    if (row >= 0 && row < int32_t(g_vStageFile.size()) && platform::Exists(g_vStageFile[size_t(row)].m_strPath)) {
        const cStageFileEntry e = g_vStageFile[size_t(row)];
        int32_t ok = 0;
        {
            // A newer or damaged file gets the loader's message and the list stays.
            cDamageNotFatal keepList;
            ok = StartStageFile(e.m_strPath, 0);
        }
        // Only a successful start records the choice, so a failed file does not become the
        // remembered entry.
        if (ok) {
            g_FreeSetting.m_nIndex = row;
            g_FreeSetting.m_strFile = e.m_strName;
            Leave(SCENE_STAGE, SE_DECIDE);
            return;
        }
        // On an abort the buzzer is skipped.
        if (g_bAbort) return;
    }
    Media().PlaySe(SE_BUZZER);
}

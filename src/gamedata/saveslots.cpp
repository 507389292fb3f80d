/*
 * Keeps the story save slots and the challenge record: it names slot files, keeps a summary per
 * slot for the slot list, and loads and saves cSaveData. ReadProgressFile reads into a copy, so a
 * failed load leaves the target as it was. After a load, ApplyLivesRule fits the lives to the
 * system data's rule for the mode. SaveSlot recalculates the total score, stamps the time, writes,
 * then refreshes the slot's summary and calls the optional hook.
 */
#include "gamedata/saveslots.h"

#include "core/format.h"
#include "core/log.h"
#include "core/media.h"
#include "gamedata/fontprint.h"
#include "gamedata/paths.h"
#include "gamedata/recordutil.h"
#include "gamedata/systemdata.h"
#include "platform/fs.h"

// One summary per slot, SAVE_SLOTS entries, indexed like MakeSlotFileName's slot number.
cVec<cSaveSlotInfo> g_vSaveSlot(SAVE_SLOTS);
void (*g_pfnSlotWritten)(int32_t nSlot) = nullptr;

namespace {

constexpr int32_t STORY_MODE = 0, CHALLENGE_MODE = 1;
constexpr int32_t UNLIMITED_LIVES = 999999;

// Reads a progress file into sd only when the whole file reads; sd is unchanged otherwise.
// 1 read, 0 missing or newer, -1 damaged (logged).
int ReadProgressFile(cSaveData& sd, const std::string& path) {
    // The copy starts from sd's current contents, so what the file does not set keeps sd's values.
    cSaveData tmp = sd;  // what a read does not replace (the retry snapshot of old files) stays
    if (tmp.Load(path)) {
        sd = tmp;
        return 1;
    }
    // A newer or missing file returns 0 without logging; only a file that exists and fails to read
    // is reported.
    if (g_bNewerFile || !platform::Exists(path)) return 0;
    ReportLogF("%s の読み込みに失敗！", LastRecordError().c_str());
    return -1;
}

}  // namespace

// ---- cSaveSlotInfo ----

void cSaveSlotInfo::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_bPresent);
}

// Only the presence flag and the save time are summarized; the list shows nothing else.
void cSaveSlotInfo::CopySummary(const cSaveData& sd) {
    m_bPresent = 1;
    m_stTime = sd.m_stSaveTime;
}

void cSaveSlotInfo::DrawDate(DDSURFACEDATA* dst, int x, int y) const {
    if (!m_bPresent) return;
    MainFontPrintf(dst, x, y, "%04d/%02d/%02d %02d:%02d\n", m_stTime.wYear, m_stTime.wMonth, m_stTime.wDay,
                   m_stTime.wHour, m_stTime.wMinute);
}

// ---- slots ----

std::string MakeSlotFileName(int32_t slot) {
    std::string no, out;
    // The slot number is shown 1-based in two digits: slot 0 gives the prefix plus "01.dat".
    FormatInt(no, slot + 1, 2, 1, 0);
    Format(out, "%s%s.dat", g_strPath[PATH_STORY_SAVE_PREFIX], no.c_str());
    return out;
}

void ScanSaveSlots(cVec<cSaveSlotInfo>& list) {
    // One temporary record serves every slot, and a failed read leaves the slot marked absent.
    cSaveData tmp;
    for (int32_t i = 0; i < list.Size(); ++i) {
        cSaveSlotInfo& info = list.At(i);
        if (ReadProgressFile(tmp, MakeSlotFileName(i)) == 1) info.CopySummary(tmp);
        else info.m_bPresent = 0;
    }
}

void DrawSaveSlots(DDSURFACEDATA* dst, int x, int y, const cVec<cSaveSlotInfo>& list, uint32_t first, int32_t rows) {
    Media().FontDrawWindow(MAIN_FONT, dst, x, y, 320, rows * 16);
    for (int32_t i = 0; i < rows; ++i) {
        int ry = y + 16 * i;
        // Adds in 64 bits so that first near UINT32_MAX cannot wrap back into the list; rows past
        // the list's end stay blank.
        uint64_t slot = uint64_t(first) + uint64_t(i);
        if (slot < list.size()) {
            MainFontPrintf(dst, x + 16, ry, "%d", int32_t(slot) + 1);
            list.At(int32_t(slot)).DrawDate(dst, x + 64, ry);
        }
        // Each row is 16 pixels high, with a one-pixel line in palette colour 240 on its last
        // pixel row. The last row has no line.
        if (i != rows - 1) Media().DDFillRectPal(dst, x, ry + 15, 320, 1, 240);
    }
}

// ---- cSaveData: slots and the challenge record ----

int32_t cSaveData::SaveSlot(int32_t n) {
    if (!g_vSaveSlot.InRange(n)) {
        g_vSaveSlot.At(n);  // the checked-access report and the fatal-error path
        return 0;
    }
    // The file holds a total rebuilt from the stages the world map still has, and the current
    // local time.
    CalcTotalScore();
    m_stSaveTime = platform::Clock().LocalTime();
    // On a failed write the summary and the hook are left untouched, and the result is 0.
    if (!SaveOrReport(*this, MakeSlotFileName(n))) return 0;
    g_vSaveSlot.At(n).CopySummary(*this);
    if (g_pfnSlotWritten) g_pfnSlotWritten(n);
    return 1;
}

void cSaveData::ApplyLivesRule(int32_t mode) {
    auto& unlimited = g_SystemData.m_vLifeUnlimited;
    auto& init = g_SystemData.m_vLifeInit;
    // A mode set to unlimited lives forces both the starting and the current lives to 999999.
    // Otherwise a record saved with unlimited lives gets the mode's starting lives back.
    if (unlimited.InRange(mode) && unlimited.At(mode)) {
        m_nLifeInit = m_nLife = UNLIMITED_LIVES;
    } else if (m_nLife == UNLIMITED_LIVES && init.InRange(mode)) {
        m_nLife = init.At(mode);
    }
}

int32_t cSaveData::LoadSlot(int32_t n) {
    // A missing, newer or damaged file leaves this record as it was and returns 0.
    if (ReadProgressFile(*this, MakeSlotFileName(n)) != 1) return 0;
    ApplyLivesRule(STORY_MODE);
    return 1;
}

int32_t cSaveData::SaveChallenge() { return SaveOrReport(*this, g_strPath[PATH_CHALLENGE_RECORD]); }

int32_t cSaveData::LoadChallenge() {
    if (ReadProgressFile(*this, g_strPath[PATH_CHALLENGE_RECORD]) != 1) return 0;
    ApplyLivesRule(CHALLENGE_MODE);
    return 1;
}

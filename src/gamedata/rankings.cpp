/*
 * Keeps the rankings of RANK_KINDS value kinds, each a fixed-length table sorted by its own
 * direction. A rank file holds one table per kind and lives under the mode's ranking folder, named
 * after the stage. Loading falls back to defaults, and Normalize keeps every kind present after
 * reading and before writing. Insert places a value at FindRank's position and drops the last
 * entry, so a table never changes length. The same file draws the ranking window and the
 * stage-result panel, both in 16-pixel rows.
 */
#include "gamedata/rankings.h"

#include <algorithm>

#include "core/format.h"
#include "core/log.h"
#include "core/services.h"
#include "core/fileutil.h"
#include "gamedata/fontprint.h"
#include "gamedata/paths.h"
#include "gamedata/recordutil.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"

cRankFile g_RankFile;

namespace {
// Sort direction of each kind's default table: only the clear time ranks smaller first.
constexpr int32_t DEFAULT_DESCENDING[RANK_KINDS] = {1, 1, 0, 1, 1};
// This kind is shown as a time 8 columns wide instead of as a number.
constexpr int32_t CLEAR_TIME_KIND = 2;
}  // namespace

// Cuts the name at its first NUL, then keeps at most RANK_NAME_MAX bytes without splitting a
// double-byte character. When only one byte of room is left for a two-byte character, that
// character is dropped and the name ends one byte short.
std::string BoundRankName(const std::string& name) {
    std::string s = name.substr(0, name.find('\0'));
    if (s.size() <= RANK_NAME_MAX) return s;
    size_t n = 0;
    while (n < RANK_NAME_MAX) {
        size_t step = IsDoubleByteChar(s.c_str() + n) ? 2 : 1;
        if (n + step > RANK_NAME_MAX) break;
        n += step;
    }
    s.resize(n);
    return s;
}

// ---- cRankEntry ----

void cRankEntry::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_bUsed);
    FIELD(m_nValue);
    FIELD(m_strName);
}

void cRankEntry::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // Names read from a file are bound the same way as names passed to Insert.
    if (ar.IsReading()) m_strName = BoundRankName(m_strName);
}

// ---- cRankTable ----

void cRankTable::SetDefaults() {
    m_bDescending = 0;
    m_vEntry.resize(RANK_ENTRIES);
    for (auto& e : m_vEntry) e = cRankEntry();
}

// The table has no entries at all; Serialize fills it from the file.
cRankTable cRankTable::Unfilled() { return cRankTable(cNoEntries{}); }

void cRankTable::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_bDescending);
}

void cRankTable::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    ar.List("m_vEntry", m_vEntry);
}

// Returns the first unused slot or the first entry the value beats, else RANK_NONE. For a
// descending table 500, 300, unused, v = 300 gives 2, and v = 301 gives 1.
uint32_t cRankTable::FindRank(int32_t v) const {
    for (int32_t i = 0; i < m_vEntry.Size(); ++i) {
        const cRankEntry& e = m_vEntry.At(i);
        if (!e.m_bUsed) return uint32_t(i);
        // An equal value never passes: the earlier registration stays ahead.
        if (m_bDescending ? v > e.m_nValue : v < e.m_nValue) return uint32_t(i);
    }
    return RANK_NONE;
}

void cRankTable::Insert(const std::string& name, int32_t v) {
    // A table without entries takes nothing.
    if (m_vEntry.empty()) return;
    uint32_t p = FindRank(v);
    cRankEntry e;
    e.m_bUsed = 1;
    e.m_strName = BoundRankName(name);
    e.m_nValue = v;
    // Inserting then popping keeps the length. With ten entries and p = 3, the new entry is fourth
    // and the old tenth drops out. With RANK_NONE the entry is pushed and popped again, leaving
    // the table unchanged.
    if (p < m_vEntry.size()) m_vEntry.insert(m_vEntry.begin() + p, std::move(e));
    else m_vEntry.push_back(std::move(e));
    m_vEntry.pop_back();
}

namespace {

void DrawCursorPicture(DDSURFACEDATA* dst, int x, int y) {
    Media().DDBltFast(dst, x, y, 16, 16, Media().Surface(50), 16, 48, 1);
}

// Kind k's label is system text k + 5, for example text 7 for the clear time.
const std::string& KindLabel(int32_t kind) { return g_SystemData.m_vText.At(kind + 5); }

}  // namespace

void cRankTable::Draw(DDSURFACEDATA* dst, int x, int y, int32_t kind, int32_t row) const {
    Media().FontDrawWindow(MAIN_FONT, dst, x + 1, y + 1, 270, 351);
    if (g_bEnglish) {
        // Only while the English title is printed are the symbols off.
        cNameLetters letters;
        MainFontPrintf(dst, x, y, "Ranking  %s", KindLabel(kind).c_str());
    } else {
        MainFontPrintf(dst, x, y, "ランキング    %s", KindLabel(kind).c_str());
    }
    // w is the top entry's digit count, used to right-align the numbers under it.
    int32_t w = 0;
    if (kind == CLEAR_TIME_KIND) w = 8;
    else if (!m_vEntry.empty()) w = CountDigits(m_vEntry.At(0).m_nValue);
    for (int32_t i = 0; i < m_vEntry.Size(); ++i) {
        const cRankEntry& e = m_vEntry.At(i);
        if (!e.m_bUsed) continue;
        // Row 0 is the title, so entry i sits at y + 16 × (i + 1).
        int ry = y + 16 * (i + 1);
        MainFontPrintf(dst, x + 16, ry, "%d", i + 1);
        {
            cNameLetters letters;
            MainFontPrintf(dst, x + 64, ry, "%s", e.m_strName.c_str());
        }
        if (kind == CLEAR_TIME_KIND) {
            std::string t;
            FormatTime(t, e.m_nValue);
            MainFontPrintf(dst, x + 144, ry, "%s", t.c_str());
        } else {
            // For example, w = 5 and value 42 (2 digits) gives x + 16 × 12 = x + 192, so its last
            // digit lines up with the 5-digit top value starting at x + 144.
            MainFontPrintf(dst, x + 16 * (w - CountDigits(e.m_nValue) + 9), ry, "%d", e.m_nValue);
        }
    }
    // The hint goes below the last entry row and starts 8 pixels left of x + 136 per character. A
    // 5-character hint starts at x + 96.
    if (g_SystemData.CountRankingKinds(g_AppState.m_nGameMode) > 1) {
        const std::string& hint = g_SystemData.m_vText.At(28);
        MainFontPrintf(dst, x + 136 - 8 * CountChars(hint.c_str()), y + 16 * (m_vEntry.Size() + 1), "%s", hint.c_str());
    }
    // A row of -1 draws no cursor; row r marks entry r's line.
    if (row != -1) DrawCursorPicture(dst, x, y + 16 * row + 16);
}

// ---- cRankFile ----

void cRankFile::SetDefaults() {
    Clear();
    m_vTable.assign(RANK_KINDS, cRankTable());
    for (int32_t k = 0; k < RANK_KINDS; ++k) m_vTable.At(k).m_bDescending = DEFAULT_DESCENDING[k];
}

void cRankFile::RegisterFields(int32_t) { ClearFieldList(); }

void cRankFile::Serialize(cArchive& ar) {
    // Writing always stores every kind's table.
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    // Each table read replaces its entries with the file's: it starts without any, so that a
    // file of many short tables costs memory in proportion to what it holds.
    ar.ListWith("m_vTable", m_vTable, [] { return cRankTable::Unfilled(); });
    if (!ar.IsReading() || ar.Bad()) return;
    // Files of version 180 or older are cut or padded to RANK_KINDS tables, and kinds 3 and 4 are
    // set to rank larger values first.
    if (ar.Version() <= 180) {
        m_vTable.resize(RANK_KINDS);
        m_vTable.At(3).m_bDescending = 1;
        m_vTable.At(4).m_bDescending = 1;
    }
    Normalize();
}

// Every kind has its table: a file with fewer gets the missing kinds' default tables.
void cRankFile::Normalize() {
    // Only appends, so a file with more tables than kinds keeps the extras.
    for (int32_t k = m_vTable.Size(); k < RANK_KINDS; ++k) {
        m_vTable.emplace_back();
        m_vTable.back().m_bDescending = DEFAULT_DESCENDING[k];
    }
}

void cRankFile::DrawTable(DDSURFACEDATA* dst, int x, int y, int32_t kind, int32_t row) const {
    m_vTable.At(kind).Draw(dst, x, y, kind, row);
}

// ---- files ----

std::string MakeRankFilePath(int32_t mode, const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) {
    // An unknown mode gives an empty path, so loading falls back to defaults and saving returns 0.
    if (mode < 0 || mode > 2) return std::string();
    std::string s = name ? name : "";
    // Only the story mode names its file with the variation suffix.
    if (mode == 0) AppendVariationSuffix(s, bVariation, nVarNo, nVarValue);
    // Only the text after the last separator of either kind names the file (a trailing one
    // included, whatever the length), so a stage name never leads out of the folder.
    size_t start = 0;
    // For example, "a\\b" keeps "b", and a name ending in a separator keeps nothing.
    for (size_t i = 0; i < s.size(); ++i)
        if (IsPathSeparatorAt(s, i)) start = i + 1;
    s.erase(0, start);
    std::string out;
    // The folder comes from mode: mode 1 gives "user_data\\challenge\\", then the name, then
    // "rkg".
    Format(out, "%s%s%s", g_strPath[PATH_RANK_STORY + mode], s.c_str(), g_strExt[EXT_RANKING]);
    return out;
}

int32_t LoadRankFile(cRankFile& rf, int32_t mode, const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) {
    std::string path = MakeRankFilePath(mode, name, bVariation, nVarNo, nVarValue);
    // A failed load leaves defaults, not partly read tables.
    if (!path.empty() && rf.Load(path)) return 1;
    rf.SetDefaults();
    return 0;
}

int32_t SaveRankFile(cRankFile& rf, int32_t mode, const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) {
    std::string path = MakeRankFilePath(mode, name, bVariation, nVarNo, nVarValue);
    if (path.empty()) return 0;
    return SaveOrReport(rf, path);
}

// ---- the stage-result panel ----

void FormatTime(std::string& out, int32_t t) {
    // t is in hundredths of a second. For example, 12345 gives minutes 2, seconds 3 and hundredths
    // 45.
    std::string m, s, h;
    FormatInt(m, t / 6000, 2, 1, 0);
    FormatInt(s, t / 100 % 60, 2, 1, 0);
    FormatInt(h, t % 100, 2, 1, 0);
    Format(out, "%s:%s.%s", m.c_str(), s.c_str(), h.c_str());
}

int32_t CountValue(const cVec<int32_t>& vec, int32_t value) {
    return int32_t(std::count(vec.begin(), vec.end(), value));
}

void DrawRankings(DDSURFACEDATA* dst, int x, int y, const cVec<int32_t>& positions) {
    const cSaveData& sd = g_SaveData;
    const int32_t values[RANK_KINDS] = {sd.m_nScore, sd.m_nTimeLeftSum, sd.m_nClearTimeSum, sd.m_nHpSum, sd.m_nSpSum};
    bool shown[RANK_KINDS] = {};
    int32_t nShown = 0, L = 1, V = 1;
    for (int32_t k = 0; k < RANK_KINDS; ++k) {
        bool bStage = g_Stage.m_vecRankingOn.InRange(k) && g_Stage.m_vecRankingOn.At(k);
        // A kind is shown only if the stage switches it on, and then during test play or when the
        // game mode's switch allows it.
        shown[k] = bStage && (g_bTestPlay || RankingKindSwitch(g_AppState.m_nGameMode, k));
        if (!shown[k]) continue;
        ++nShown;
        L = std::max(L, CountChars(KindLabel(k).c_str()));
        V = std::max(V, k == CLEAR_TIME_KIND ? 8 : CountDigits(values[k]));
    }
    if (nShown == 0) return;
    // The width is the widest label L plus the widest value V plus two columns. For example, L = 4
    // and V = 6 give 192 pixels, with 16 pixels per shown kind.
    Media().FontDrawWindow(MAIN_FONT, dst, x, y, (V + L + 2) * 16, 16 * nShown);
    // rowOf keeps each shown kind's y so the cursor pass can find it after rows were skipped.
    int ry = y, rowOf[RANK_KINDS] = {};
    for (int32_t k = 0; k < RANK_KINDS; ++k) {
        if (!shown[k]) continue;
        rowOf[k] = ry;
        MainFontPrintf(dst, x + 16, ry, "%s", KindLabel(k).c_str());
        if (k == CLEAR_TIME_KIND) {
            std::string t;
            FormatTime(t, values[k]);
            // x + 16 × (L + 1) + 16 equals the numbers' x + 16 × L + 32, so times and numbers
            // start in the same column.
            MainFontPrintf(dst, x + 16 * (L + 1) + 16, ry, "%s", t.c_str());
        } else {
            MainFontPrintf(dst, x + 16 * L + 32, ry, "%d", values[k]);
        }
        ry += 16;
    }
    // Each ranked kind's cursor in that kind's own row.
    for (int32_t k = 0; k < RANK_KINDS && k < positions.Size(); ++k)
        if (shown[k] && positions.At(k) != -1) DrawCursorPicture(dst, x, rowOf[k]);
}

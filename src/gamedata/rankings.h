// Rankings: per stage and game mode one file of five tables (score, remaining time, clear
// time, hit points, skill points), best first.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"

struct DDSURFACEDATA;

constexpr int32_t RANK_KINDS = 5;
constexpr int32_t RANK_ENTRIES = 20;
constexpr size_t RANK_NAME_MAX = 16;  // bytes; the name dialog allows three characters
constexpr uint32_t RANK_NONE = 0xFFFFFFFFu;

class cRankEntry : public cFileData {
public:
    int32_t m_bUsed = 0;
    std::string m_strName;
    int32_t m_nValue = 0;  // clear time in hundredths of a second

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

class cRankTable : public cFileData {
public:
    cRankTable() { SetDefaults(); }
    // A table without entries, for reading: a file's table brings its own.
    static cRankTable Unfilled();
    cVec<cRankEntry> m_vEntry;  // best first
    int32_t m_bDescending = 0;  // 1 larger values rank higher

    void SetDefaults();  // 20 empty entries, ascending
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // Index at which v would rank, or RANK_NONE.
    uint32_t FindRank(int32_t v) const;
    void Insert(const std::string& name, int32_t v);
    void Draw(DDSURFACEDATA* dst, int x, int y, int32_t kind, int32_t row) const;

private:
    struct cNoEntries {};
    explicit cRankTable(cNoEntries) {}
};

class cRankFile : public cFileData {
public:
    cRankFile() { SetDefaults(); }
    cVec<cRankTable> m_vTable;  // one per kind

    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    void Normalize();
    void DrawTable(DDSURFACEDATA* dst, int x, int y, int32_t kind, int32_t row) const;
};

extern cRankFile g_RankFile;

// The ranking file of a stage: the mode's folder, the base name (story: with its variation
// suffix) without any folder, and "rkg". Empty for a mode without rankings (replay).
std::string MakeRankFilePath(int32_t mode, const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue);
// Loads the stage's file; the default tables and 0 when there is none or it cannot be read.
int32_t LoadRankFile(cRankFile& rf, int32_t mode, const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue);
// Saves the stage's file; 0 when there is no path or it could not be written (logged).
int32_t SaveRankFile(cRankFile& rf, int32_t mode, const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue);

// The stage-result panel of the clear screen; positions holds one rank per kind, -1 not ranked.
void DrawRankings(DDSURFACEDATA* dst, int x, int y, const cVec<int32_t>& positions);
// mm:ss.hh from hundredths of a second.
void FormatTime(std::string& out, int32_t t);
int32_t CountValue(const cVec<int32_t>& vec, int32_t value);
// A ranking name cut to RANK_NAME_MAX bytes, never inside a double-byte character.
std::string BoundRankName(const std::string& name);

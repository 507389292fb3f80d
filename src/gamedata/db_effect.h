// Effect records of the database (tables Effect, CharaEffect and ScrEffect) and the runtime
// effect tables built from them at start-up.
#pragma once
#include <string>

#include "core/record.h"
#include "core/vec.h"
#include "gamedata/db_anime.h"
#include "stagedata/intpair.h"

// An animation effect: a horizontal strip of equal frames in a bitmap.
class cEffectDef : public cFileData {
public:
    cEffectDef();
    std::string m_strName;
    std::string m_strFile;
    int32_t m_nEditorValue = 0;  // the editor's; cleared for files older than 153
    int32_t m_nFrameWidth = 32;  // pixels
    int32_t m_nFrameHeight = 32;
    int32_t m_nScaleFlag = 0;    // drawn larger when started with a size factor above 1
    cVec<cIntPair> m_vFrame;     // {picture number, time in units of 6 frames}
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

// A character or screen effect: a kind and five parameters (the first the running time in
// tenths of a second; for most kinds the second and third a start and an end value).
class cEffectData : public cFileData {
public:
    std::string m_strName;
    int32_t m_nKind = 1;  // 0 none
    int32_t m_nParam[5] = {0, 0, 0, 0, 0};
    void RegisterFields(int32_t nVersion) override;
};

// A parameter that files up to 510 lacked: {kind, parameter index}; it is read as the
// parameter's default.
struct cParamUpgrade {
    int32_t nKind, nParam;
};

class cCharaEffectData : public cEffectData {
public:
    void Serialize(cArchive& ar) override;
};

class cScrEffectData : public cEffectData {
public:
    void Serialize(cArchive& ar) override;
};

// One step list per Effect table entry, in table order.
extern cVec<cAnimSteps> g_vEffectFrame;

void BuildEffectFrameTable(cVec<cAnimSteps>& table);

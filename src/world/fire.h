// Firing: the shot command fires a shot record as volleys through one of six fire patterns; the
// summon commands place palette definitions through the same patterns. Positions are stage
// pixels of an object's top-left corner; angles are degrees with 0 left, 90 up, 180 right,
// 270 down, and speed s at angle a is the velocity (-s cos a, -s sin a).
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "stagedata/edshot.h"

class cChara;
class cShot;
class cCharaDef;
class cItemDef;
class cPaletteObj;

// One volley: what the pattern computes and what each created object starts from.
struct cFireState {
    int32_t m_nKind = 0;        // CMD_SHOT or a summon command
    int32_t m_nCopy = 0;
    double m_dSpeed = 0;        // pixels per frame
    int32_t m_nAngle = 0;       // degrees
    int32_t m_nDistance = 0;    // half blocks
    int32_t m_nLife = 0;        // tenths of a second
    double m_dVX = 0, m_dVY = 0;  // pixels per frame
    int32_t m_nX = 0, m_nY = 0;   // current position
    int32_t m_nBaseX = 0, m_nBaseY = 0;
    int32_t m_nStepX = 0, m_nStepY = 0;
    int32_t m_nW = 16, m_nH = 16;  // size of one object
    double m_dOfsX = 0, m_dOfsY = 0;  // copy offsets
    int32_t m_nDirCode = 2;
    // The definition a summon places.
    const cCharaDef* m_pChara = nullptr;
    const cItemDef* m_pItem = nullptr;
    const cPaletteObj* m_pBlock = nullptr;
};

// A fire pattern: calls FireOne for each position. pList is null for summons.
using cFirePattern = void (*)(cList<cShot>* pList, cChara& owner, const cEdShot& rec, cFireState& fs);
// Row, column on the base line, fan, screen-edge volley, ring at the owner, ring around a character.
extern const cFirePattern FIRE_PATTERN_TABLE[6];

// Fires 1 + the record's further volleys.
void FireShot(cList<cShot>& list, cChara& owner, const cEdShot& rec);
// One volley placing a palette definition; an index outside the palette places nothing.
void SummonPaletteChara(cChara& owner, const cEdShot& rec);
void SummonPaletteItem(cChara& owner, const cEdShot& rec);
void SummonPaletteBlock(cChara& owner, const cEdShot& rec);
// Creates one object of the fire state's kind at its current position.
void FireOne(cList<cShot>* pList, cFireState& fs, cChara& owner, const cEdShot& rec);
// Degrees toward the owner's target from (x, y), a stage pixel; the fire speed may change when
// the aim leads a scrolling target.
int32_t AimAngle(int32_t x, int32_t y, cChara& owner, const cEdShot& rec, cFireState& fs);
// Start position on the owner's box rim at angle a.
void PlaceAtRim(cFireState& fs, const cChara& owner, double a);
// The direction code of the record's direction mode for the owner.
int32_t FireDirCode(const cEdShot& rec, const cChara& owner);
// The angle of a direction code; codes outside the table count as left.
double DirCodeAngle(int32_t nCode);

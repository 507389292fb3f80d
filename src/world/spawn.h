// Objects that commands summon: characters, items and map blocks.
#pragma once
#include <cstdint>

#include "core/vec.h"

class cNpc;
class cItem;
class cChara;
class cEdShot;
class cCharaDef;
class cItemDef;
class cPaletteObj;

// Copies of the definition at (x, y), with the summon's group and facing, linked to the summoner.
void SpawnChara(cList<cNpc>& list, double x, double y, int32_t nGroup, int32_t nDir, const cEdShot& cmd,
                const cCharaDef& def, int32_t& nIdCounter, cChara* pSummoner);
void SpawnItem(cList<cItem>& list, double x, double y, const cEdShot& cmd, const cItemDef& def, int32_t& nIdCounter);
// Writes, erases or toggles the map cell under (x, y).
void SpawnBlock(double x, double y, const cEdShot& cmd, const cPaletteObj& def);

// Creating the stage's runtime objects: placed characters and items at set-up, the characters,
// items and map blocks that commands summon, and erasing characters. Positions are stage pixels
// (the map begins at 320 after its margin); an object that would start outside the world is not
// created. Id counters are the caller's: each created object takes the counter's value as its id
// and increments it.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "world/npc.h"

class cEdShot;
class cPaletteObj;

// Copies 0..n of a placed character on map cell (nCol, nRow) (cells without the margin), each
// moved by its copy offsets; pItem (or none) becomes every copy's own item.
void SpawnPlacedChara(cList<cNpc>& list, int32_t nCol, int32_t nRow, int32_t& nIdCounter, const cCharaDef& def,
                      const cItem* pItem);
void SpawnPlacedItem(cList<cItem>& list, int32_t nCol, int32_t nRow, int32_t& nIdCounter, const cItemDef& def);
// Copies of a summoned character with its sprite's top-left at (x, y), facing nDir (1 right) in
// group nGroup, linked to the summoner and registered in their group lists. A copy placed into a
// wall is tried 1 pixel up, left and up-left, and dropped when none is free. The number created.
int32_t SpawnChara(cList<cNpc>& list, double x, double y, int32_t nGroup, int32_t nDir, const cEdShot& shot,
                   const cCharaDef& def, int32_t& nIdCounter, cChara* pSummoner);
// A summoned item with its box at (x, y) plus the definition's offsets; 1 when it was created.
int32_t SpawnItem(cList<cItem>& list, double x, double y, const cEdShot& shot, const cItemDef& def,
                  int32_t& nIdCounter);
// Summons, erases or toggles (once per command: the caller empties the toggled-cell list) the
// map cell under (x, y) as the command's block mode says.
void SpawnBlock(double x, double y, const cEdShot& shot, const cPaletteObj& block);
// The characters the new block at cell nIndex (column nCol, row nRow, margins included) covers
// get their box-restore countdown; 1, marking nobody, when the command's guard refuses covering
// the hero or a character.
int32_t EmbedCharasUnderNewBlock(int32_t nIndex, int32_t nCol, int32_t nRow, const cEdShot& shot);
// Unlinks the character, takes it out of the group list holding it and destroys it; the next node.
cList<cNpc>::iterator EraseChara(cList<cNpc>& list, cList<cNpc>::iterator it);
// Map cells inside the stage area whose block is present.
int32_t CountAppearingBlocks();

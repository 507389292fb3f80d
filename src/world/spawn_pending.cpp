// Stand-ins until the spawning operations are built: nothing is created.
#include "world/spawn.h"

void SpawnChara(cList<cNpc>&, double, double, int32_t, int32_t, const cEdShot&, const cCharaDef&, int32_t&, cChara*) {}
void SpawnItem(cList<cItem>&, double, double, const cEdShot&, const cItemDef&, int32_t&) {}
void SpawnBlock(double, double, const cEdShot&, const cPaletteObj&) {}

// The owning containers of the stage's characters and items, and the lookups over them.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/npc.h"

// Element 0 is the hero. Reserve before filling: a growing vector copies its characters, and a
// copy does not carry the links of its source.
extern cVec<cHero> g_vecHero;
extern cList<cNpc> g_listChara;
extern cList<cItem> g_listItem;

// Element 0 of g_vecHero through checked access; an empty vector reports the bad access, takes
// the fatal-error path and gives null.
cHero* HeroChecked();
// The hero with that id, else the first other character with it; null when none matches.
cChara* FindCharaById(int32_t nId);
// The character pointers of g_listChara in list order, for the searches.
cList<cChara*> CharaPointers();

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
// The first character of g_listChara with that id, through the id index; null when none.
// The index learns of characters through IndexChara, forgets them when they are destroyed and
// rebuilds itself when g_listChara holds characters it was not told of. Ids are set before a
// character is indexed or looked up: the index does not notice later changes.
cNpc* FindListedChara(int32_t nId);
// The same for any list: the index for g_listChara, a walk for the others.
cNpc* FindCharaIn(cList<cNpc>& list, int32_t nId);
// Puts the character at it into the id index when list is g_listChara; it must be the list's
// last element or the index's rule of the first in list order may not hold.
void IndexChara(cList<cNpc>& list, cList<cNpc>::iterator it);
// The node of g_listChara holding c (through its place when indexed); g_listChara.end() when none.
cList<cNpc>::iterator ListedNode(cChara& c);
// Called as a character is destroyed: takes it out of the id index.
void ForgetIndexedChara(cChara& c);

// The system sounds that the world and the flows play (Media().PlaySe), by their numbers in the
// sound table; database sounds go through PlayItemSe.
#pragma once
#include <cstdint>

enum : int32_t {
    SE_HIT = 7,              // a hit that hurt, pushed back or carried an item
    SE_HIT_NO_EFFECT = 8,    // a hit that did nothing
    SE_HERO_LOST = 9,
    SE_CHARA_DEFEATED = 10,  // a character of the computer side
    SE_BOUNCE = 11,          // a bounce block under the hero
    SE_MESSAGE_OPEN = 12,    // a message that waits for a key
};

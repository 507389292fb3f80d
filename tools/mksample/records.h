// Builders of the flow records the sample's characters are made of; the tests use them too for
// their own variations of the sample.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "stagedata/flow.h"

namespace mksample {

// Key states of a key condition: the exact directions, then the buttons.
enum : int { KEY_LEFT = 1, KEY_RIGHT = 2, KEY_LEFT_UP = 5, KEY_LEFT_DOWN = 6, KEY_RIGHT_UP = 7,
             KEY_RIGHT_DOWN = 8, KEY_BUTTON1 = 11, KEY_BUTTON2 = 12 };

// A key condition that holds while any of the keys is down, however long.
cKeyCond AnyKeyDown(std::initializer_list<int> keys);

// A flow of a trigger and its commands; with a key condition, started only while it holds (on
// every start while the keys stay down when bRepeat is set, else once per press).
cFlow Flow(const char* name, uint8_t trigger, std::initializer_list<cFlowCmd> cmds, const cKeyCond* pKeys = nullptr,
           bool bRepeat = false);

// A command with its parameters; the kind fixes how many there are (Normalize pads with 0).
cFlowCmd Command(uint8_t cList, uint8_t cKind, std::initializer_list<std::pair<int, int32_t>> params = {});

}  // namespace mksample

// Objects the stage screen keeps on lists of its own: message windows, animation effects and
// pictures. Their handles are what the flow engine's presenter passes around.
#pragma once
#include <cstdint>

#include "stage/messagewnd.h"

#include "stage/effect.h"
#include "stage/picture.h"

#include "stagedata/edmove.h"

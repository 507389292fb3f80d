#include "stagedata/cond.h"

#include "stagedata/keycond.h"

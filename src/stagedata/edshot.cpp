#include "stagedata/edshot.h"

/*
 * Turns a failed checked-container access into one message with its index, size and element size,
 * written to both logs before the fatal path.
 */
#include "core/vec.h"

#include "core/format.h"
#include "core/log.h"
#include "core/services.h"

void ReportBadAccess(char kind, int32_t index, int32_t size, int32_t elemSize) {
    std::string msg = kind == 'L' ? FormatS("err L[%d] ( %d , %d )", index, size, elemSize)
                                  : FormatS("err V[%d] ( %d , %d )", index, size, elemSize);
    ECLog(msg.c_str());
    ReportLog(msg.c_str());
    TakeFatalPath(msg);
}

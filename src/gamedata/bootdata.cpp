/*
 * Registers both start-up settings as stored fields, whatever the version.
 */
#include "gamedata/bootdata.h"

void cBootData::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nDrawMode);
    FIELD(m_bNoDialog);
}

// The input part of the media layer's services: the layers below reach the players' records
// through Media().InputRecord(n). The media layer's installed services derive from this.
#pragma once
#include "core/media.h"
#include "media/input/input_poll.h"

class cInputMediaServices : public cMediaServices {
public:
    cInputRecord* InputRecord(int nPlayer) override { return InputRecordAt(nPlayer); }
};

// A media fake that logs the sound effects played.
#pragma once
#include <vector>

#include "core/media.h"

namespace testutil {

class cSoundLog : public cMediaServices {
public:
    std::vector<int> played;
    void PlaySe(int n) override { played.push_back(n); }
};

}  // namespace testutil

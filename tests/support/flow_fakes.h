// Recording fakes of the services the flow engine calls upward. Header-only.
#pragma once
#include <string>
#include <vector>

#include "flow/presenter.h"

namespace testutil {

// Logs each request as a line.
class cRecordingPresenter : public cFlowPresenter {
public:
    std::vector<std::string> log;
    void BuildSightSurfaces() override { log.push_back("BuildSightSurfaces"); }
};

}  // namespace testutil

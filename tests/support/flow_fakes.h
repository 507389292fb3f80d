// Recording fakes of the services the flow engine calls upward. Header-only.
#pragma once
#include "flow/recording_presenter.h"

namespace testutil {

// Logs each request as a line (sounds too, once installed).
using cRecordingPresenter = ::cRecordingPresenter;

}  // namespace testutil

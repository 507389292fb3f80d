#include "flow/presenter.h"

namespace {
cFlowPresenter g_DefaultPresenter;
cFlowPresenter* g_pPresenter = &g_DefaultPresenter;
}  // namespace

cFlowPresenter& FlowPresenter() { return *g_pPresenter; }

cFlowPresenter* SetFlowPresenter(cFlowPresenter* p) {
    cFlowPresenter* old = g_pPresenter;
    g_pPresenter = p ? p : &g_DefaultPresenter;
    return old;
}

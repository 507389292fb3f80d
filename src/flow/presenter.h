// What the flow engine asks of the stage screen and the media layer: requests that draw or
// build surfaces. Stage play installs the real one at start-up; the default does nothing, so
// headless runs and tests of the flows go on without a screen.
#pragma once

class cFlowPresenter {
public:
    virtual ~cFlowPresenter() = default;
    // Rebuilds the sight mask (built-in surfaces 66 and 67) for the hero's sight radius.
    virtual void BuildSightSurfaces() {}
};

cFlowPresenter& FlowPresenter();
// Installs the presenter (nullptr restores the default); returns the previous one.
cFlowPresenter* SetFlowPresenter(cFlowPresenter* p);

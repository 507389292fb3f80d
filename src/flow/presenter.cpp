/*
 * Holds the installed flow presenter, falling back to a default that does nothing, and fills a
 * modal-wait request from its caller's values.
 */
#include "flow/presenter.h"

namespace {
cFlowPresenter g_DefaultPresenter;
cFlowPresenter* g_pPresenter = &g_DefaultPresenter;
}  // namespace

cFlowPresenter& FlowPresenter() { return *g_pPresenter; }

cFlowPresenter* SetFlowPresenter(cFlowPresenter* p) {
    cFlowPresenter* old = g_pPresenter;
    // A null argument reinstalls the default, so FlowPresenter never dereferences null.
    g_pPresenter = p ? p : &g_DefaultPresenter;
    return old;
}

void cModalWait::Set(int32_t nKind, int32_t bKeyWait, int32_t nFrames, int32_t bFromFlow,
                     const cVec<MSGCHOICE>* pChoices) {
    m_nKind = nKind;
    m_bKeyWait = bKeyWait;
    m_nFrames = nFrames;
    m_nSpare = 0;
    if (pChoices) m_vecChoice = *pChoices;
    else m_vecChoice.clear();
    // The count follows the copied list, so it is 0 when no choices are given.
    m_nChoices = m_vecChoice.Size();
    m_nLeadIn = (bKeyWait == 1 && nKind == 1 && bFromFlow == 0) ? 20 : 0;
}

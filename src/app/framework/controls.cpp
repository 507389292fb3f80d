/*
 * Binds dialog items to data. Each control knows its dialog and its id. DataToCtrl pushes the
 * bound value into the item, and CtrlToData reads it back unless write-back is locked. The edit
 * control also passes every change through ApplyEditLimits, comparing it with the last accepted
 * text.
 */
#include "app/framework/controls.h"

#include "core/log.h"
#include "platform/encoding.h"

void ReportMissingCtrl(int nId) { ECLogF("コントロールID 【%u】 が見つかりません！", unsigned(nId)); }

void cControl::Attach(cDialog* pDlg, int nId) {
    m_pDlg = pDlg;
    // An id of 0 keeps the id given at construction.
    if (nId) m_nId = nId;
}

cDlgItem* cControl::Item() const { return m_pDlg ? m_pDlg->Item(m_nId) : nullptr; }

void cControl::Enable(bool bEnable) {
    if (m_pDlg) m_pDlg->EnableItem(m_nId, bEnable);
}

void cControl::SetItemText(const std::string& text) {
    if (m_pDlg) m_pDlg->SetDlgItemString(m_nId, text);
}

cEditCtrl::cEditCtrl(const cEditDesc& d) : cControl(CTRL_EDIT, d.nId), m_pText(d.pText) {
    // A zero limit in the description means the default value is used.
    m_Limits.nMaxText = d.nMaxText ? d.nMaxText : 4096;
    m_Limits.nMaxLineLen = d.nMaxLineLen ? d.nMaxLineLen : 1024;
    m_Limits.nMaxLines = d.nMaxLines ? d.nMaxLines : 32;
    m_Limits.bCountChars = d.bCountChars;
}

void cEditCtrl::Init(cDialog* pDlg) {
    Attach(pDlg);
    std::string text = m_pText ? *m_pText : std::string();
    m_bBusy = 1;  // setting the text notifies; the pass below is the one that counts
    if (m_pDlg) m_pDlg->SetDlgItemString(m_nId, text);
    m_bBusy = 0;
    m_strLast = text;
    // The initial text goes through the limits with m_bBeingSet set, which keeps the selection and
    // only clamps it to the new length.
    m_bBeingSet = true;
    OnChange();
    m_bBeingSet = false;
}

void cEditCtrl::DataToCtrl() {
    if (m_pDlg && m_pText) m_pDlg->SetDlgItemString(m_nId, *m_pText);
}

std::string cEditCtrl::ReadText() const {
    // The read buffer holds the limit's characters (twice the bytes when counting characters)
    // and its terminator; the work buffer is 5120 bytes.
    cDlgItem* it = Item();
    if (!it) return std::string();
    // When counting characters, two bytes are allowed for each, minus one: 4096 gives 8191, which
    // is then capped at 5120.
    size_t nMax = size_t(m_Limits.bCountChars ? 2 * m_Limits.nMaxText - 1 : m_Limits.nMaxText);
    if (nMax > 5120) nMax = 5120;
    std::string t = it->text;
    if (t.size() + 1 > nMax) {
        // Cut between characters, never after a lone lead byte.
        size_t keep = 0;
        for (size_t i = 0; i < t.size();) {
            size_t n = (platform::IsSjisLead(uint8_t(t[i])) && i + 1 < t.size()) ? 2 : 1;
            // A character is kept only while its end plus the terminator fits: with nMax 5,
            // "abcdef" keeps "abcd".
            if (i + n + 1 > nMax) break;
            i += n;
            keep = i;
        }
        t.resize(keep);
    }
    return t;
}

void cEditCtrl::CtrlToData() {
    if (WriteBackLocked() || !m_pText || !Item()) return;
    *m_pText = ReadText();
}

void cEditCtrl::OnChange() {
    cDlgItem* it = Item();
    if (m_bBusy || !it) return;
    m_bBusy = 1;
    cEditText typed{ReadText(), it->SelStart(), it->SelEnd()};
    cEditText out = ApplyEditLimits(typed, m_strLast, m_pDlg->m_bBackspaceDown, m_Limits, m_bBeingSet);
    it->text = out.text;
    if (!m_bBeingSet) {
        it->nAnchor = out.nSelStart;
        it->nCaret = out.nSelEnd;
    } else {
        int n = int(it->text.size());
        if (it->nCaret > n) it->nCaret = n;
        if (it->nAnchor > n) it->nAnchor = n;
    }
    // The accepted text becomes the reference that the next change is compared with.
    m_strLast = out.text;
    m_bBusy = 0;
}

void cCheckCtrl::DataToCtrl() {
    if (m_pDlg && m_lpData) m_pDlg->CheckDlgButton(m_nId, *m_lpData);
}

void cCheckCtrl::CtrlToData() {
    if (WriteBackLocked() || !m_lpData || !Item()) return;
    *m_lpData = m_pDlg->IsDlgButtonChecked(m_nId);
}

void cRadioCtrl::DataToCtrl() {
    if (m_pDlg && m_lpData) m_pDlg->CheckDlgButton(m_nId, *m_lpData == m_nValue ? BST_CHECKED : BST_UNCHECKED);
}

void cRadioCtrl::CtrlToData() {
    if (WriteBackLocked() || !m_lpData || !Item()) return;
    // An unchecked button writes nothing, so the group's value comes from whichever button is
    // checked.
    if (m_pDlg->IsDlgButtonChecked(m_nId) == BST_CHECKED) *m_lpData = m_nValue;
}

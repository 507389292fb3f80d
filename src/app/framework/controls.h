// Dialog controls: objects attached to a running dialog's items by id. Some are bound to the
// program's data and move values between it and their item: DataToCtrl shows the value,
// CtrlToData writes it back unless the dialog's write-back lock is set.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/framework/dialog.h"
#include "app/framework/editlimits.h"

class cControl {
public:
    explicit cControl(int nKind = CTRL_LABEL, int nId = 0) : m_nKind(nKind), m_nId(nId) {}
    virtual ~cControl() = default;

    // Binds the control to the dialog's item nId (nId 0: the id given when it was built).
    void Attach(cDialog* pDlg, int nId = 0);
    virtual void Enable(bool bEnable);
    virtual void DataToCtrl() {}
    virtual void CtrlToData() {}
    virtual void OnChange() {}
    virtual void OnFocusLost() {}
    virtual void OnKey(const std::string& /*key*/, bool /*bCtrl*/) {}
    void SetItemText(const std::string& text);

    int Kind() const { return m_nKind; }
    int Id() const { return m_nId; }
    cDialog* Dialog() const { return m_pDlg; }
    cDlgItem* Item() const;  // none when the dialog has no such item or is not running

protected:
    bool WriteBackLocked() const { return m_pDlg && m_pDlg->m_bNoWriteBack; }

    cDialog* m_pDlg = nullptr;
    int m_nKind;
    int m_nId;
    int m_bBusy = 0;  // guards the change operation against its own notification
};

// An edit box bound to a string, kept within its limits after every change.
struct cEditDesc {
    int nId = 0;
    std::string* pText = nullptr;
    int nMaxText = 0, nMaxLineLen = 0, nMaxLines = 0;  // 0: 4096, 1024, 32
    bool bCountChars = false;
};

class cEditCtrl : public cControl {
public:
    cEditCtrl() : cControl(CTRL_EDIT) {}
    explicit cEditCtrl(const cEditDesc& d);
    // Attaches, shows the bound text and brings it within the limits at once.
    void Init(cDialog* pDlg);
    void DataToCtrl() override;
    void CtrlToData() override;
    void OnChange() override;
    const cEditLimits& Limits() const { return m_Limits; }

private:
    std::string ReadText() const;  // the item's text as far as the read buffer takes it
    std::string* m_pText = nullptr;
    cEditLimits m_Limits;
    bool m_bBeingSet = false;
    std::string m_strLast;
};

// A check box bound to an int: 0 unchecked, 1 checked, 2 indeterminate.
class cCheckCtrl : public cControl {
public:
    cCheckCtrl(int nId, int32_t* pData) : cControl(CTRL_CHECK, nId), m_lpData(pData) {}
    void DataToCtrl() override;
    void CtrlToData() override;
    int32_t* m_lpData;
};

// A radio button: its group shares one int, each button stands for a value.
class cRadioCtrl : public cControl {
public:
    cRadioCtrl(int nId, int32_t* pData, int32_t nValue) : cControl(CTRL_RADIO, nId), m_lpData(pData), m_nValue(nValue) {}
    void DataToCtrl() override;
    void CtrlToData() override;
    int32_t* m_lpData;
    int32_t m_nValue;
};

// The first control of a list with the item id; a missing one is reported (the error log) and
// none is returned, so the caller skips it.
void ReportMissingCtrl(int nId);
template <class T>
T* FindCtrl(std::vector<T>& v, int nId) {
    for (T& c : v)
        if (c.Id() == nId) return &c;
    ReportMissingCtrl(nId);
    return nullptr;
}

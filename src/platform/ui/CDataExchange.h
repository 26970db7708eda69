#pragma once

class CDialog;

// One pass of a dialog's data exchange (DoDataExchange): the controls are
// read into the dialog's fields (m_bSaveAndValidate) or filled from them.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    bool m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
};

// A check box and its BOOL field: 1 when the box is on, 0 when it is off.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons, named by its first button, and the index of the
// checked one among the group's buttons: -1 when none is checked, and no
// button checked for an index outside the group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

#pragma once

#include "platform/ui/CDialog.h"

// The modal dialog "Parts to be Shown" (template 159): which parts the
// folder list shows, the unit of its sizes, whether sizes and shares are
// shown, and whether names are full paths. It only edits its fields, and
// keeps at least one of "Show &Size" and "Show &Percent" on.
//
// Use: set the fields (SetShownParts for the six part bits, m_nSizeUnit a
// SizeUnit), DoModal, and after IDOK read them back (MergeShownParts for the
// bits); after IDCANCEL nothing is to be taken.
class CShownPartsDlg : public CDialog {
public:
    explicit CShownPartsDlg(QWidget* pParent = nullptr);

    // The six part check boxes from the LP_* bits of nParts.
    void SetShownParts(unsigned nParts);
    // nParts with each of the six LP_* bits set or cleared from its check
    // box; the other bits as they are.
    unsigned MergeShownParts(unsigned nParts) const;

    // BOOLs, 0 after construction; the unit is -1 (no button) until set.
    int m_bFullPath = 0;
    int m_bShowSize = 0;
    int m_bColorBox = 0;
    int m_bFileSize = 0;
    int m_bAllocSize = 0;
    int m_bFileNumber = 0;
    int m_bFolderNumber = 0;
    int m_bFolderName = 0;
    int m_bShowPercent = 0;
    int m_nSizeUnit = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int nId) override;
};

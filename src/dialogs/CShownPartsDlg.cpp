/*
 * Carries the choice of shown parts between a bit mask, int fields and the check boxes. One table
 * pairs each part bit with its field, and both SetShownParts and MergeShownParts walk it, so the
 * two directions cannot drift apart. DoDataExchange then ties those fields, and the ones outside
 * the mask, to the controls. OnCommand works on the buttons alone and leaves the fields to the
 * exchange.
 */
#include "dialogs/CShownPartsDlg.h"

#include "listchart/ListParts.h"
#include "platform/ui/CDataExchange.h"
#include "res/ResourceIds.h"

#include <iterator>

namespace {

// Each part bit and its field.
struct PartField {
    unsigned nPart;
    int CShownPartsDlg::*pField;
};

// A new part bit needs a row here and its own DDX_Check line in DoDataExchange.
constexpr PartField kPartFields[] = {
    {LP_COLOR, &CShownPartsDlg::m_bColorBox},       {LP_SIZE, &CShownPartsDlg::m_bFileSize},
    {LP_ALLOC, &CShownPartsDlg::m_bAllocSize},      {LP_FILES, &CShownPartsDlg::m_bFileNumber},
    {LP_FOLDERS, &CShownPartsDlg::m_bFolderNumber}, {LP_NAME, &CShownPartsDlg::m_bFolderName},
};

} // namespace

CShownPartsDlg::CShownPartsDlg(QWidget* pParent) : CDialog(IDD_SHOWN_PARTS, pParent) {}

void CShownPartsDlg::SetShownParts(unsigned nParts) {
    for (const PartField& part : kPartFields) {
        this->*part.pField = (nParts & part.nPart) != 0 ? 1 : 0;
    }
}

// The mask comes in by value and bits without a table row pass through. With only m_bColorBox set,
// LP_COLOR is added, the other five are cleared and the rest stays.
unsigned CShownPartsDlg::MergeShownParts(unsigned nParts) const {
    for (const PartField& part : kPartFields) {
        if (this->*part.pField != 0) {
            nParts |= part.nPart;
        } else {
            nParts &= ~part.nPart;
        }
    }
    return nParts;
}

void CShownPartsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_FULL_PATH, m_bFullPath);
    DDX_Check(pDX, IDC_SHOW_SIZE, m_bShowSize);
    DDX_Check(pDX, IDC_PART_COLOR, m_bColorBox);
    DDX_Check(pDX, IDC_PART_SIZE, m_bFileSize);
    DDX_Check(pDX, IDC_PART_ALLOC, m_bAllocSize);
    DDX_Check(pDX, IDC_PART_FILES, m_bFileNumber);
    DDX_Check(pDX, IDC_PART_FOLDERS, m_bFolderNumber);
    DDX_Check(pDX, IDC_PART_NAME, m_bFolderName);
    DDX_Check(pDX, IDC_SHOW_PERCENT, m_bShowPercent);
    DDX_Radio(pDX, IDC_UNIT_BYTE, m_nSizeUnit);
}

bool CShownPartsDlg::OnCommand(int nId) {
    // Turning off the one of the two that is still on turns the other on.
    switch (nId) {
    case IDC_SHOW_SIZE:
        // Asks the buttons, since the fields do not follow single clicks. A click that turned the
        // box on fails this test and changes nothing.
        if (IsDlgButtonChecked(IDC_SHOW_SIZE) != BST_CHECKED &&
            IsDlgButtonChecked(IDC_SHOW_PERCENT) != BST_CHECKED) {
            CheckDlgButton(IDC_SHOW_PERCENT, BST_CHECKED);
        }
        return true;
    case IDC_SHOW_PERCENT:
        if (IsDlgButtonChecked(IDC_SHOW_SIZE) != BST_CHECKED &&
            IsDlgButtonChecked(IDC_SHOW_PERCENT) != BST_CHECKED) {
            CheckDlgButton(IDC_SHOW_SIZE, BST_CHECKED);
        }
        return true;
    default:
        return CDialog::OnCommand(nId);
    }
}

/*
 * Loads the gradation record into the controls once at start-up and reads them back after each
 * change. The sliders, radio buttons and check box go through UpdateData to DoDataExchange, while
 * the colour dialog changes its one value directly; both paths end in SetGradation, which stores
 * the record and repaints the title bar. The record being edited is also the one being previewed,
 * so m_gradation has changed even if the user cancels later.
 */
#include "dialogs/CGradationDlg.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CTrackBarCtrl.h"
#include "platform/ui/GdiConvert.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QColorDialog>
#include <algorithm>
#include <iterator>

namespace {

// In the order of the values array in OnInitDialog, which is paired with this one by index.
constexpr int kTrackBarIds[] = {IDC_GRAD_NUM, IDC_VALID_NUM, IDC_GRAD_AREA};
constexpr int kTicFreq = 5;

} // namespace

// The gradient is switched on last: until then SetGradation and SetCaptionFonts only store their
// values and ask for no repaint.
CGradationDlg::CGradationDlg(const CGradation& gradation, QWidget* pParent)
    : CGradientCaptionDlg(IDD_GRADATION, pParent) {
    SetGradation(gradation);
    SetCaptionFonts(IDS_CAPTION_FONTS);
    SetGradientOn(true);
}

CTrackBarCtrl* CGradationDlg::GetTrackBar(int nId) const {
    return dynamic_cast<CTrackBarCtrl*>(GetDlgItem(nId));
}

bool CGradationDlg::OnInitDialog() {
    CGradientCaptionDlg::OnInitDialog();
    SetIcon(LoadProgramIcon());
    const int32_t values[] = {m_gradation.CapGradNum, m_gradation.CapValidNum,
                              m_gradation.CapGradArea};
    for (size_t i = 0; i < std::size(kTrackBarIds); ++i) {
        if (CTrackBarCtrl* pTrackBar = GetTrackBar(kTrackBarIds[i])) {
            pTrackBar->SetRangeMin(0, true);
            pTrackBar->SetRangeMax(100, true);
            pTrackBar->SetTicFreq(kTicFreq);
            pTrackBar->SetPos(values[i]);
            // The channel is highlighted from its left end to the thumb.
            pTrackBar->SetSelStart(0, false);
            pTrackBar->SetSelEnd(values[i], false);
        }
    }
    CheckDlgButton(m_gradation.CapBaseSide == 0 ? IDC_BASE_LEFT : IDC_BASE_RIGHT, BST_CHECKED);
    if (m_gradation.CapUsePal != 0) {
        CheckDlgButton(IDC_USE_PALETTE, BST_CHECKED);
    }
    CheckDlgButton(m_gradation.CapAutoColor != 0 ? IDC_AUTO_COLOR : IDC_SPECIFIC_COLOR,
                   BST_CHECKED);
    EnableColorSetting();
    return true;
}

void CGradationDlg::DoDataExchange(CDataExchange* pDX) {
    CGradientCaptionDlg::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        return;
    }
    // Working on a copy keeps CapOtherSide, which no control holds, and leaves m_gradation as it
    // was for SetGradation to compare with; changed in place, the two would be equal and the title
    // bar would not be repainted.
    CGradation gradation = m_gradation;
    if (CTrackBarCtrl* pTrackBar = GetTrackBar(IDC_GRAD_NUM)) {
        // The slider goes down to 0 but the ramp is to have at least one colour, so position 0 is
        // stored as 1.
        gradation.CapGradNum = std::max(1, pTrackBar->GetPos());
    }
    if (CTrackBarCtrl* pTrackBar = GetTrackBar(IDC_VALID_NUM)) {
        gradation.CapValidNum = pTrackBar->GetPos();
    }
    if (CTrackBarCtrl* pTrackBar = GetTrackBar(IDC_GRAD_AREA)) {
        gradation.CapGradArea = pTrackBar->GetPos();
    }
    gradation.CapBaseSide = IsDlgButtonChecked(IDC_BASE_LEFT) == BST_CHECKED ? 0 : 1;
    gradation.CapUsePal = IsDlgButtonChecked(IDC_USE_PALETTE) == BST_CHECKED ? 1 : 0;
    gradation.CapAutoColor = IsDlgButtonChecked(IDC_AUTO_COLOR) == BST_CHECKED ? 1 : 0;
    SetGradation(gradation);
}

void CGradationDlg::OnHScroll(unsigned nSBCode, int nPos, QWidget* pScrollBar) {
    const int nId = GetDlgCtrlID(pScrollBar);
    if (nId == IDC_GRAD_NUM || nId == IDC_VALID_NUM || nId == IDC_GRAD_AREA) {
        CTrackBarCtrl* pTrackBar = GetTrackBar(nId);
        pTrackBar->SetSelStart(0, false);
        pTrackBar->SetSelEnd(pTrackBar->GetPos(), false);
        pTrackBar->update();
        UpdateData(true);
    }
    CGradientCaptionDlg::OnHScroll(nSBCode, nPos, pScrollBar);
}

bool CGradationDlg::OnCommand(int nId) {
    switch (nId) {
    case IDC_BASE_LEFT:
    case IDC_BASE_RIGHT:
    case IDC_USE_PALETTE:
        UpdateData(true);
        return true;
    case IDC_AUTO_COLOR:
    case IDC_SPECIFIC_COLOR:
        // The record has to be read first, since EnableColorSetting looks at CapAutoColor and not
        // at the radio buttons.
        UpdateData(true);
        EnableColorSetting();
        return true;
    case IDC_COLOR_SETTING:
        ChooseColor();
        return true;
    default:
        return CGradientCaptionDlg::OnCommand(nId);
    }
}

void CGradationDlg::EnableColorSetting() {
    if (QWidget* pSetting = GetDlgItem(IDC_COLOR_SETTING)) {
        pSetting->setEnabled(m_gradation.CapAutoColor == 0);
    }
}

void CGradationDlg::ChooseColor() {
    // Qt's own colour dialog, starting from the current colour.
    const QColor color =
        QColorDialog::getColor(ToQColor(static_cast<COLORREF>(m_gradation.CapOtherSide)), this,
                               QString(), QColorDialog::DontUseNativeDialog);
    // A cancelled colour dialog returns an invalid colour; the record then stays as it is.
    if (!color.isValid()) {
        return;
    }
    CGradation gradation = m_gradation;
    gradation.CapOtherSide = static_cast<int32_t>(FromQColor(color));
    SetGradation(gradation);
}

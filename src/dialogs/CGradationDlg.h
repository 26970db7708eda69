#pragma once

#include "dialogs/CGradientCaptionDlg.h"

class CTrackBarCtrl;

// The modal dialog "Title Bar Gradation" (template 157), in which the user
// edits the seven values of the gradient title bar. Its own title bar always
// has the gradient and previews every change at once; the edited record is
// the base's m_gradation.
//
// Use: CGradationDlg dlg(record, pParent); if (dlg.DoModal() == IDOK), take
// dlg.GetGradation(); after IDCANCEL the dialog's record is to be ignored.
class CGradationDlg : public CGradientCaptionDlg {
public:
    CGradationDlg(const CGradation& gradation, QWidget* pParent = nullptr);

protected:
    bool OnInitDialog() override;
    // Only the reading of the controls: the record is copied, changed and
    // handed to SetGradation, which repaints the title bar on a change.
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHScroll(unsigned nSBCode, int nPos, QWidget* pScrollBar) override;
    bool OnCommand(int nId) override;

private:
    CTrackBarCtrl* GetTrackBar(int nId) const;
    // "Setting..." is enabled exactly while the base colour is specific.
    void EnableColorSetting();
    // The colour dialog for the specific base colour.
    void ChooseColor();
};

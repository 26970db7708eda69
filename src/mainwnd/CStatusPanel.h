#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class CTipLayoutItem;
class QEvent;
class QObject;
class CTormavenDlg;
class CVolumeInfoQuery;

// The main window's status panel: the figures of the current folder and of
// the volume it lies on, in the value fields of the window's template, and
// its two detail rows shown or hidden. The volume figures are queried off
// the window's thread; everything here runs on that thread.
class CStatusPanel {
public:
    explicit CStatusPanel(CTormavenDlg& dlg);
    CStatusPanel(const CStatusPanel&) = delete;
    CStatusPanel& operator=(const CStatusPanel&) = delete;
    ~CStatusPanel();

    // Registers the frame, the labels and the value fields for layout and
    // tips.
    void AddLayoutItems();
    // Makes the value fields but Current draw a figure too long for them
    // whole, in a smaller size of their font, never cut.
    void ShrinkLongFigures();
    // Clears every value field, or fills them for the window's current
    // folder (the caller makes sure there is a calculation).
    void FillStatusPanel(bool bClear);
    // Shows or hides the two detail rows and resizes the frame and the
    // window.
    void ShowDetailRows(bool bShow);
    // Asks for the volume figures of the current folder anew.
    void RequestVolumeFigures();
    // Forgets the volume figures (their tree is gone).
    void ClearVolumeFigures();
    // A size in the display unit, as the panel shows sizes.
    std::string SizeText(uint64_t nSize) const;
    // Fits the current folder's path into the Current field again (after a
    // resize): shortened in the middle when it does not fit.
    void FitCurrentPath();
    // A tip request over a shortened Current field shows the whole path,
    // whether tips are on or not; true when it was shown.
    bool ShowCurrentPathTip(QObject* pReceiver, QEvent* pEvent);

private:
    void SetValueText(int nId, const std::string& strText);

    CTormavenDlg& m_dlg;
    CTipLayoutItem* m_pStatusFrame = nullptr;
    std::string m_strNA;
    // The current folder's path as the Current field shows it whole.
    QString m_strCurrentPath;
    bool m_bCurrentShortened = false;
    // The volume figures, queried off the window's thread.
    std::unique_ptr<CVolumeInfoQuery> m_pVolumeQuery;
};

#pragma once

#include "dialogs/CGradation.h"
#include "dialogs/CResizableDlg.h"

#include <QFont>
#include <QImage>
#include <string>

// Parts of the title bar that PaintCaption paints; the gradient is always
// painted within the repainted area.
constexpr unsigned CPF_ICON = 1;
constexpr unsigned CPF_TEXT = 2;
constexpr unsigned CPF_BUTTONS = 4;

// A resizable dialog that paints its own title bar: a band of colours from
// the caption colour towards a base-side colour at one end of the bar, the
// title in a bold italic font and the small icon on top. With the effect on
// the window draws its own non-client part: the default painting runs first
// with the title and icon hidden from it, then the gradient is painted over
// the caption, the caption buttons are put back on top of it, and text and
// icon are drawn. With the effect off the window manager's decorations return.
class CGradientCaptionDlg : public CResizableDlg {
public:
    CGradientCaptionDlg(int nIDTemplate, QWidget* pParent = nullptr);

    // Switches the effect; returns the previous state.
    bool SetGradientOn(bool bOn);
    bool IsGradientOn() const { return m_bGradient; }
    // The two face names (tab-separated) from a string resource.
    void SetCaptionFonts(int nIDString);
    const std::string& GetCaptionFonts() const { return m_strCaptionFonts; }
    void SetGradation(const CGradation& gradation);
    const CGradation& GetGradation() const { return m_gradation; }
    // Repaints the non-client part at once.
    void RedrawFrame();

    // Paints the title-bar parts (CPF_*) over surface, the window's pixels in
    // window coordinates, as the default painting left them. Nothing when the
    // window is hidden or minimised or the effect is off.
    void PaintCaption(QImage& surface, unsigned nParts, bool bActive);
    // The title bar in window coordinates: the client's left and right, the
    // bottom frame's height as top, bottom = top + SM_CYCAPTION - 1.
    RECT GetCaptionRect() const;
    // The title font for a title: bold italic, a cell height of SM_CYSMICON.
    QFont CreateCaptionFont(const std::string& strTitle) const;

    // Black for a dark colour, white for a light one.
    static COLORREF AutoBaseColor(COLORREF crColor);
    // The gradient over rc (right and bottom exclusive) from the caption
    // colour crBack.
    static void FillGradient(QPainter& painter, const RECT& rc, COLORREF crBack,
                             const CGradation& gradation);
    // The face name for a title from "face1\tface2"; *pnCharSet becomes 128
    // (SHIFTJIS_CHARSET) when face 1 is taken and itself has multi-byte
    // characters, else 0.
    static std::string ChooseCaptionFace(const std::string& strTitle, const std::string& strFonts,
                                         int* pnCharSet);

protected:
    void OnNcPaint(QPainter& painter, bool bActive) override;
    // No title and no icon for the default painting while the effect is on.
    std::string QueryCaptionText() const override;
    QIcon QueryCaptionIcon() const override;
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

    // The window's non-client pixels: the default painting (with the flag
    // set), then the title-bar parts nParts over it.
    QImage PaintNonClient(unsigned nParts, bool bActive);

    CGradation m_gradation;
    std::string m_strCaptionFonts;
    bool m_bInDefaultPaint = false;
    bool m_bGradient = false;

private:
    void DrawTitle(QPainter& dc, const RECT& rcText, COLORREF crText) const;
    // The last painted title did not fit and was shortened.
    mutable bool m_bTitleElided = false;
};

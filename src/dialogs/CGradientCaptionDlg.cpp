/*
 * Paints a gradient title bar over the one the base class draws. OnNcPaint is the entry:
 * PaintNonClient renders the base's frame into an off-screen image while the title and icon are
 * withheld, and PaintCaption then works on that same image before it goes to the window. The
 * setters and the change events reach this path through RedrawFrame, which repaints only what lies
 * outside the client area. The order matters, because the caption buttons are lifted from the
 * base's pixels before the gradient covers them.
 */
#include "dialogs/CGradientCaptionDlg.h"

#include "dialogs/CColorRamp.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/PathElision.h"
#include "platform/ui/SystemMetrics.h"
#include "res/StringTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int kShiftJisCharSet = 128;

// The lead byte of a multi-byte (UTF-8) character.
bool IsDBCSLeadByte(unsigned char c) {
    // C2 to F4 are the bytes that can begin a multi-byte UTF-8 character; ASCII and the
    // continuation bytes 80 to BF fall outside. For "é" (C3 A9) the first byte matches and the
    // second does not.
    return c >= 0xC2 && c <= 0xF4;
}

bool HasLeadByte(const std::string& str) {
    for (const char c : str) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(c))) {
            return true;
        }
    }
    return false;
}

} // namespace

CGradientCaptionDlg::CGradientCaptionDlg(int nIDTemplate, QWidget* pParent)
    : CResizableDlg(nIDTemplate, pParent) {}

bool CGradientCaptionDlg::SetGradientOn(bool bOn) {
    const bool bPrevious = m_bGradient;
    if (bOn != m_bGradient) {
        // The flag changes before the frame does, so that painting caused by the switch already
        // takes the new branch in OnNcPaint.
        m_bGradient = bOn;
        // This platform's window manager never asks for the title, so the
        // title bar is ours only while the window draws its own frame.
        SetOwnFrameKeepLayout(bOn);
        RedrawFrame();
    }
    return bPrevious;
}

void CGradientCaptionDlg::SetCaptionFonts(int nIDString) {
    m_strCaptionFonts = GetResourceString(nIDString);
    if (m_bGradient) {
        RedrawFrame();
    }
}

void CGradientCaptionDlg::SetGradation(const CGradation& gradation) {
    // An equal record costs no repaint, so callers may hand over their values after each change of
    // a control.
    if (gradation == m_gradation) {
        return;
    }
    m_gradation = gradation;
    if (m_bGradient) {
        RedrawFrame();
    }
}

void CGradientCaptionDlg::RedrawFrame() {
    if (!IsWindow() || !HasOwnFrame() || !isVisible()) {
        return;
    }
    QRegion region(rect());
    if (QWidget* pClient = GetClientWidget()) {
        // The client widget's area is taken out, so a redraw of the frame leaves the dialog's
        // controls alone.
        region -= QRegion(pClient->geometry());
    }
    repaint(region);
}

std::string CGradientCaptionDlg::QueryCaptionText() const {
    // Empty only while PaintNonClient runs the base's painting; at other times callers get the
    // real title even with the effect on.
    if (m_bGradient && m_bInDefaultPaint) {
        return std::string();
    }
    return CResizableDlg::QueryCaptionText();
}

QIcon CGradientCaptionDlg::QueryCaptionIcon() const {
    if (m_bGradient && m_bInDefaultPaint) {
        return QIcon();
    }
    return CResizableDlg::QueryCaptionIcon();
}

bool CGradientCaptionDlg::event(QEvent* pEvent) {
    // A shortened title shows itself whole in a tip over the title bar.
    if (pEvent->type() == QEvent::ToolTip && m_bGradient && m_bTitleElided && HasOwnFrame()) {
        const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        if (ToQRect(GetCaptionRect()).contains(pHelp->pos())) {
            QToolTip::showText(pHelp->globalPos(),
                               PlainToolTip(QString::fromStdString(GetWindowText())), this);
            return true;
        }
    }
    return CResizableDlg::event(pEvent);
}

void CGradientCaptionDlg::changeEvent(QEvent* pEvent) {
    CResizableDlg::changeEvent(pEvent);
    switch (pEvent->type()) {
    case QEvent::WindowTitleChange:
        if (m_bGradient) {
            RedrawFrame();
        }
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        // These events can alter the colours or metrics of the frame whether or not the gradient
        // is on, so m_bGradient is not asked here; RedrawFrame itself returns early when the
        // window has no frame of its own.
        RedrawFrame();
        break;
    default:
        break;
    }
}

void CGradientCaptionDlg::OnNcPaint(QPainter& painter, bool bActive) {
    if (!m_bGradient) {
        CResizableDlg::OnNcPaint(painter, bActive);
        return;
    }
    const QImage surface = PaintNonClient(CPF_ICON | CPF_TEXT | CPF_BUTTONS, bActive);
    painter.drawImage(QPoint(0, 0), surface);
}

QImage CGradientCaptionDlg::PaintNonClient(unsigned nParts, bool bActive) {
    const qreal dpr = devicePixelRatioF();
    // The image has device pixels, while the ratio set on it lets the painters go on using window
    // coordinates: a 400 by 300 window at ratio 1.5 gives 600 by 450 pixels.
    QImage surface(size() * dpr, QImage::Format_RGB32);
    surface.setDevicePixelRatio(dpr);
    surface.fill(Qt::black);
    {
        // This painter lives in a block of its own because it must have ended before PaintCaption
        // opens another on the same image; Qt allows one active painter per image.
        QPainter dc(&surface);
        m_bInDefaultPaint = true;
        CResizableDlg::OnNcPaint(dc, bActive);
        // Must be cleared before PaintCaption, which calls QueryCaptionIcon itself and would
        // otherwise get no icon.
        m_bInDefaultPaint = false;
    }
    PaintCaption(surface, nParts, bActive);
    return surface;
}

RECT CGradientCaptionDlg::GetCaptionRect() const {
    // With the window's own frame the strip is the frame's: the same
    // rectangle as the one below, but read from the window's own size, so it
    // stays right while a change of state (maximise, restore) has moved the
    // window and not yet the client area.
    if (HasOwnFrame()) {
        return GetFrame().GetCaptionStripRect();
    }
    const RECT rcWindow = GetWindowRect();
    const RECT rcClient = GetClientRect();
    const POINT ptTopLeft = ClientToScreen(POINT{rcClient.left, rcClient.top});
    const POINT ptBottomRight = ClientToScreen(POINT{rcClient.right, rcClient.bottom});
    RECT rc;
    rc.left = ptTopLeft.x - rcWindow.left;
    rc.right = ptBottomRight.x - rcWindow.left;
    // The bottom frame is taken as high as the top frame.
    rc.top = rcWindow.Height() - (ptBottomRight.y - rcWindow.top);
    // With a window 300 high whose client area ends at 296, top is 4; a caption metric of 23 then
    // gives bottom 26, a strip 22 high.
    rc.bottom = rc.top + GetSystemMetrics(SM_CYCAPTION) - 1;
    return rc;
}

void CGradientCaptionDlg::PaintCaption(QImage& surface, unsigned nParts, bool bActive) {
    if (!IsWindow() || !isVisible() || IsIconic() || !m_bGradient) {
        return;
    }
    const unsigned nAll = CPF_ICON | CPF_TEXT | CPF_BUTTONS;
    if ((nParts & nAll) == 0) {
        return;
    }
    const RECT q = GetCaptionRect();
    if (q.left >= q.right) {
        return;
    }
    const int32_t h = q.bottom - q.top;
    const COLORREF crText = GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    const COLORREF crBack = GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);

    // The caption buttons as the default painting drew them, their
    // background (the caption colour) made transparent.
    const RECT s{q.right - 3 * h, q.top, q.right, q.bottom};
    const qreal dpr = surface.devicePixelRatio();
    const QRect rcStripPixels(qRound(s.left * dpr), qRound(s.top * dpr), qRound(3 * h * dpr),
                              qRound(h * dpr));
    // A copy is needed, since the gradient is about to overwrite these pixels. The premultiplied
    // format lets a pixel be made fully transparent by writing 0.
    QImage buttons =
        surface.copy(rcStripPixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    buttons.setDevicePixelRatio(dpr);
    const QRgb rgbMask = ToQColor(crBack).rgb();
    for (int y = 0; y < buttons.height(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(buttons.scanLine(y));
        for (int x = 0; x < buttons.width(); ++x) {
            // Alpha is left out of the comparison, and only an exact match of the caption colour
            // is cleared; a pixel that differs even slightly stays and is drawn over the gradient.
            if ((pLine[x] & 0x00FFFFFF) == (rgbMask & 0x00FFFFFF)) {
                pLine[x] = 0;
            }
        }
    }

    // Icon cell and icon.
    const int32_t cxSize = GetSystemMetrics(SM_CXSIZE);
    const int32_t cySize = GetSystemMetrics(SM_CYSIZE);
    const int32_t cxSm = GetSystemMetrics(SM_CXSMICON);
    const int32_t cySm = GetSystemMetrics(SM_CYSMICON);
    const QIcon icon = QueryCaptionIcon();
    const bool bIcon = !icon.isNull();
    RECT rcCell;
    rcCell.left = q.left + 1;
    rcCell.top = q.top + (h - cySize) / 2;
    rcCell.bottom = rcCell.top + cySize;
    // Without an icon the cell has no width, so the text area used for clipping begins at the
    // cell's left edge.
    rcCell.right = bIcon ? rcCell.left + cxSize : rcCell.left;
    RECT rcIcon;
    rcIcon.left = rcCell.left + (cxSize - cxSm) / 2;
    rcIcon.top = rcCell.top + (cySize - cySm) / 2;
    rcIcon.right = rcIcon.left + cxSm;
    rcIcon.bottom = rcIcon.top + cySm;

    QPainter dc(&surface);
    dc.setBackgroundMode(Qt::TransparentMode);
    // Only the parts asked for are repainted.
    if ((nParts & nAll) != nAll) {
        // Starts from the whole strip and removes the cell of each part not asked for, so that the
        // gradient cannot wipe out a part that will not be drawn again.
        QRegion region(ToQRect(q));
        if (!(nParts & CPF_ICON) && rcCell.right > rcCell.left) {
            region -= QRegion(ToQRect(rcCell));
        }
        const RECT rcTextArea{rcCell.right, q.top, s.left, q.bottom};
        if (!(nParts & CPF_TEXT) && rcTextArea.right > rcTextArea.left) {
            region -= QRegion(ToQRect(rcTextArea));
        }
        if (!(nParts & CPF_BUTTONS) && s.right > s.left) {
            region -= QRegion(ToQRect(s));
        }
        dc.setClipRegion(region);
    }

    FillGradient(dc, q, crBack, m_gradation);
    if (nParts & CPF_BUTTONS) {
        dc.drawImage(QPoint(s.left, q.top), buttons);
    }
    if (nParts & CPF_TEXT) {
        const int32_t cxCell = bIcon ? cxSize : 0;
        DrawTitle(dc, RECT{q.left + cxCell, q.top, s.left, q.bottom}, crText);
    }
    if ((nParts & CPF_ICON) && bIcon) {
        dc.drawPixmap(ToQRect(rcIcon), icon.pixmap(QSize(cxSm, cySm), dpr));
    }
    dc.setClipping(false);
}

void CGradientCaptionDlg::DrawTitle(QPainter& dc, const RECT& rcText, COLORREF crText) const {
    const std::string strTitle = GetWindowText();
    // Reset before the early return, so that an empty title does not keep the tip of an earlier,
    // shortened one.
    m_bTitleElided = false;
    if (strTitle.empty()) {
        return;
    }
    const QFont font = CreateCaptionFont(strTitle);
    dc.save();
    dc.setFont(font);
    const QFontMetrics metrics = dc.fontMetrics();
    const int32_t x = rcText.left + 2;
    const int32_t y = rcText.top + (rcText.Height() - metrics.height()) / 2;
    // A long path is shortened in the middle, keeping the names that tell
    // it apart; the window's title itself stays whole.
    const QString strWhole = QString::fromStdString(strTitle);
    const QString strShown = ElidePath(strWhole, metrics, rcText.right - x);
    m_bTitleElided = strShown != strWhole;
    // Intersecting keeps the clip PaintCaption may have set for a partial repaint; the restore
    // below brings that clip back.
    dc.setClipRect(ToQRect(rcText), Qt::IntersectClip);
    dc.setPen(ToQColor(crText));
    // drawText wants the baseline, hence the ascent added to the top of the vertically centred
    // line.
    dc.drawText(QPoint(x, y + metrics.ascent()), strShown);
    dc.restore();
}

std::string CGradientCaptionDlg::ChooseCaptionFace(const std::string& strTitle,
                                                   const std::string& strFonts, int* pnCharSet) {
    const size_t nTab = strFonts.find('\t');
    const std::string strFace1 = strFonts.substr(0, nTab);
    *pnCharSet = 0;
    // A title without multi-byte characters takes the second face: "A\tB" gives B for "Setup" and
    // A for "é". Without a tab the whole string is the first face and serves both; anything after
    // a second tab is ignored.
    if (nTab != std::string::npos && !HasLeadByte(strTitle)) {
        const std::string strRest = strFonts.substr(nTab + 1);
        return strRest.substr(0, strRest.find('\t'));
    }
    if (HasLeadByte(strFace1)) {
        *pnCharSet = kShiftJisCharSet;
    }
    return strFace1;
}

QFont CGradientCaptionDlg::CreateCaptionFont(const std::string& strTitle) const {
    int nCharSet = 0;
    const std::string strFace = ChooseCaptionFace(strTitle, m_strCaptionFonts, &nCharSet);
    QFont font;
    // With no face name the font keeps the application's default family.
    if (!strFace.empty()) {
        font.setFamily(QString::fromStdString(strFace));
    }
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    // A cell height (ascent plus descent), as a positive LOGFONT height asks.
    const int nHeight = GetSystemMetrics(SM_CYSMICON);
    int nPixelSize = std::max(1, nHeight);
    font.setPixelSize(nPixelSize);
    // A font's ascent plus descent is often larger than its pixel size, so the size goes down step
    // by step until the line fits, stopping at 1.
    while (nPixelSize > 1 && QFontMetrics(font).height() > nHeight) {
        font.setPixelSize(--nPixelSize);
    }
    return font;
}

COLORREF CGradientCaptionDlg::AutoBaseColor(COLORREF crColor) {
    const int32_t r = GetRValue(crColor);
    const int32_t g = GetGValue(crColor);
    const int32_t b = GetBValue(crColor);
    // A weighted brightness in whole numbers, each term rounded down by itself. RGB(192, 192, 192)
    // gives 21 + 113 + 57 = 191 and so white; RGB(0, 0, 128) gives 14 and so black.
    const int32_t y = (110 * b) / 1000 + (590 * g) / 1000 + (300 * r) / 1000;
    return y < 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void CGradientCaptionDlg::FillGradient(QPainter& painter, const RECT& rc, COLORREF crBack,
                                       const CGradation& gradation) {
    const int32_t l = rc.left;
    const int32_t r = rc.right;
    // Width of the graded part: a bar 300 wide with CapGradArea 50 gives 150.
    const int32_t g = (r - l) * gradation.CapGradArea / 100;
    const bool bRightBase = gradation.CapBaseSide != 0;

    // The plain part, next to the graded part on the side away from the base.
    const RECT rcPlain =
        bRightBase ? RECT{l, rc.top, r - g, rc.bottom} : RECT{l + g, rc.top, r, rc.bottom};
    FillSolid(painter, rcPlain, crBack);

    const COLORREF crEnd = gradation.CapAutoColor ? AutoBaseColor(crBack)
                                                  : static_cast<COLORREF>(gradation.CapOtherSide);
    const CColorRamp ramp(gradation.CapGradNum, crBack, crEnd);
    // Only the first n colours of the ramp are painted: 64 colours at 50 percent give 32. A result
    // of 0 is raised to 1, as n divides the width below.
    int32_t n = gradation.CapValidNum * gradation.CapGradNum / 100;
    if (n == 0) {
        n = 1;
    }
    // Keeps the index k within the ramp in the loop.
    n = std::min(n, ramp.GetSize());
    const int32_t w = g / n;
    // Bands run from the plain part towards the base end, and the last one takes what the division
    // left over. With g 150 and n 32, w is 4: 31 bands cover 124 and the last is 26 wide, so no
    // gap stays at the end of the bar.
    for (int32_t k = 0; k < n; ++k) {
        RECT rcBand{0, rc.top, 0, rc.bottom};
        if (bRightBase) {
            rcBand.left = r - g + k * w;
            rcBand.right = k == n - 1 ? r : r - g + (k + 1) * w;
        } else {
            rcBand.left = k == n - 1 ? l : l + g - (k + 1) * w;
            rcBand.right = l + g - k * w;
        }
        FillSolid(painter, rcBand, ramp[k] & 0x00FFFFFF);
    }
}

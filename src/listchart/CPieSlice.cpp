#include "listchart/CPieSlice.h"

#include <QPainter>
#include <QRect>
#include <QRectF>
#include <cmath>
#include <numbers>

namespace {

// The direction of (dX, dY) seen from ptCenter, in Qt's degrees
// (counterclockwise on the screen, 0 at 3 o'clock).
double ScreenAngle(double dX, double dY, const QPointF& ptCenter) {
    return std::atan2(ptCenter.y() - dY, dX - ptCenter.x()) * 180.0 / std::numbers::pi;
}

// A pie in the manner of the classic GDI call: the ellipse fills the box up
// to, not including, its right and bottom edges, and the pie runs
// counterclockwise from the direction of the first radial point to that of
// the second, seen from the box's centre; when the two directions agree it
// is the whole ellipse.
void Pie(QPainter& dc, int nLeft, int nTop, int nRight, int nBottom, int nX1, int nY1, int nX2,
         int nY2) {
    // Through the centres of the outermost pixels, so that the outline
    // covers pixels nLeft to nRight - 1 without gaps; the centre stays at
    // ((nLeft + nRight) / 2, (nTop + nBottom) / 2).
    const QRectF rcBox(nLeft + 0.5, nTop + 0.5, nRight - nLeft - 1, nBottom - nTop - 1);
    if (nX1 == nX2 && nY1 == nY2) {
        dc.drawEllipse(rcBox);
        return;
    }
    const double dFrom = ScreenAngle(nX1, nY1, rcBox.center());
    double dSpan = std::fmod(ScreenAngle(nX2, nY2, rcBox.center()) - dFrom, 360.0);
    if (dSpan <= 0.0) {
        dSpan += 360.0;
    }
    const int nFrom16 = static_cast<int>(std::lround(dFrom * 16.0));
    const int nSpan16 = static_cast<int>(std::lround(dSpan * 16.0));
    if (nSpan16 >= 360 * 16) {
        dc.drawEllipse(rcBox);
    } else {
        dc.drawPie(rcBox, nFrom16, nSpan16);
    }
}

} // namespace

CPieSlice::~CPieSlice() = default;

void CPieSlice::Draw(QPainter& dc) {
    const double dCx = m_ptCenter.m_dX;
    const double dCy = m_ptCenter.m_dY;
    const int nLeft = static_cast<int>(dCx - m_dRadius);
    const int nTop = static_cast<int>(dCy - m_dRadius);
    const int nRight = static_cast<int>(dCx + m_dRadius);
    const int nBottom = static_cast<int>(dCy + m_dRadius);

    CDoublePoint ptEnd(dCx + m_dRadius, dCy);
    CDoublePoint ptStart(dCx + m_dRadius, dCy);
    ptEnd.Rotate(m_dEndAngle, m_ptCenter);
    ptStart.Rotate(m_dStartAngle, m_ptCenter);
    const int nX1 = static_cast<int>(ptEnd.m_dX);
    const int nY1 = static_cast<int>(ptEnd.m_dY);
    const int nX2 = static_cast<int>(ptStart.m_dX);
    const int nY2 = static_cast<int>(ptStart.m_dY);

    if (nX1 == nX2 && nY1 == nY2 && m_dEndAngle - m_dStartAngle <= 350.0) {
        return; // too thin to show
    }
    // GDI draws without antialiasing and keeps the figure inside the box,
    // right and bottom edges excluded; the rest of the painter's state stays.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setClipRect(QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop),
                   dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    Pie(dc, nLeft, nTop, nRight, nBottom, nX1, nY1, nX2, nY2);
    dc.restore();
}

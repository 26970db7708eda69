#include "listchart/PieChart.h"

#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "listchart/CItemPalette.h"
#include "listchart/CPieSlice.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/SystemMetrics.h"
#include "res/StringTable.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>

namespace {

// A GDI line from pt to ptTo, the end pixel excluded; only horizontal and
// vertical lines occur here.
void LineTo(QPainter& dc, POINT& pt, POINT ptTo, const QColor& color) {
    const int nLeft = std::min(pt.x, ptTo.x);
    const int nTop = std::min(pt.y, ptTo.y);
    QRect rcLine(nLeft, nTop, std::max(pt.x, ptTo.x) - nLeft + 1,
                 std::max(pt.y, ptTo.y) - nTop + 1);
    // Leave out the end pixel.
    if (ptTo.x < pt.x) {
        rcLine.setLeft(rcLine.left() + 1);
    } else if (ptTo.x > pt.x) {
        rcLine.setRight(rcLine.right() - 1);
    } else if (ptTo.y < pt.y) {
        rcLine.setTop(rcLine.top() + 1);
    } else if (ptTo.y > pt.y) {
        rcLine.setBottom(rcLine.bottom() - 1);
    } else {
        return; // a zero-length line draws nothing
    }
    if (!rcLine.isEmpty()) {
        dc.fillRect(rcLine, color);
    }
    pt = ptTo;
}

// The shadow pair: up the left edge and along the top edge.
void DrawUpperLeft(QPainter& dc, const RECT& rc, COLORREF color) {
    const QColor qColor = ToQColor(color);
    POINT pt{rc.left, rc.bottom - 1};
    LineTo(dc, pt, POINT{rc.left, rc.top}, qColor);
    LineTo(dc, pt, POINT{rc.right - 1, rc.top}, qColor);
}

// The light pair: down the right edge and back along the bottom edge.
void DrawLowerRight(QPainter& dc, const RECT& rc, COLORREF color) {
    const QColor qColor = ToQColor(color);
    POINT pt{rc.right - 1, rc.top};
    LineTo(dc, pt, POINT{rc.right - 1, rc.bottom - 1}, qColor);
    LineTo(dc, pt, POINT{rc.left, rc.bottom - 1}, qColor);
}

void DeflateRect(RECT& rc, int n) {
    rc.left += n;
    rc.top += n;
    rc.right -= n;
    rc.bottom -= n;
}

} // namespace

void DrawChartFrame(QPainter& dc, RECT& rc) {
    DrawUpperLeft(dc, rc, GetSysColor(COLOR_BTNSHADOW));
    DrawLowerRight(dc, rc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DeflateRect(rc, 1);
    DrawUpperLeft(dc, rc, GetSysColor(COLOR_3DDKSHADOW));
    DrawLowerRight(dc, rc, GetSysColor(COLOR_3DLIGHT));
    DeflateRect(rc, 1);
    if (!rc.IsRectEmpty()) {
        dc.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()),
                    ToQColor(GetSysColor(COLOR_BTNFACE)));
    }
}

int DrawPieChart(QPainter& dc, const RECT& rc, CDirInfoThread* pCalc, int nPieChart) {
    if (pCalc == nullptr) {
        return 0;
    }
    const bool bAlloc = nPieChart == 1;
    const int nWidth = rc.Width();
    const int nHeight = rc.Height();
    const int nCx = rc.left + nWidth / 2;
    const int nCy = rc.top + nHeight / 2;
    const int nRadius = std::min((nWidth - 12) / 2, (nHeight - 12) / 2);
    const CDoublePoint ptCenter(nCx, nCy);

    // A folder that is not known counts as one without children.
    CDirInfo* pCurrent = pCalc->m_pCurrent;
    double dAngle = -90.0;
    int i = 0;
    for (; pCurrent != nullptr; ++i) {
        CDirInfo* pChild = pCurrent->GetChild(i);
        if (pChild == nullptr) {
            break;
        }
        const QBrush brushOld = dc.brush();
        dc.setBrush(ToQColor(CItemPalette::Global().GetColor(i)));
        const double dStart = dAngle;
        dAngle = dStart + pChild->GetShare(bAlloc) * 360.0;
        // Too small an area to hold a circle shows no slices.
        if (nRadius > 0) {
            CPieSlice slice(ptCenter, nRadius, dStart, dAngle);
            slice.Draw(dc);
        }
        dc.setBrush(brushOld);
    }

    if (i == 0) {
        const QString strText = QString::fromUtf8(GetResourceString(IDS_NO_FOLDER));
        const QFontMetrics metrics = dc.fontMetrics();
        const int nTextWidth = metrics.horizontalAdvance(strText);
        const int nTextHeight = metrics.height();
        const int nX = nCx - nTextWidth / 2;
        const int nY = nCy - nTextHeight / 2;
        dc.save();
        dc.setClipRect(QRect(rc.left, rc.top, nWidth, nHeight),
                       dc.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // (nX, nY) is the text's top-left corner, as with the GDI default alignment.
        dc.drawText(nX, nY + metrics.ascent(), strText);
        dc.restore();
    }
    return 1;
}

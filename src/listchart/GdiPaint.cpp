#include "listchart/GdiPaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointF>
#include <QPolygon>
#include <cstdlib>

SIZE GetTextExtentPoint(const QFontMetrics& dc, const QString& strText) {
    return SIZE{dc.horizontalAdvance(strText), dc.height()};
}

void ExtTextOutClipped(QPainter& dc, int x, int y, unsigned nAlign, const RECT& rcClip,
                       const QString& strText) {
    if (rcClip.IsRectEmpty()) {
        return;
    }
    // Right-aligned text is placed by its exact (fractional) advance, so that its last glyph
    // ends at x whatever the glyphs before it add up to.
    const QFontMetricsF metrics(dc.font(), dc.device());
    const qreal dLeft = (nAlign & TA_RIGHT) != 0 ? x - metrics.horizontalAdvance(strText) : x;
    dc.save();
    dc.setClipRect(ToQRect(rcClip), Qt::IntersectClip);
    dc.drawText(QPointF(dLeft, y + dc.fontMetrics().ascent()), strText);
    dc.restore();
}

void DrawLineTo(QPainter& dc, int x0, int y0, int x1, int y1) {
    // Bresenham's walk along the major axis, stopping before the end point.
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    const int nSteps = dx > dy ? dx : dy;
    QPolygon points;
    points.reserve(nSteps);
    int x = x0;
    int y = y0;
    int nError = (dx > dy ? dx : -dy) / 2;
    for (int i = 0; i < nSteps; ++i) {
        points << QPoint(x, y);
        const int nPrevious = nError;
        if (nPrevious > -dx) {
            nError -= dy;
            x += sx;
        }
        if (nPrevious < dy) {
            nError += dx;
            y += sy;
        }
    }
    const QPen oldPen = dc.pen();
    dc.setPen(QPen(oldPen.color(), 0));
    dc.drawPoints(points);
    dc.setPen(oldPen);
}

/*
 * Converts colours and rectangles between GDI and Qt, and funnels both fills into the overload
 * that skips empty sizes.
 */
#include "platform/ui/GdiConvert.h"

#include <QPainter>

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

QRect ToQRect(const RECT& rc) {
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

RECT FromQRect(const QRect& rc) {
    // QRect::right() is left + width - 1, so the excluded edge is summed instead: left 10 and
    // width 5 give 15, not 14.
    return RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

void FillSolid(QPainter& painter, const RECT& rc, COLORREF color) {
    FillSolid(painter, rc.left, rc.top, rc.Width(), rc.Height(), color);
}

void FillSolid(QPainter& painter, int x, int y, int cx, int cy, COLORREF color) {
    if (cx > 0 && cy > 0) {
        painter.fillRect(x, y, cx, cy, ToQColor(color));
    }
}

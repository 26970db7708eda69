#include "res/WaitCursors.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

// The hourglass: frame bars at top and bottom, the glass between them,
// and the sand in the upper bulb (bRunning false) or mostly in the lower.
QCursor HourglassCursor(bool bRunning) {
    QPixmap pixmap(WAIT_CURSOR_SIZE, WAIT_CURSOR_SIZE);
    pixmap.fill(Qt::transparent);
    QPainter dc(&pixmap);
    const QColor black(0, 0, 0);
    const QColor sand(200, 152, 48);
    dc.setPen(black);
    dc.setBrush(QColor(255, 255, 255));
    dc.drawPolygon(QPolygon({QPoint(10, 5), QPoint(22, 5), QPoint(17, 16), QPoint(22, 26),
                             QPoint(10, 26), QPoint(15, 16)}));
    dc.setPen(Qt::NoPen);
    dc.setBrush(sand);
    if (bRunning) {
        dc.drawPolygon(QPolygon({QPoint(14, 11), QPoint(18, 11), QPoint(16, 15)}));
        dc.drawRect(15, 16, 2, 4);
        dc.drawPolygon(QPolygon({QPoint(12, 25), QPoint(16, 19), QPoint(20, 25)}));
    } else {
        dc.drawPolygon(QPolygon({QPoint(12, 7), QPoint(20, 7), QPoint(16, 15)}));
    }
    dc.setPen(black);
    dc.setBrush(QColor(64, 64, 64));
    dc.drawRect(7, 2, 17, 3);
    dc.drawRect(7, 26, 17, 3);
    return QCursor(pixmap, WAIT_CURSOR_SIZE / 2, WAIT_CURSOR_SIZE / 2);
}

} // namespace

QCursor LoadHourglassFullCursor() {
    return HourglassCursor(false);
}

QCursor LoadHourglassRunCursor() {
    return HourglassCursor(true);
}

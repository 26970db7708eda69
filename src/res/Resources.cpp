#include "res/Resources.h"

#include "platform/ui/CDialogTemplate.h"
#include "platform/ui/CMenuTemplate.h"

#include <QPainter>
#include <QPixmap>

extern const CDialogTemplate kDialog102;
extern const CMenuTemplate kMenu128;
extern const CAcceleratorTable kAccelerators128;

void RegisterResources() {
    RegisterDialogTemplate(&kDialog102);
    RegisterMenuTemplate(&kMenu128);
    RegisterAcceleratorTable(&kAccelerators128);
}

QIcon LoadProgramIcon() {
    // A disk with a pie slice cut out: the program's own drawing, at the
    // two sizes the window uses.
    QIcon icon;
    for (int nSize : {16, 32}) {
        QPixmap pixmap(nSize, nSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disk(1, 1, nSize - 2, nSize - 2);
        painter.setPen(QPen(QColor(0, 0, 96), nSize / 16.0));
        painter.setBrush(QColor(0, 160, 160));
        painter.drawEllipse(disk);
        painter.setBrush(QColor(255, 200, 0));
        painter.drawPie(disk, 90 * 16, -100 * 16);
        icon.addPixmap(pixmap);
    }
    return icon;
}

#include "platform/ui/MessageBox.h"

#include "platform/Win32Types.h"
#include "platform/ui/CReturnFocus.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace {

// Room the window manager's title bar takes besides the caption: its
// buttons, its icon and the margins.
constexpr int kCaptionExtra = 160;
// What the box leaves free of the screen's width at the most.
constexpr int kScreenMargin = 40;

// Widens the box so that the window manager can show its whole caption (a
// folder's path), as far as the screen allows: a cut caption hides what the
// message is about.
void FitCaption(QMessageBox& box, const QString& strCaption) {
    auto* pLayout = qobject_cast<QGridLayout*>(box.layout());
    QScreen* pScreen = box.screen() != nullptr ? box.screen() : QApplication::primaryScreen();
    if (pLayout == nullptr || pScreen == nullptr) {
        return;
    }
    QFont font = QApplication::font();
    font.setBold(true);
    const int nWanted = QFontMetrics(font).horizontalAdvance(strCaption) + kCaptionExtra;
    const int nWidth = std::min(nWanted, pScreen->availableGeometry().width() - kScreenMargin);
    pLayout->addItem(new QSpacerItem(nWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                     pLayout->rowCount(), 0, 1, pLayout->columnCount());
}

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

int MessageBox(QWidget* pOwner, const std::string& strText, const std::string& strCaption,
               unsigned nType) {
    if (Hook()) {
        return Hook()(strText, strCaption, nType);
    }
    const CReturnFocus returnFocus(pOwner);
    QMessageBox box(pOwner);
    // Messages are plain text: a name in one is never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(strText));
    box.setWindowTitle(QString::fromStdString(strCaption));
    switch (nType & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (nType & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    FitCaption(box, QString::fromStdString(strCaption));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

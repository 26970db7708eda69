#include "platform/ui/CHelpWindow.h"

#include "platform/PathOpen.h"
#include "platform/ui/GuardedHandler.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window's first size in characters and lines of its font, as far as
// this share of the screen allows.
constexpr int kColumns = 100;
constexpr int kLines = 44;
constexpr int kScreenPercent = 90;

// Reads a whole regular file; false with the reason on failure. Anything
// but a regular file (a folder, a pipe, a device) is refused before it is
// read, so that a wrong path can neither block nor fill the memory.
bool ReadRegularFile(const std::string& strFile, QByteArray& content, std::string& strError) {
    const int fd = OpenPath(strFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        strError = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool bDone = false;
    if (::fstat(fd, &st) != 0) {
        strError = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        strError = std::strerror(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        strError = "Not a regular file";
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                content.append(buffer, n);
            } else if (n == 0) {
                bDone = true;
                break;
            } else if (errno != EINTR) {
                strError = std::strerror(errno);
                break;
            }
        }
    }
    ::close(fd);
    return bDone;
}

// The text of an HTML document: in the character set it declares, UTF-8
// when it declares none.
QString DecodeHtml(const QByteArray& content) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(content);
    if (!decoder.isValid()) {
        return QString::fromUtf8(content);
    }
    return decoder.decode(content);
}

} // namespace

CHelpWindow::CHelpWindow(QWidget* pOwner)
    : QTextBrowser(pOwner != nullptr ? pOwner->window() : nullptr) {
    setWindowFlags(Qt::Window);
    // Links are followed here, and only within the document.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { RunGuarded([&] { OnAnchorClicked(link); }); });
    const QFontMetrics metrics(font());
    QSize size(metrics.averageCharWidth() * kColumns + verticalScrollBar()->sizeHint().width(),
               metrics.lineSpacing() * kLines);
    if (const QScreen* pScreen = OwnerScreen()) {
        size = size.boundedTo(pScreen->availableGeometry().size() * kScreenPercent / 100);
    }
    resize(size);
}

QScreen* CHelpWindow::OwnerScreen() const {
    const QWidget* pOwner = parentWidget();
    return pOwner != nullptr ? pOwner->screen() : screen();
}

QMargins CHelpWindow::ExpectedFrameMargins() const {
    const auto framing = [](const QWidget* pWindow) {
        const QRect rcFrame = pWindow->frameGeometry();
        const QRect rc = pWindow->geometry();
        return QMargins(rc.left() - rcFrame.left(), rc.top() - rcFrame.top(),
                        rcFrame.right() - rc.right(), rcFrame.bottom() - rc.bottom());
    };
    // Known once the window manager has framed this window; before that,
    // the owner's frame, or at least a title bar.
    QMargins margins = framing(this);
    if (margins.isNull() && parentWidget() != nullptr) {
        margins = framing(parentWidget());
    }
    if (margins.isNull()) {
        margins.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    return margins;
}

void CHelpWindow::PlaceOverOwner() {
    const QScreen* pScreen = OwnerScreen();
    if (pScreen == nullptr) {
        return;
    }
    const QRect rcScreen = pScreen->availableGeometry();
    const QMargins margins = ExpectedFrameMargins();
    QSize sizeFrame = size().grownBy(margins);
    // Shrunk where the screen is smaller than the window with its frame.
    if (sizeFrame.width() > rcScreen.width() || sizeFrame.height() > rcScreen.height()) {
        resize(size().boundedTo(rcScreen.size().shrunkBy(margins)));
        sizeFrame = size().grownBy(margins);
    }
    const QWidget* pOwner = parentWidget();
    const QPoint ptCentre =
        pOwner != nullptr ? pOwner->frameGeometry().center() : rcScreen.center();
    QRect rcFrame(QPoint(), sizeFrame);
    rcFrame.moveCenter(ptCentre);
    rcFrame.moveLeft(
        std::clamp(rcFrame.left(), rcScreen.left(), rcScreen.right() + 1 - rcFrame.width()));
    rcFrame.moveTop(
        std::clamp(rcFrame.top(), rcScreen.top(), rcScreen.bottom() + 1 - rcFrame.height()));
    // A window's position is that of its frame.
    move(rcFrame.topLeft());
}

bool CHelpWindow::ReadHelpFile(const std::string& strFile, QString& strHtml,
                               std::string& strError) {
    QByteArray content;
    if (!ReadRegularFile(strFile, content, strError)) {
        return false;
    }
    strHtml = DecodeHtml(content);
    return true;
}

void CHelpWindow::SetDocument(const std::string& strFile, const QString& strHtml) {
    const QString strPath = QString::fromStdString(strFile);
    m_fileUrl = QUrl::fromLocalFile(strPath);
    setHtml(strHtml);
    const QString strTitle = documentTitle();
    setWindowTitle(strTitle.isEmpty() ? strPath.section('/', -1) : strTitle);
}

void CHelpWindow::InsertNote(const QString& strNote) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertBlock();
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    cursor.insertText(strNote, format);
}

void CHelpWindow::ShowContents() {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    if (isMinimized()) {
        showNormal();
    } else {
        if (!isVisible()) {
            PlaceOverOwner();
        }
        show();
    }
    raise();
    activateWindow();
}

QVariant CHelpWindow::loadResource(int /*nType*/, const QUrl& /*name*/) {
    // The help file is complete in itself: no other file is read for it.
    return QVariant();
}

void CHelpWindow::OnAnchorClicked(const QUrl& link) {
    // Links that leave the document (other files, the web, mail) are not
    // followed.
    const QUrl target = m_fileUrl.resolved(link);
    if (target.adjusted(QUrl::RemoveFragment) != m_fileUrl) {
        return;
    }
    const QString strAnchor = target.fragment(QUrl::FullyDecoded);
    if (strAnchor.isEmpty()) {
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    } else {
        scrollToAnchor(strAnchor);
    }
}

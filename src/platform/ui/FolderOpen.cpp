/*
 * Gets a folder shown in stages, each reached only when the one before did not settle it: a
 * blocking call on the session bus, a look at the default folder handler, then a detached
 * xdg-open. OpenFolder builds the URI once, so the bus and xdg-open receive the same one. The
 * handler check must stay ahead of the start, since it keeps the program from launching itself.
 */
#include "platform/ui/FolderOpen.h"

#include "platform/DetachedStart.h"
#include "platform/FileUri.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace {

// How long the file manager and xdg-mime may take to answer.
constexpr int kBusTimeoutMs = 5000;
constexpr int kXdgMimeTimeoutMs = 5000;

bool ShowOnTheBus(const QString& strUri) {
    // A connection of this call's own, so that a thread of a background
    // query never shares one with the user-interface thread.
    static QAtomicInteger<int> s_nConnections;
    // The counter gives concurrent calls distinct names, tormaven-open-0, then tormaven-open-1;
    // connecting under a name in use would return the existing connection.
    const QString strName =
        QStringLiteral("tormaven-open-%1").arg(s_nConnections.fetchAndAddRelaxed(1));
    bool bShown = false;
    {
        // The inner scope drops this reference before the disconnect below, as the connection
        // closes only when no object refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, strName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.FileManager1"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
            call << QStringList{strUri} << QString();
            const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
            // An error or a timeout arrives as an error message and counts as not shown.
            bShown = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(strName);
    return bShown;
}

bool IsOwnHandler(const std::string& strOwnDesktopEntry) {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("inode/directory")});
    // Also false when xdg-mime could not start; the handler then counts as another program, and
    // OpenFolder goes on to xdg-open.
    if (!query.waitForFinished(kXdgMimeTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    const QByteArray handler = query.readAllStandardOutput().trimmed();
    return handler == QByteArray::fromStdString(strOwnDesktopEntry);
}

} // namespace

FolderOpenResult OpenFolder(const std::string& strPath, const std::string& strOwnDesktopEntry) {
    const std::string strUri = FileUriOfPath(strPath);
    if (ShowOnTheBus(QString::fromLatin1(strUri))) {
        return FolderOpenResult::kShown;
    }
    if (IsOwnHandler(strOwnDesktopEntry)) {
        return FolderOpenResult::kOwnHandler;
    }
    // The program is started by its path: found on PATH here.
    const QString strXdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (strXdgOpen.isEmpty()) {
        return FolderOpenResult::kFailed;
    }
    DetachedStartOptions options;
    const DetachedStartResult started =
        StartDetached({QFile::encodeName(strXdgOpen).toStdString(), strUri}, options);
    // Success means only that xdg-open started, not that a folder appeared.
    return started.nError == 0 ? FolderOpenResult::kXdgOpen : FolderOpenResult::kFailed;
}

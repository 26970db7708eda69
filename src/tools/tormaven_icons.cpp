// tormaven-icons FOLDER SIZE...: writes the program's icon for the
// freedesktop icon theme, FOLDER/NxN/apps/tormaven.png for each size N.
// Run at build time.

#include "res/Resources.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: tormaven-icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString strFolder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int nSize = std::atoi(argv[i]);
        if (nSize <= 0) {
            std::fprintf(stderr, "tormaven-icons: bad size %s\n", argv[i]);
            return 2;
        }
        const QString strApps = QStringLiteral("%1/%2x%2/apps").arg(strFolder).arg(nSize);
        if (!QDir().mkpath(strApps) ||
            !RenderProgramIcon(nSize).save(strApps + QStringLiteral("/tormaven.png"), "PNG")) {
            std::fprintf(stderr, "tormaven-icons: cannot write %s\n", qPrintable(strApps));
            return 1;
        }
    }
    return 0;
}

/*
 * Splits the application text at its first "#" into title and first line, then runs a modal
 * message box.
 */
#include "platform/ui/ShellAbout.h"

#include "platform/ui/CReturnFocus.h"

#include <QIcon>
#include <QMessageBox>

void ShellAbout(QWidget* pOwner, const std::string& strApp, const std::string& strOther,
                const QIcon& icon) {
    // Only the first "#" splits: "A#B#C" gives the title "A" and the first line "B#C".
    const size_t nHash = strApp.find('#');
    const std::string strTitle =
        nHash == std::string::npos ? "About " + strApp : strApp.substr(0, nHash);
    const std::string strFirst = nHash == std::string::npos ? strApp : strApp.substr(nHash + 1);
    // Declared before the box, so it is destroyed after it.
    const CReturnFocus returnFocus(pOwner);
    QMessageBox box(pOwner);
    box.setWindowTitle(QString::fromStdString(strTitle));
    box.setText(QString::fromStdString(strFirst + "\n" + strOther));
    box.setIconPixmap(icon.pixmap(32, 32));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

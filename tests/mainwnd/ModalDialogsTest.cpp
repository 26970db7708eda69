// The dialogs and message boxes the main window opens are modal to it:
// while one is up, a click on Start or Alt+S in the window reaches nothing
// (a second Start opens no second dialog), and a window that closes ends
// the dialogs it opened, so that none is left behind to start a
// calculation for it.

#include "TormavenDlgFixture.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CFolderFileDlg.h"
#include "dialogs/CFolderTreeDlg.h"
#include "dialogs/CGradationDlg.h"
#include "dialogs/CLoginDlg.h"
#include "dialogs/CNetServersDlg.h"
#include "dialogs/CShownPartsDlg.h"
#include "support/CFakeNetwork.h"
#include "support/CModalAnswer.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Rejects every dialog but the main window and pFirst that is shown while
// it lives, and counts them, so that a dialog opened where none should be
// is seen and ends instead of waiting for an answer.
class CIntruderCloser {
public:
    CIntruderCloser(QWidget* pMain, QWidget* pFirst) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, pMain, pFirst] {
            for (QWidget* pWidget : QApplication::topLevelWidgets()) {
                auto* pDialog = qobject_cast<QDialog*>(pWidget);
                if (pDialog != nullptr && pDialog != pMain && pDialog != pFirst &&
                    pDialog->isVisible()) {
                    ++m_nClosed;
                    pDialog->reject();
                }
            }
        });
        m_timer.start();
    }
    int Closed() const { return m_nClosed; }

private:
    QTimer m_timer;
    int m_nClosed = 0;
};

class ModalDialogsTest : public TormavenDlgTest {
protected:
    // Tries the main window while pModal is up, as a user would: a click on
    // Start and Alt+S, each through the window system, which keeps input
    // from a window that a modal one blocks. Returns the number of dialogs
    // they opened.
    int TryMainWindow(QWidget* pModal) {
        const CIntruderCloser closer(m_pDlg.get(), pModal);
        QWindow* pWindow = m_pDlg->windowHandle();
        QWidget* pStart = m_pDlg->GetDlgItem(IDC_START);
        const QPoint ptStart = pStart->mapTo(m_pDlg.get(), pStart->rect().center());
        QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, ptStart);
        QTest::keyClick(pWindow, Qt::Key_S, Qt::AltModifier);
        // A dialog that opened is rejected by the closer, from its own loop.
        QTest::qWait(50);
        return closer.Closed();
    }
};

// Each dialog that the main window opens, with how it is opened.
struct ModalCase {
    const char* pszName;
    // Readies the window on the finished calculation before the command.
    std::function<void(CTormavenDlg&)> fnPrepare;
    int nCommand;
    std::function<bool(QWidget*)> fnIsTheDialog;
};

template <typename T> std::function<bool(QWidget*)> Is() {
    return [](QWidget* p) { return dynamic_cast<T*>(p) != nullptr; };
}

TEST_F(ModalDialogsTest, EveryDialogOfTheWindowBlocksIt) {
    CTempTree tree;
    MakeTree(tree);
    const ModalCase cases[] = {
        {"folder picker", [](CTormavenDlg& dlg) { dlg.m_bMyDirDlg = 0; }, ID_START,
         Is<CFolderFileDlg>()},
        {"folder tree", [](CTormavenDlg& dlg) { dlg.m_bMyDirDlg = 1; }, ID_START,
         Is<CFolderTreeDlg>()},
        {"title bar gradation", nullptr, ID_GRADATION_DLG, Is<CGradationDlg>()},
        {"parts to be shown", nullptr, ID_SHOWN_PARTS, Is<CShownPartsDlg>()},
        {"about", [](CTormavenDlg& dlg) { dlg.m_bShellAbout = 0; }, ID_APP_ABOUT, Is<CAboutDlg>()},
        {"system about box", [](CTormavenDlg& dlg) { dlg.m_bShellAbout = 1; }, ID_APP_ABOUT,
         Is<QMessageBox>()},
        {"network servers", nullptr, ID_NET_SERVERS, Is<CNetServersDlg>()},
        {"save as", nullptr, ID_FILE_SAVE_AS, Is<QFileDialog>()},
        {"recalculation question",
         [](CTormavenDlg&) {
             // The real message box, not the recorded one.
             SetMessageBoxHook(nullptr);
         },
         ID_UNIT_512, Is<QMessageBox>()},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTormavenDlg& dlg = Open(tree.Path(), false, 4096);
        if (c.fnPrepare) {
            c.fnPrepare(dlg);
        }
        int nIntruders = -1;
        bool bBlocked = false;
        const CModalAnswer answer([&](QWidget* pModal) {
            EXPECT_TRUE(c.fnIsTheDialog(pModal)) << "another modal window came";
            bBlocked = QApplication::activeModalWidget() == pModal;
            nIntruders = TryMainWindow(pModal);
            static_cast<QDialog*>(pModal)->reject();
        });
        dlg.SendMessage(WM_COMMAND, c.nCommand);
        ASSERT_TRUE(answer.Answered());
        EXPECT_TRUE(bBlocked) << "the dialog is not the modal window";
        EXPECT_EQ(nIntruders, 0) << "the main window took input past its dialog";
        EXPECT_TRUE(dlg.m_pCalc != nullptr && dlg.m_pCalc->HasEnded());
        // The next case starts afresh, with the recorded message boxes.
        TearDown();
        SetUp();
    }
}

TEST_F(ModalDialogsTest, LoginDialogBlocksTheWindow) {
    CFakeNetwork network({{"WORKGROUP", {{"files", "", {{"docs", ""}}, "pw", false}}}});
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
    SetThreadMessagePoster(m_pPoster.get());
    int nIntruders = -1;
    bool bBlocked = false;
    const CModalAnswer answer([&](QWidget* pModal) {
        EXPECT_NE(dynamic_cast<CLoginDlg*>(pModal), nullptr);
        bBlocked = QApplication::activeModalWidget() == pModal;
        nIntruders = TryMainWindow(pModal);
        static_cast<QDialog*>(pModal)->reject();
    });
    m_pDlg->m_strStartFolderArg = "//files/docs";
    m_pDlg->Create();
    QApplication::setActiveWindow(m_pDlg.get());
    ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); }));
    EXPECT_TRUE(bBlocked);
    EXPECT_EQ(nIntruders, 0);
    EXPECT_EQ(m_pDlg->m_pCalc, nullptr);
}

// The window closed while a dialog of its own is up (as a program's end
// closes it) ends the dialog with it: none is left open, and none can start
// a calculation for the closed window.
TEST_F(ModalDialogsTest, ClosingTheWindowEndsItsDialog) {
    CTempTree tree;
    MakeTree(tree);
    struct Case {
        const char* pszName;
        std::function<void(CTormavenDlg&)> fnPrepare;
        int nCommand;
    };
    const Case cases[] = {
        {"folder picker", [](CTormavenDlg& dlg) { dlg.m_bMyDirDlg = 0; }, ID_START},
        {"folder tree", [](CTormavenDlg& dlg) { dlg.m_bMyDirDlg = 1; }, ID_START},
        {"recalculation question", [](CTormavenDlg&) { SetMessageBoxHook(nullptr); }, ID_UNIT_512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTormavenDlg& dlg = Open(tree.Path(), false, 4096);
        c.fnPrepare(dlg);
        bool bLeftOpen = false;
        const CModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = static_cast<QDialog*>(pModal);
            dlg.close();
            EXPECT_FALSE(dlg.isVisible()) << "the window did not close";
            bLeftOpen = pDialog->isVisible();
            if (bLeftOpen) {
                // As the user would, in a folder dialog left behind.
                if (auto* pPicker = dynamic_cast<CFolderFileDlg*>(pDialog)) {
                    ASSERT_TRUE(WaitUntil([pPicker] { return !pPicker->IsReading(); }));
                    static_cast<QDialog*>(pPicker)->accept();
                }
                if (pDialog->isVisible()) {
                    pDialog->reject();
                }
            }
        });
        dlg.SendMessage(WM_COMMAND, c.nCommand);
        ASSERT_TRUE(answer.Answered());
        EXPECT_FALSE(bLeftOpen) << "the dialog stayed open after its window closed";
        EXPECT_EQ(dlg.m_pCalc, nullptr) << "a calculation was started for the closed window";
        TearDown();
        SetUp();
    }
}

} // namespace

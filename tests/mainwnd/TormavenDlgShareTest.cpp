// The main window starting a share: the share is probed off the window's
// thread before its calculation; a share that wants a login asks for one
// and is probed again; one that cannot be reached is reported as a folder
// that cannot be read; Network Computers starts without a probe; a probe
// that takes long keeps the window answering and Stop gives it up.
//
// What the calculation of a share reads is the network layer's; here the
// window only records when the calculation is started.

#include "TormavenDlgFixture.h"

#include "dialogs/CLoginDlg.h"
#include "platform/ShareReader.h"
#include "support/CFakeNetwork.h"
#include "support/CModalAnswer.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char* kShare = "//files/docs";

// The window, recording the folders whose calculations it starts; Network
// Computers and a server are calculated for real.
class CRecordingDlg : public CTormavenDlg {
public:
    std::vector<std::string> m_started;

protected:
    void StartCalculationNow() override {
        m_started.push_back(m_strDirName);
        if (m_strDirName == NETWORK_PATH || IsServerPath(m_strDirName)) {
            CTormavenDlg::StartCalculationNow();
        }
    }
};

class TormavenDlgShareTest : public TormavenDlgTest {
protected:
    // A network whose one server holds the share of the tests.
    static std::vector<CFakeNetwork::CWorkgroup> Network(const std::string& strPassword,
                                                         bool bUnreachable) {
        return {{"WORKGROUP", {{"files", "", {{"docs", ""}}, strPassword, bUnreachable}}}};
    }

    // The window made with strFolder to start from, as if named on the
    // command line; nothing is waited for.
    void Start(const std::string& strFolder) {
        auto pDlg = std::make_unique<CRecordingDlg>();
        m_pRecording = pDlg.get();
        m_pDlg = std::move(pDlg);
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = strFolder;
        m_pDlg->Create();
        QApplication::setActiveWindow(m_pDlg.get());
    }

    CRecordingDlg* m_pRecording = nullptr;
};

// Answers the login dialog with a password, or cancels it.
std::function<void(QWidget*)> AnswerLogin(const std::string& strPassword, bool bOk) {
    return [=](QWidget* pModal) {
        auto* pLogin = dynamic_cast<CLoginDlg*>(pModal);
        ASSERT_NE(pLogin, nullptr);
        EXPECT_EQ(pLogin->GetServer(), "files");
        qobject_cast<QLineEdit*>(pLogin->GetDlgItem(IDC_LOGIN_USER))->setText("ann");
        qobject_cast<QLineEdit*>(pLogin->GetDlgItem(IDC_LOGIN_PASSWORD))
            ->setText(QString::fromStdString(strPassword));
        QTest::mouseClick(pLogin->GetDlgItem(bOk ? IDOK : IDCANCEL), Qt::LeftButton);
    };
}

TEST_F(TormavenDlgShareTest, ProbeOutcomesDecideWhetherTheCalculationStarts) {
    struct Case {
        const char* pszName;
        const char* pszPassword; // the server's; empty: guests are welcome
        bool bUnreachable;
        // The logins typed, in order; each answered with OK but the last
        // when bLastCancelled.
        std::vector<std::string> typed;
        bool bLastCancelled;
        size_t nProbes;
        bool bCalculated;
        bool bFailureBox;
    };
    const Case cases[] = {
        {"opened as guest", "", false, {}, false, 1, true, false},
        {"login, then opened", "pw", false, {"pw"}, false, 2, true, false},
        {"wrong login, then the right one", "pw", false, {"guess", "pw"}, false, 3, true, false},
        {"login cancelled", "pw", false, {"pw"}, true, 1, false, false},
        {"unreachable", "", true, {}, false, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_boxes.clear();
        CFakeNetwork network(Network(c.pszPassword, c.bUnreachable));
        // Each answer is made ready by the one before, as the next login
        // may be asked before the test runs again.
        std::vector<std::unique_ptr<CModalAnswer>> answers;
        std::function<void(size_t)> fnArm = [&](size_t i) {
            if (i == c.typed.size()) {
                return;
            }
            const bool bOk = !(c.bLastCancelled && i + 1 == c.typed.size());
            answers.push_back(std::make_unique<CModalAnswer>(
                [&, i, bOk](QWidget* pModal) {
                    AnswerLogin(c.typed[i], bOk)(pModal);
                    fnArm(i + 1);
                },
                [](QWidget* p) { return dynamic_cast<CLoginDlg*>(p) != nullptr; }));
        };
        fnArm(0);
        m_config.PutFile("DirName=/before\n");
        Start(kShare);
        ASSERT_TRUE(WaitUntil([&] {
            return answers.size() == c.typed.size() &&
                   (answers.empty() || answers.back()->Answered());
        }));
        ASSERT_TRUE(WaitUntil([&] { return network.Probes().size() == c.nProbes; }));
        if (c.bCalculated) {
            ASSERT_TRUE(WaitUntil([&] { return !m_pRecording->m_started.empty(); }));
        } else if (c.bFailureBox) {
            ASSERT_TRUE(WaitUntil([&] { return !m_boxes.empty(); }));
        }
        ASSERT_TRUE(WaitUntil([&] { return StartText() == GetResourceString(IDS_START); }));
        QApplication::processEvents();
        EXPECT_EQ(m_pRecording->m_started,
                  c.bCalculated ? std::vector<std::string>{kShare} : std::vector<std::string>{});
        EXPECT_EQ(m_pDlg->GetWindowText(), std::string(kShare) + " - Tormaven");
        EXPECT_EQ(network.Probes(), std::vector<std::string>(c.nProbes, kShare));
        // A cancelled login is given to nobody.
        EXPECT_EQ(network.Logins().size(), c.typed.size() - (c.bLastCancelled ? 1 : 0));
        EXPECT_EQ(m_boxes, c.bFailureBox
                               ? std::vector<std::string>{GetResourceString(IDS_FAILED_TO_ACCESS)}
                               : std::vector<std::string>{});
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        m_pDlg.reset();
        // Only a share that is calculated is stored as the starting folder.
        EXPECT_EQ(m_config.FileBytes().value_or("").rfind(
                      std::string("DirName=") + (c.bCalculated ? kShare : "/before") + "\n", 0),
                  0u);
    }
}

// A server alone is probed, then calculated as its node of Network
// Computers: its disk shares are the rows.
TEST_F(TormavenDlgShareTest, ServerAloneListsItsShares) {
    CFakeNetwork network(Network("", false));
    Start("//files");
    WaitUntilFinished(false);
    EXPECT_EQ(network.Probes(), std::vector<std::string>{"//files"});
    EXPECT_EQ(m_pDlg->m_pCalc->m_pRoot->GetKind(), DIK_SERVER);
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(Current()->GetChild(0)->GetPath(), kShare);
}

TEST_F(TormavenDlgShareTest, NetworkComputersStartsWithoutAProbe) {
    CFakeNetwork network(Network("", false));
    Start(NETWORK_PATH);
    WaitUntilFinished(false);
    EXPECT_TRUE(network.Probes().empty());
    EXPECT_EQ(m_pRecording->m_started, std::vector<std::string>{NETWORK_PATH});
    EXPECT_EQ(m_pDlg->m_pCalc->m_pRoot->GetName(), GetResourceString(IDS_NETWORK_COMPUTERS));
    EXPECT_EQ(List()->GetCount(), 1);
}

TEST_F(TormavenDlgShareTest, ProbeThatTakesLongKeepsTheWindowAnsweringAndStopGivesItUp) {
    CFakeNetwork network(Network("", false));
    network.Hold(kShare);
    Start(kShare);
    ASSERT_TRUE(WaitUntil([&] { return network.HeldCount() == 1; }));
    bool bAnswered = false;
    QTimer::singleShot(0, m_pDlg.get(), [&] { bAnswered = true; });
    EXPECT_TRUE(WaitUntil([&] { return bAnswered; }, 200ms));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(StartText(), GetResourceString(IDS_STOP));
    EXPECT_TRUE(m_pRecording->m_started.empty());
    // The menu says so too: Stop gives the probe up, Start waits.
    for (QAction* pAction : m_pDlg->GetMenuBar()->actions()) {
        emit pAction->menu()->aboutToShow();
    }
    EXPECT_TRUE(m_pDlg->GetMenuAction(ID_STOP)->isEnabled());
    EXPECT_FALSE(m_pDlg->GetMenuAction(ID_START)->isEnabled());

    QTest::mouseClick(qobject_cast<QPushButton*>(m_pDlg->GetDlgItem(IDC_START)), Qt::LeftButton);
    EXPECT_EQ(StartText(), GetResourceString(IDS_START));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The answer that comes after all is dropped.
    network.Release();
    ASSERT_TRUE(WaitUntil([&] { return network.HeldCount() == 0; }));
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_TRUE(m_pRecording->m_started.empty());
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace

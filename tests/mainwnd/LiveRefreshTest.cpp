// The main window while a calculation runs long inside one sub-folder: the
// list and the status panel follow the figures as they grow; afterwards the
// Start button's tip tells how long it took. And the Current field with a
// path longer than it.

#include "TormavenDlgFixture.h"
#include "engine/CFolderGate.h"
#include "engine/TreeTestUtil.h"
#include "listchart/CSizeFormat.h"
#include "mainwnd/ElapsedText.h"
#include "res/ResourceLanguage.h"
#include "support/DriveListSkip.h"

#include <QHelpEvent>
#include <QImage>
#include <QRegularExpression>
#include <QToolTip>
#include <algorithm>

namespace {

// Records, at each paint of the list, the figure its row strName shows.
class CPaintedFigures : public QObject {
public:
    CPaintedFigures(CTormavenDlg& dlg, std::string strName)
        : m_dlg(dlg), m_strName(std::move(strName)) {}

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && m_dlg.m_pCalc != nullptr) {
            CDirInfo* pRoot = m_dlg.m_pCalc->m_pRoot;
            if (CDirInfo* pRow = ChildNamed(*pRoot, m_strName)) {
                m_figures.push_back(pRow->GetTotalSize(false));
            }
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
    uint64_t Last() const { return m_figures.empty() ? 0 : m_figures.back(); }

private:
    CTormavenDlg& m_dlg;
    std::string m_strName;
    std::vector<uint64_t> m_figures;
};

class LiveRefreshTest : public TormavenDlgTest {
protected:
    void TearDown() override {
        TormavenDlgTest::TearDown();
        SetResourceLanguage(ResourceLanguage::English);
        RegisterResources();
    }

    // Opens the window on strFolder, listing on the calculation's thread
    // alone (where the gate holds it), without waiting for the end.
    void OpenRunning(const std::string& strFolder) {
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pDlg->m_nThreads = 1;
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = strFolder;
        m_pDlg->Create();
    }
    std::string SizeText(uint64_t nSize) const {
        return CSizeFormat(nSize, m_pDlg->m_pFolderList->GetSizeUnit(), true, true).GetText();
    }
    // The tip that a rest of the mouse over the middle of control nId
    // shows, as the dialog's event routing delivers it.
    QString TipOver(int nId) const {
        QWidget* pControl = m_pDlg->GetDlgItem(nId);
        QWidget* pClient = m_pDlg->GetClientWidget();
        const QPoint ptClient = pControl->mapTo(pClient, pControl->rect().center());
        QToolTip::hideText();
        // A static control takes no mouse events: its parent gets the request.
        QWidget* pReceiver = pControl->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                                     qobject_cast<QLabel*>(pControl) != nullptr
                                 ? pClient
                                 : pControl;
        const QPoint ptLocal = pReceiver == pClient ? ptClient : pControl->rect().center();
        QHelpEvent help(QEvent::ToolTip, ptLocal, pReceiver->mapToGlobal(ptLocal));
        QApplication::sendEvent(pReceiver, &help);
        const QString strTip = QToolTip::text();
        QToolTip::hideText();
        return strTip;
    }
};

// The walk is held inside huge/deep twice; each time the list has painted
// huge's row with what was listed below it so far, and the status panel shows
// the start folder's total with it, before the calculation ends. The final
// figures and order are those of a calculation without a window.
TEST_F(LiveRefreshTest, TheListAndPanelFollowAFolderStillBeingWalked) {
    CTempTree tree;
    tree.MakeFile("huge/deep/listed", 100);
    tree.MakeFile("huge/deep/gate1/more", 400);
    tree.MakeFile("huge/deep/gate1/gate2/last", 2000);
    tree.MakeFile("small/s", 7);
    CFolderGate gate({"gate1", "gate2"});
    OpenRunning(tree.Path());
    CPaintedFigures painted(*m_pDlg, "huge");
    List()->viewport()->installEventFilter(&painted);
    ASSERT_TRUE(WaitUntil([&] { return gate.IsReached("gate1"); }));
    CDirInfo* pRoot = m_pDlg->m_pCalc->m_pRoot;
    CDirInfo* pSmall = ChildNamed(*pRoot, "small");
    ASSERT_NE(pSmall, nullptr);
    for (const auto& [strGate, nListed] :
         {std::pair<std::string, uint64_t>{"gate1", 100}, {"gate2", 500}}) {
        SCOPED_TRACE(strGate);
        ASSERT_TRUE(WaitUntil([&] { return gate.IsReached(strGate); }));
        EXPECT_FALSE(m_pDlg->m_pCalc->HasEnded());
        EXPECT_TRUE(WaitUntil([&] { return painted.Last() == nListed; }))
            << "huge's row was last painted with " << painted.Last();
        const std::string strTotal = SizeText(nListed + pSmall->GetTotalSize(false));
        EXPECT_TRUE(WaitUntil([&] { return Value(IDC_FILE_SIZE) == strTotal; }))
            << Value(IDC_FILE_SIZE) << " for " << strTotal;
        gate.Release(strGate);
    }
    WaitUntilFinished();
    EXPECT_EQ(ChildNamed(*pRoot, "huge")->GetTotalSize(false), 2500u);
    EXPECT_EQ(Value(IDC_FILE_SIZE), SizeText(2507));
    auto pAlone = TotalledTree(tree.Path(), m_pDlg->m_bInclMyself != 0, m_pDlg->m_bExclDirEnt != 0,
                               pRoot->GetAllocUnit());
    pAlone->Sort(static_cast<SortOrder>(m_pDlg->m_nSortOrder));
    EXPECT_EQ(TreeDifference(*pRoot, *pAlone, "root"), "");
    EXPECT_EQ(ChildNames(*pRoot), ChildNames(*pAlone));
    List()->viewport()->removeEventFilter(&painted);
}

// The time of the last calculation, in both resource sets.
TEST_F(LiveRefreshTest, ElapsedTimeReadsAsSecondsMinutesOrHours) {
    const struct {
        double dSeconds;
        const char* pszEnglish;
        const char* pszJapanese;
    } cases[] = {
        {-1.0, "0.00 s", "0.00 秒"},
        {0.0, "0.00 s", "0.00 秒"},
        {0.044, "0.04 s", "0.04 秒"},
        {0.996, "1.0 s", "1.0 秒"},
        {12.34, "12.3 s", "12.3 秒"},
        {59.94, "59.9 s", "59.9 秒"},
        {59.96, "1 min 00 s", "1 分 00 秒"},
        {125.4, "2 min 05 s", "2 分 05 秒"},
        {3599.6, "1 h 00 min 00 s", "1 時間 00 分 00 秒"},
        {90061.0, "25 h 01 min 01 s", "25 時間 01 分 01 秒"},
    };
    for (const auto& c : cases) {
        SetResourceLanguage(ResourceLanguage::English);
        EXPECT_EQ(ElapsedText(c.dSeconds), c.pszEnglish) << c.dSeconds;
        SetResourceLanguage(ResourceLanguage::Japanese);
        EXPECT_EQ(ElapsedText(c.dSeconds), c.pszJapanese) << c.dSeconds;
    }
}

// Before any calculation the Start button's tip is its one line; after one,
// the second line tells how long it took, in the window's language.
TEST_F(LiveRefreshTest, StartTipTellsTheTimeOfTheLastCalculation) {
    const struct {
        ResourceLanguage nLanguage;
        const char* pszPattern;
    } cases[] = {
        {ResourceLanguage::English, "\nLast calculation: \\d+\\.\\d\\d? s$"},
        {ResourceLanguage::Japanese, "\n前回の計算: \\d+\\.\\d\\d? 秒$"},
    };
    CTempTree tree;
    MakeTree(tree);
    for (const auto& c : cases) {
        SetResourceLanguage(c.nLanguage);
        RegisterResources();
        const QString strFirst = QString::fromUtf8(GetResourceString(IDS_TIP_START));
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pDlg->Create();
        EXPECT_EQ(TipOver(IDC_START), strFirst);
        m_pDlg.reset();
        Open(tree.Path());
        const QString strTip = TipOver(IDC_START);
        EXPECT_TRUE(strTip.startsWith(strFirst + "\n")) << strTip.toStdString();
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pszPattern)).match(strTip).hasMatch())
            << strTip.toStdString();
        m_pDlg.reset();
    }
}

// A path longer than the Current field keeps its first name and its last
// ones, its ink inside the field, and is whole in the field's tip; the field
// is fitted again when the window is resized.
TEST_F(LiveRefreshTest, LongCurrentPathIsShortenedInTheMiddle) {
    CTempTree tree;
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(tree.Path());
    std::string strRel = "long";
    while (tree.Sub(strRel).size() < 300) {
        strRel += "/folder" + std::to_string(strRel.size());
    }
    strRel += "/the-last-one";
    tree.MakeFile(strRel + "/f", 10);
    const std::string strPath = tree.Sub(strRel);
    ASSERT_GE(strPath.size(), 300u);
    Open(strPath);
    auto* pField = qobject_cast<QLabel*>(m_pDlg->GetDlgItem(IDC_CURRENT));
    const QString strShown = pField->text();
    const std::string strFirst = strPath.substr(0, strPath.find('/', 1) + 1);
    EXPECT_TRUE(strShown.startsWith(QString::fromStdString(strFirst) + QChar(0x2026)))
        << strShown.toStdString();
    EXPECT_TRUE(strShown.endsWith("/the-last-one")) << strShown.toStdString();
    EXPECT_EQ(TipOver(IDC_CURRENT).toStdString(), strPath);
    // The drawn ink ends inside the field's frame.
    const QRect rcRoom = pField->contentsRect();
    const QImage image = pField->grab().toImage();
    const QColor text = pField->palette().color(pField->foregroundRole());
    int xLastInk = -1;
    for (int x = rcRoom.left(); x <= rcRoom.right(); ++x) {
        for (int y = rcRoom.top(); y <= rcRoom.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < (qGray(text.rgb()) + 255) / 2) {
                xLastInk = std::max(xLastInk, x);
            }
        }
    }
    EXPECT_GE(xLastInk, rcRoom.left());
    EXPECT_LT(xLastInk, rcRoom.right() - 1) << "the ink reaches the field's edge";
    // Wider, the field shows more of the path; narrower, less.
    m_pDlg->resize(m_pDlg->width() + 200, m_pDlg->height());
    EXPECT_TRUE(WaitUntil([&] { return pField->text().size() > strShown.size(); }));
    m_pDlg->resize(m_pDlg->width() - 200, m_pDlg->height());
    EXPECT_TRUE(WaitUntil([&] { return pField->text() == strShown; }));
    // A path that fits is whole, with the field's own tip.
    m_pDlg.reset();
    Open(tree.Sub("long"));
    pField = qobject_cast<QLabel*>(m_pDlg->GetDlgItem(IDC_CURRENT));
    EXPECT_EQ(pField->text().toStdString(), tree.Sub("long"));
    EXPECT_EQ(TipOver(IDC_CURRENT), QString::fromUtf8(GetResourceString(IDS_TIP_CURRENT)));
}

} // namespace

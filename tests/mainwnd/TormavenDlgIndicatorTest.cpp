// The star indicator in the main window: it takes control 1016's place,
// its stars run while a calculation runs and stop at the calculation's
// end, stop and discard, and it goes with the window. The calculation's
// messages are held back (recorded) so that the test decides when the
// window learns of the end.

#include "TormavenDlgFixture.h"
#include "dialogs/CIndicatorWnd.h"
#include "dialogs/CStar.h"
#include "engine/CRecordingPoster.h"
#include "engine/TotalUpMessages.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

class TormavenDlgIndicatorTest : public TormavenDlgTest {
protected:
    // Starts the window's calculation of a tree; the calculation runs to its
    // end, and its messages wait in m_poster.
    CTormavenDlg& StartHeld() {
        MakeTree(m_tree);
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pDlg->m_strStartFolderArg = m_tree.Path();
        m_pDlg->Create();
        QApplication::processEvents();
        EXPECT_NE(m_pDlg->m_pCalc, nullptr);
        return *m_pDlg;
    }

    // Hands the window the finishing message the calculation posted.
    void DeliverFinish() {
        ASSERT_TRUE(m_poster.WaitFor(WM_TOTALUP_FINISHED));
        for (const CRecordingPoster::CMessage& message : m_poster.Messages()) {
            if (message.nMsg == WM_TOTALUP_FINISHED) {
                m_pDlg->SendMessage(message.nMsg, message.wParam, message.lParam);
            }
        }
    }

    CTempTree m_tree;
    CRecordingPoster m_poster;
};

TEST_F(TormavenDlgIndicatorTest, TakesThePlaceOfThePlaceholderAndMovesWithTheRightEdge) {
    CTormavenDlg& dlg = StartHeld();
    CIndicatorWnd* pIndicator = dlg.m_pIndicator;
    ASSERT_NE(pIndicator, nullptr);
    EXPECT_EQ(dlg.GetDlgItem(IDC_INDICATOR), pIndicator);
    EXPECT_EQ(pIndicator->parentWidget(), dlg.GetClientWidget());
    // Control 1016 is 130 x 36 dialog units at (214, 8): smaller than the
    // banner, so the indicator fills it.
    const QRect rcPlaceholder(dlg.DialogUnitsToPixelsX(214), dlg.DialogUnitsToPixelsY(8),
                              dlg.DialogUnitsToPixelsX(130), dlg.DialogUnitsToPixelsY(36));
    EXPECT_EQ(pIndicator->geometry(), rcPlaceholder);
    EXPECT_TRUE(pIndicator->isVisible());
    EXPECT_FALSE(pIndicator->isEnabled());
    dlg.resize(dlg.width() + 40, dlg.height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(pIndicator->geometry(), rcPlaceholder.translated(40, 0));
    DeliverFinish();
}

TEST_F(TormavenDlgIndicatorTest, StarsRunUntilTheFinishingMessage) {
    CTormavenDlg& dlg = StartHeld();
    ASSERT_NE(dlg.m_pIndicator, nullptr);
    EXPECT_TRUE(dlg.m_pIndicator->IsRunning());
    EXPECT_EQ(StartText(), "&Stop");
    ASSERT_TRUE(m_poster.WaitFor(WM_TOTALUP_FINISHED));
    // The worker has ended, but the window does not know yet.
    EXPECT_TRUE(dlg.m_pIndicator->IsRunning());
    dlg.m_pIndicator->OnTimer(IDT_STARS);
    EXPECT_EQ(dlg.m_pIndicator->GetStarCount(), 1);
    DeliverFinish();
    EXPECT_FALSE(dlg.m_pIndicator->IsRunning());
    EXPECT_EQ(dlg.m_pIndicator->GetStarCount(), 0);
    EXPECT_EQ(StartText(), "&Start...");
    EXPECT_EQ(List()->GetCount(), 5);
}

// What ends a running calculation's stars, before the finishing message
// arrives; the message afterwards starts nothing again.
struct CalculationEnd {
    const char* pszName;
    void (*pfnEnd)(CTormavenDlg& dlg);
    bool bCalculationStays;
};

void PrintTo(const CalculationEnd& end, std::ostream* pOut) {
    *pOut << end.pszName;
}

class TormavenDlgIndicatorEnd : public TormavenDlgIndicatorTest,
                                public ::testing::WithParamInterface<CalculationEnd> {};

TEST_P(TormavenDlgIndicatorEnd, StopsTheStars) {
    const CalculationEnd& end = GetParam();
    CTormavenDlg& dlg = StartHeld();
    ASSERT_NE(dlg.m_pIndicator, nullptr);
    ASSERT_TRUE(dlg.m_pIndicator->IsRunning());
    end.pfnEnd(dlg);
    EXPECT_FALSE(dlg.m_pIndicator->IsRunning());
    EXPECT_EQ(dlg.m_pCalc != nullptr, end.bCalculationStays);
    DeliverFinish();
    EXPECT_FALSE(dlg.m_pIndicator->IsRunning());
    EXPECT_EQ(StartText(), "&Start...");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TormavenDlgIndicatorEnd,
    ::testing::Values(
        CalculationEnd{"Stop", [](CTormavenDlg& dlg) { dlg.StopCalculation(); }, true},
        CalculationEnd{"Discard", [](CTormavenDlg& dlg) { dlg.DiscardCalculation(); }, false},
        CalculationEnd{"Failure",
                       [](CTormavenDlg& dlg) {
                           ASSERT_TRUE(WaitUntil([&] { return dlg.m_pCalc->HasEnded(); }));
                           dlg.SendMessage(WM_TOTALUP_FINISHED, TOTALUP_FAILED, 0);
                       },
                       false}),
    [](const ::testing::TestParamInfo<CalculationEnd>& info) {
        return std::string(info.param.pszName);
    });

// A late finishing message of an earlier calculation leaves the stars of
// the one that runs now.
TEST_F(TormavenDlgIndicatorTest, LateFinishingMessageLeavesTheRunningStars) {
    CTormavenDlg& dlg = StartHeld();
    DeliverFinish();
    ASSERT_NE(dlg.m_pIndicator, nullptr);
    dlg.m_pCalc =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), m_tree.Path(), true, true, 0);
    dlg.m_pIndicator->StartStars();
    // The late message, then the running calculation's own still to come.
    dlg.m_nFinishesOwed = 2;
    dlg.SendMessage(WM_TOTALUP_FINISHED, TOTALUP_DONE, 0);
    EXPECT_TRUE(dlg.m_pIndicator->IsRunning());
}

TEST_F(TormavenDlgIndicatorTest, GoesWithTheWindow) {
    CTormavenDlg& dlg = StartHeld();
    ASSERT_NE(dlg.m_pIndicator, nullptr);
    ASSERT_TRUE(CStar::AreIconsLoaded());
    dlg.close();
    EXPECT_EQ(dlg.m_pIndicator, nullptr);
    EXPECT_EQ(dlg.GetDlgItem(IDC_INDICATOR), nullptr);
    EXPECT_FALSE(CStar::AreIconsLoaded());
}

} // namespace

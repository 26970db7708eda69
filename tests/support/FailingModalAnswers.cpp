// Modal answers that fail on purpose, run by CModalAnswerTest in a process
// of their own: each must fail and end instead of waiting in the window's
// loop, and the run must go on to the next test.

#include "support/CModalAnswer.h"
#include "support/QtWait.h"

#include <QDialog>
#include <QMessageBox>
#include <chrono>
#include <gtest/gtest.h>

TEST(FailingModalAnswer, AnAnswerThatStopsAtAFailedWait) {
    QDialog dlg;
    dlg.setWindowTitle("Waited on");
    const CModalAnswer answer([](QWidget*) {
        ASSERT_TRUE(WaitUntil([] { return false; }, std::chrono::milliseconds(50)))
            << "deliberate failure";
        FAIL() << "the answer went on after its failure";
    });
    dlg.exec();
    EXPECT_TRUE(answer.Answered());
}

TEST(FailingModalAnswer, AFailedAnswerToAQuestionOverADialog) {
    QDialog dlg;
    dlg.setWindowTitle("Under the question");
    const CModalAnswer outer([&dlg](QWidget*) {
        const CModalAnswer inner(
            [](QWidget* pModal) { ASSERT_EQ(pModal, nullptr) << "deliberate failure"; });
        QMessageBox::question(&dlg, "Question", "Go on?");
    });
    dlg.exec();
    EXPECT_TRUE(outer.Answered());
}

TEST(FailingModalAnswer, TheRunGoesOnAfterThem) {
    QDialog dlg;
    const CModalAnswer answer([](QWidget* pModal) { static_cast<QDialog*>(pModal)->accept(); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(answer.Answered());
}

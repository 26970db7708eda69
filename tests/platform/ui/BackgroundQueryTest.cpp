// Work off the user-interface thread: answers come later on the receiver's
// thread, failures stand in for a thread or memory that was not there, and
// overtaken answers are dropped.

#include "platform/ui/CBackgroundQuery.h"

#include "support/CNoThreads.h"
#include "support/QtWait.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace {

TEST(BackgroundQuery, TheWorkRunsOffTheReceiversThreadAndItsAnswerOnIt) {
    QObject receiver;
    CBackgroundQuery query(&receiver);
    // Atomic because the worker thread writes it while the test's thread may read it.
    std::atomic<QThread*> pWorkThread{nullptr};
    std::optional<int> answer;
    QThread* pAnswerThread = nullptr;
    query.Run(
        [&pWorkThread] {
            pWorkThread = QThread::currentThread();
            return 42;
        },
        -1,
        [&](int n) {
            answer = n;
            pAnswerThread = QThread::currentThread();
        });
    EXPECT_FALSE(answer) << "never from within Run";
    // Waiting lets the receiver's events be handled, which is what delivers the answer.
    ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, 42);
    EXPECT_NE(pWorkThread.load(), receiver.thread());
    EXPECT_EQ(pAnswerThread, receiver.thread());
}

TEST(BackgroundQuery, FailureStandsInForAMissingThreadOrMemoryAndAlwaysComesLater) {
    QObject receiver;
    CBackgroundQuery query(&receiver);
    std::string strAnswer;
    {
        // Lasts to the end of the inner block, so the wait for the answer also happens while no
        // thread can be had.
        CNoThreads noThreads;
        bool bRan = false;
        query.Run(
            [&bRan] {
                bRan = true;
                return std::string("done");
            },
            std::string("no thread"), [&](const std::string& str) { strAnswer = str; });
        EXPECT_TRUE(strAnswer.empty()) << "never from within Run";
        ASSERT_TRUE(WaitUntil([&] { return !strAnswer.empty(); }));
        EXPECT_EQ(strAnswer, "no thread");
        EXPECT_FALSE(bRan) << "the work never runs on the receiver's thread";
    }
    // Without this the next wait would end at once on the answer of the first part.
    strAnswer.clear();
    query.Run([]() -> std::string { throw std::bad_alloc(); }, std::string("no memory"),
              [&](const std::string& str) { strAnswer = str; });
    ASSERT_TRUE(WaitUntil([&] { return !strAnswer.empty(); }));
    EXPECT_EQ(strAnswer, "no memory");
}

TEST(BackgroundQuery, CancelAndTheOwnersEndDropTheAnswersStillToCome) {
    QObject receiver;
    std::atomic<bool> bRelease{false};
    std::atomic<int> nFinished{0};
    // Blocks until bRelease is set, which keeps the query unfinished while it is cancelled or its
    // owner destroyed.
    auto fnSlowWork = [&] {
        while (!bRelease) {
            QThread::msleep(1);
        }
        ++nFinished;
        return 1;
    };
    int nAnswers = 0;
    auto pQuery = std::make_unique<CBackgroundQuery>(&receiver);
    pQuery->Run(fnSlowWork, 0, [&](int) { ++nAnswers; });
    pQuery->Cancel();
    // Adds 10 * 2 = 20, while either slow answer would add 1, so a total of 21 or 22 would show
    // that a dropped answer came through.
    pQuery->Run([] { return 2; }, 0, [&](int n) { nAnswers += 10 * n; });
    ASSERT_TRUE(WaitUntil([&] { return nAnswers != 0; }));
    pQuery->Run(fnSlowWork, 0, [&](int) { ++nAnswers; });
    // The second slow run is still spinning here, so the owner ends before its work does.
    pQuery.reset();
    bRelease = true;
    // Both slow runs must be over before the test returns, as they use its local variables by
    // reference.
    ASSERT_TRUE(WaitUntil([&] { return nFinished == 2; }));
    // Gives an answer that was wrongly posted the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(nAnswers, 20) << "only the answer that was neither cancelled nor orphaned";
}

} // namespace

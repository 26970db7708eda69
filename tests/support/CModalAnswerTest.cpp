// The test harness itself: a modal answer that fails an assertion ends its
// test with a failure instead of leaving the window's loop waiting.

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    // Stays -1 when the pipe cannot be opened; WIFEXITED does not take that for an exit, so the
    // test stops at its ASSERT_TRUE.
    int nStatus = -1;
    std::string strOutput;
    std::chrono::steady_clock::duration elapsed{};
};

// Runs the program of deliberately failing answers, killed after 60 s.
RunResult RunFailingAnswers() {
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    // timeout sends its first signal after 60 s and a kill 5 s later; 2>&1 puts both outputs into
    // the one pipe that is read here.
    FILE* pPipe = ::popen("timeout -k 5 60 '" TORMAVEN_FAILING_ANSWERS "' 2>&1", "r");
    if (pPipe == nullptr) {
        return result;
    }
    char buf[4096];
    size_t n;
    // Read to the end before pclose, which waits for the program: a program blocked on a full pipe
    // would never exit.
    while ((n = std::fread(buf, 1, sizeof buf, pPipe)) > 0) {
        result.strOutput.append(buf, n);
    }
    result.nStatus = ::pclose(pPipe);
    result.elapsed = std::chrono::steady_clock::now() - start;
    return result;
}

} // namespace

TEST(CModalAnswer, AFailedAssertionInAnAnswerEndsTheTestWithinSeconds) {
    const RunResult result = RunFailingAnswers();
    SCOPED_TRACE(result.strOutput);
    EXPECT_LT(result.elapsed, std::chrono::seconds(30));
    ASSERT_TRUE(WIFEXITED(result.nStatus)) << "status " << result.nStatus;
    // RUN_ALL_TESTS gives 1 when a test failed, so 0 would mean that the deliberate failures went
    // unnoticed.
    EXPECT_EQ(WEXITSTATUS(result.nStatus), 1) << "124 is the kill of a hung run";
    const auto has = [&result](const std::string& str) {
        return result.strOutput.find(str) != std::string::npos;
    };
    EXPECT_TRUE(has("[  FAILED  ] FailingModalAnswer.AnAnswerThatStopsAtAFailedWait"));
    EXPECT_TRUE(has("[  FAILED  ] FailingModalAnswer.AFailedAnswerToAQuestionOverADialog"));
    EXPECT_TRUE(has("[       OK ] FailingModalAnswer.TheRunGoesOnAfterThem"));
    EXPECT_TRUE(has("closing the modal window \"Waited on\" that the failed answer left open"));
    EXPECT_TRUE(has("closing the modal window \"Question\""));
    EXPECT_TRUE(has("closing the modal window \"Under the question\""));
    // This text comes from the FAIL after the failed ASSERT_TRUE, so its absence shows that the
    // assertion returned from the answer.
    EXPECT_FALSE(has("the answer went on after its failure"));
}

/*
 * Checks that a posted thread message reaches the installed poster with its four values unchanged,
 * and that the poster's answer becomes the result of the post. The fixture owns a recording
 * poster, which a test installs by pointer before it posts and whose list it reads afterwards. The
 * installed pointer outlives a single test, so it is taken out again at the end of each one.
 * Posting with no poster installed must simply fail.
 */
#include "platform/ThreadMessage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Posted {
    uint32_t nThreadId;
    uint32_t nMsg;
    uintptr_t wParam;
    intptr_t lParam;
};

// Records what it is given and answers as told.
class CRecordingPoster : public IThreadMessagePoster {
public:
    bool PostThreadMessage(uint32_t nThreadId, uint32_t nMsg, uintptr_t wParam,
                           intptr_t lParam) override {
        m_posted.push_back({nThreadId, nMsg, wParam, lParam});
        // The call is recorded before the answer is given, so a refused message is in the list as
        // well.
        return m_bAccept;
    }

    std::vector<Posted> m_posted;
    bool m_bAccept = true;
};

class ThreadMessage : public testing::Test {
protected:
    // The installed pointer refers to a member of the fixture, so it must be cleared before the
    // fixture is destroyed; otherwise a later post would reach a dead object.
    void TearDown() override { SetThreadMessagePoster(nullptr); }

    CRecordingPoster m_poster;
};

TEST_F(ThreadMessage, PostsThroughTheInstalledPosterUnchanged) {
    SetThreadMessagePoster(&m_poster);
    // The extreme values show that nothing is narrowed or changes its sign on the way, such as the
    // largest wParam together with the smallest lParam.
    const Posted cases[] = {
        {1, WM_USER + 1, 0, 0},
        {GetCurrentThreadId(), WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {0xFFFFFFFFu, WM_SYSKEYUP, std::numeric_limits<uintptr_t>::max(),
         std::numeric_limits<intptr_t>::min()},
        {7, WM_USER + 2, 42, -1},
    };
    for (const Posted& c : cases) {
        EXPECT_TRUE(::PostThreadMessage(c.nThreadId, c.nMsg, c.wParam, c.lParam));
    }
    // An assertion, because the loop below indexes m_posted by the position of the case.
    ASSERT_EQ(m_poster.m_posted.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(m_poster.m_posted[i].nThreadId, cases[i].nThreadId) << i;
        EXPECT_EQ(m_poster.m_posted[i].nMsg, cases[i].nMsg) << i;
        EXPECT_EQ(m_poster.m_posted[i].wParam, cases[i].wParam) << i;
        EXPECT_EQ(m_poster.m_posted[i].lParam, cases[i].lParam) << i;
    }
}

TEST_F(ThreadMessage, ARefusalOfThePosterIsAFailure) {
    SetThreadMessagePoster(&m_poster);
    m_poster.m_bAccept = false;
    EXPECT_FALSE(::PostThreadMessage(1, WM_USER, 0, 0));
    EXPECT_EQ(m_poster.m_posted.size(), 1u);
}

TEST_F(ThreadMessage, FailsQuietlyWithoutAPoster) {
    EXPECT_FALSE(::PostThreadMessage(1, WM_USER, 0, 0));
    SetThreadMessagePoster(&m_poster);
    // Installing null takes the poster out again, which must leave the same state as never having
    // installed one.
    SetThreadMessagePoster(nullptr);
    EXPECT_FALSE(::PostThreadMessage(1, WM_USER, 0, 0));
    EXPECT_TRUE(m_poster.m_posted.empty());
}

TEST_F(ThreadMessage, PostsFromAnotherThread) {
    SetThreadMessagePoster(&m_poster);
    bool bResult = false;
    uint32_t nWorkerId = 0;
    std::thread worker([&] {
        nWorkerId = GetCurrentThreadId();
        bResult = ::PostThreadMessage(5, WM_USER + 3, 1, 2);
    });
    // The join orders the worker's writes before the reads below; the results and m_posted have no
    // lock of their own.
    worker.join();
    EXPECT_TRUE(bResult);
    ASSERT_EQ(m_poster.m_posted.size(), 1u);
    EXPECT_EQ(m_poster.m_posted[0].nMsg, WM_USER + 3);
    // Thread ids are the kernel's: the main thread's equals the process id.
    EXPECT_EQ(GetCurrentThreadId(), static_cast<uint32_t>(::getpid()));
    EXPECT_NE(nWorkerId, GetCurrentThreadId());
    EXPECT_NE(nWorkerId, 0u);
}

} // namespace

#include "engine/CDirInfo.h"
#include "engine/CRecordingPoster.h"
#include "engine/CShareDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "engine/TotalUpMessages.h"
#include "network/NetworkLayer.h"
#include "platform/VolumeQuery.h"
#include "support/CSmbNamespace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the share "data" holds in its own folder, and its sub-folders.
constexpr uint64_t kDataOwnSize = 6;
constexpr uint32_t kDataSubFolders = 5;

class NetworkStopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CSmbNamespace::IsActive()) {
            GTEST_SKIP() << "runs only inside the private network of smb-namespace.sh";
        }
        InstallNetworkLayer();
    }

    // A calculation of strPath (the share "data" when empty) that runs
    // fnAtFirstProgress on the worker once the start has been read.
    std::unique_ptr<CTotalUpThread> Start(CRecordingPoster& poster,
                                          std::function<void(CTotalUpThread&)> fnAtFirstProgress,
                                          std::string strPath = std::string()) {
        if (strPath.empty()) {
            strPath = CSmbNamespace::SharePath("data");
        }
        auto pCalculation =
            std::make_unique<CTotalUpThread>(GetCurrentThreadId(), strPath, false, true, 0);
        CTotalUpThread* pRaw = pCalculation.get();
        auto pFired = std::make_shared<std::atomic<bool>>(false);
        poster.m_hook = [pRaw, pFired, fnAtFirstProgress](uint32_t nMsg) {
            if (nMsg == WM_TOTALUP_PROGRESS && !pFired->exchange(true)) {
                fnAtFirstProgress(*pRaw);
            }
        };
        EXPECT_TRUE(pCalculation->CreateThread());
        return pCalculation;
    }
};

// A stop while the share is read ends the calculation with what was
// totalled: the share's own files.
TEST_F(NetworkStopTest, StopDuringAShareEndsWithThePartialFigures) {
    CRecordingPoster poster;
    auto pCalculation =
        Start(poster, [](CTotalUpThread& calculation) { calculation.m_hStopEvent.Set(); });
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_STOPPED);
    EXPECT_EQ(pCalculation->m_pRoot->GetTotalSize(false), kDataOwnSize);
    EXPECT_EQ(pCalculation->m_pRoot->GetChildCount(), static_cast<int>(kDataSubFolders));
}

// The server dies after the share's own folder was read: the calculation
// still ends with its outcome, its sub-folders unread; once the server is
// back, the share reads in full again.
TEST_F(NetworkStopTest, ServerKilledDuringACalculationLeavesPartialFigures) {
    CRecordingPoster poster;
    auto pCalculation =
        Start(poster, [](CTotalUpThread&) { EXPECT_TRUE(CSmbNamespace::Control("kill")); });
    ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_FINISHED));
    pCalculation->StopAndWait();
    EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_DONE);
    EXPECT_EQ(pCalculation->m_pRoot->GetTotalSize(false), kDataOwnSize);
    EXPECT_EQ(pCalculation->GetUnreadFolders(), kDataSubFolders);

    ASSERT_TRUE(CSmbNamespace::Control("start"));
    CShareDirInfo share(nullptr, CSmbNamespace::SharePath("data"), false, true, 0);
    ASSERT_TRUE(share.TotalUp(0));
    CDirInfo local(nullptr, CSmbNamespace::ShareFolder("data"), false, true, 0);
    ASSERT_TRUE(local.TotalUp(0));
    EXPECT_EQ(share.GetTotalSize(false), local.GetTotalSize(false));
}

// A server that stops answering (SIGSTOP) holds up no stop: Stop returns
// while the server is still stopped, whether the calculation waits for a
// share's folder or for the network's enumeration.
TEST_F(NetworkStopTest, StopAnswersWhileTheServerIsStopped) {
    for (const std::string& strPath :
         {CSmbNamespace::SharePath("data"), std::string(NETWORK_PATH)}) {
        SCOPED_TRACE(strPath);
        CRecordingPoster poster;
        auto pCalculation = Start(
            poster, [](CTotalUpThread&) { EXPECT_TRUE(CSmbNamespace::Control("stop")); }, strPath);
        // The server goes on whatever the test's outcome.
        struct CContinue {
            ~CContinue() { CSmbNamespace::Control("cont"); }
        } resume;
        ASSERT_TRUE(poster.WaitFor(WM_TOTALUP_PROGRESS));
        auto stopped = std::async(std::launch::async, [&] { pCalculation->StopAndWait(); });
        ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready)
            << "Stop was not answered while the server was stopped";
        EXPECT_EQ(poster.Messages().back().nMsg, WM_TOTALUP_FINISHED);
        EXPECT_EQ(poster.Messages().back().wParam, TOTALUP_STOPPED);
        if (strPath != NETWORK_PATH) {
            EXPECT_LE(pCalculation->m_pRoot->GetTotalSize(false), kDataOwnSize);
        }
    }
}

std::atomic<bool> g_bVolumeAsked{false};

void NoteVolumeQuery(const std::string& strPath) {
    if (strPath.starts_with("//")) {
        g_bVolumeAsked = true;
    }
}

// The share's unit is asked of a stopped server at the start of the
// calculation: Stop answers there too.
TEST_F(NetworkStopTest, StopAnswersWhileTheShareUnitIsAwaited) {
    CRecordingPoster poster;
    ASSERT_TRUE(CSmbNamespace::Control("stop"));
    struct CContinue {
        ~CContinue() {
            SetVolumeQueryHook(nullptr);
            CSmbNamespace::Control("cont");
        }
    } resume;
    g_bVolumeAsked = false;
    SetVolumeQueryHook(&NoteVolumeQuery);
    CTotalUpThread calculation(GetCurrentThreadId(), CSmbNamespace::SharePath("docs"), false, true,
                               ALLOC_UNIT_CLUSTER);
    ASSERT_TRUE(calculation.CreateThread());
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!g_bVolumeAsked && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(g_bVolumeAsked) << "the unit was never asked for";
    auto stopped = std::async(std::launch::async, [&] { calculation.StopAndWait(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready)
        << "Stop was not answered while the server was stopped";
    // The stop came during the start's own scan, so the walk had no next
    // folder to stop at; what it ended is no unread folder.
    EXPECT_EQ(poster.Messages().back().nMsg, WM_TOTALUP_FINISHED);
    EXPECT_EQ(calculation.m_pRoot->GetTotalSize(false), 0u);
    EXPECT_EQ(calculation.GetUnreadFolders(), 0u);
}

} // namespace

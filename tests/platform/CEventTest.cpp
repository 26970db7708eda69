/*
 * Checks that CEvent keeps its signal: once set, it lets each waiter through until Reset, and
 * neither Wait nor IsSet uses the signal up. The tests with threads count who has passed Wait.
 */
#include "platform/CEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(CEvent, StaysSetUntilReset) {
    CEvent event;
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.IsSet()); // asking does not consume the signal
    event.Wait();               // returns at once while set
    event.Set();
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_TRUE(event.IsSet());
}

TEST(CEvent, OneSetReleasesEveryWaiter) {
    CEvent event;
    std::atomic<int> nReleased{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            event.Wait();
            ++nReleased;
        });
    }
    // Give the waiters time to block; none may pass an unset event.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A waiter that passed too early would have raised the count during the sleep.
    EXPECT_EQ(nReleased.load(), 0);
    event.Set();
    // The count is raised after Wait returns, so it is final only when all threads are joined.
    for (std::thread& t : waiters) {
        t.join();
    }
    EXPECT_EQ(nReleased.load(), 4);
    EXPECT_TRUE(event.IsSet());
}

TEST(CEvent, WaitAfterResetBlocksUntilSetAgain) {
    CEvent event;
    event.Set();
    // The earlier Set must leave nothing behind that would let the waiter through.
    event.Reset();
    std::atomic<bool> bReleased{false};
    std::thread waiter([&] {
        event.Wait();
        bReleased = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bReleased.load());
    event.Set();
    waiter.join();
    EXPECT_TRUE(bReleased.load());
}

} // namespace

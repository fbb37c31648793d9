/*
 * Checks the functions run at termination: the last one registered runs first, they stay
 * registered after a run, and threads may register at the same time.
 */
#include "foundation/terminate_hooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace NorvaFramework;

namespace {

std::string g_order;
std::atomic<int> g_concurrentRuns{0};

} // namespace

TEST(TerminateHooks, RunLastRegisteredFirstOnEachTerminate)
{
    g_order.clear();
    RegisterTerminateHook([] { g_order += 'a'; });
    RegisterTerminateHook([] { g_order += 'b'; });
    RunTerminateHooks();
    EXPECT_EQ(g_order, "ba");
    RunTerminateHooks();
    EXPECT_EQ(g_order, "baba");
}

TEST(TerminateHooks, RegistrationsFromManyThreadsAreAllKept)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([] { RegisterTerminateHook([] { ++g_concurrentRuns; }); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Each thread's hook adds one per run, so a single run from 0 gives 8.
    g_concurrentRuns = 0;
    RunTerminateHooks();
    EXPECT_EQ(g_concurrentRuns.load(), 8);
}

/*
 * Runs ordered_parallel with a function that makes a result per index and one that consumes it,
 * the last argument being the run length. Making may happen on several threads at once, while
 * consuming stays on the calling thread in index order, so only state touched by the making side
 * needs atomics here.
 */
#include "core/ordered_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// With runs of 4, indexes 8 to 11 hold no multiple of 7 and can finish before 0 to 3, which sleep.
// A count of 0 must consume nothing, and 5 leaves a last run of one.
TEST(OrderedParallel, ResultsArriveInOrderOnTheCallingThread) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{5}, size_t{1000}}) {
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<size_t> seen;
        bool off_thread = false;
        ordered_parallel<size_t>(
            count,
            [](size_t i) {
                // Later runs finish first now and then.
                if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
                return i * 3;
            },
            [&](size_t i, size_t&& result) {
                off_thread = off_thread || std::this_thread::get_id() != caller;
                EXPECT_EQ(result, i * 3);
                seen.push_back(i);
            },
            4);
        EXPECT_FALSE(off_thread) << count;
        ASSERT_EQ(seen.size(), count);
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i], i);
    }
}

TEST(OrderedParallel, OnlyAFewRunsWaitAhead) {
    // However slow consuming is, results made but not yet consumed stay within two runs a
    // worker (at most eight workers), and the one being consumed.
    std::atomic<int> waiting{0};
    std::atomic<int> most{0};
    constexpr size_t RUN = 4;
    ordered_parallel<int>(
        2000,
        [&](size_t) {
            const int now = ++waiting;
            int seen = most.load();
            // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop
            // ends once another thread has stored a value at least as high.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            return 0;
        },
        [&](size_t, int&&) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            // Lowered only after the sleep, so the result being consumed still counts as waiting.
            --waiting;
        },
        RUN);
    // Two runs for eight workers plus the current one: 17 runs of 4, or 68 results.
    EXPECT_LE(most.load(), static_cast<int>((2 * 8 + 1) * RUN));
}

TEST(OrderedParallel, AFailureStopsTheWorkAndReachesTheCaller) {
    std::atomic<size_t> produced{0};
    std::vector<size_t> consumed;
    EXPECT_THROW(ordered_parallel<size_t>(
                     100000,
                     [&](size_t i) {
                         ++produced;
                         if (i == 50) throw std::runtime_error("unreadable");
                         return i;
                     },
                     [&](size_t i, size_t&&) { consumed.push_back(i); }, 8),
                 std::runtime_error);
    EXPECT_LT(produced.load(), size_t{100000});
    // Index 50 never yields a result, so at most 0 to 49 can be consumed, without gaps.
    EXPECT_LE(consumed.size(), size_t{50});
    for (size_t i = 0; i < consumed.size(); ++i) EXPECT_EQ(consumed[i], i);

    // A failure while consuming ends the workers the same way.
    EXPECT_THROW(ordered_parallel<size_t>(
                     100000, [](size_t i) { return i; },
                     [](size_t i, size_t&&) {
                         if (i == 10) throw std::logic_error("bad record");
                     },
                     8),
                 std::logic_error);
}

}  // namespace

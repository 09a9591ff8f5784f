#pragma once

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// The processors this process may run on (its affinity, not the whole machine's count).
inline size_t usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}

// Runs `produce(i)` for every i in [0, count) on worker threads and hands each result to
// `consume(i, result)` on the calling thread, in the order of i. The work goes out in runs of
// `run` indices, so threads wait for each other once a run, not once an index; at most a few
// runs per worker wait to be consumed, so memory stays bounded however many there are.
// `produce` must be safe to run on several threads at once; `consume` runs on the calling
// thread only, so it may change anything the caller owns.
//
// At most `max_workers` threads work (and never more than the usable processors), so a caller
// whose results are large can bound the memory they take.
//
// An exception thrown by `produce` or `consume` stops the work (results not yet consumed are
// dropped) and is thrown on the calling thread once every worker has ended.
template <typename Result, typename Produce, typename Consume>
void ordered_parallel(size_t count, Produce produce, Consume consume, size_t run = 32,
                      size_t max_workers = 8) {
    run = std::max<size_t>(run, 1);
    const size_t runs = (count + run - 1) / run;
    const size_t workers = std::min<size_t>({usable_processors(), max_workers, runs});
    const size_t window = 2 * workers;  // runs produced or being produced ahead of the consumer

    std::mutex mutex;
    std::condition_variable produced;  // a run is complete, or the work failed
    std::condition_variable room;      // a run was consumed, or the work stops
    struct Slot {
        std::vector<std::optional<Result>> results;
        bool complete = false;
    };
    std::vector<Slot> slots(window);  // run r waits in slot r % window
    size_t next_run = 0;
    size_t consumed_runs = 0;
    bool stop = false;
    std::exception_ptr failure;

    const auto work = [&] {
        for (;;) {
            size_t r = 0;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] {
                    return stop || next_run >= runs || next_run < consumed_runs + window;
                });
                if (stop || next_run >= runs) return;
                r = next_run++;
            }
            const size_t first = r * run;
            const size_t last = std::min(count, first + run);
            std::vector<std::optional<Result>> results(last - first);
            std::exception_ptr error;
            try {
                for (size_t i = first; i < last; ++i) results[i - first].emplace(produce(i));
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                if (error) {
                    if (!failure) failure = error;
                    stop = true;
                } else {
                    slots[r % window].results = std::move(results);
                    slots[r % window].complete = true;
                }
            }
            produced.notify_one();  // only the calling thread waits for runs
            if (error) {
                room.notify_all();
                return;
            }
        }
    };

    // Every worker has ended before this function returns or throws.
    struct Joiner {
        std::vector<std::thread> threads;
        std::mutex& mutex;
        std::condition_variable& room;
        bool& stop;
        ~Joiner() {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            room.notify_all();
            for (std::thread& thread : threads) thread.join();
        }
    } joiner{{}, mutex, room, stop};
    try {
        // One worker would only take turns with this thread: then this thread works alone.
        for (size_t w = 0; workers > 1 && w < workers; ++w) joiner.threads.emplace_back(work);
    } catch (const std::system_error&) {
        // The system gives no more threads: the ones started do the work, or this one alone.
    }
    if (joiner.threads.empty()) {
        for (size_t i = 0; i < count; ++i) consume(i, produce(i));
        return;
    }

    for (size_t r = 0; r < runs; ++r) {
        std::vector<std::optional<Result>> results;
        {
            std::unique_lock lock(mutex);
            produced.wait(lock, [&] { return slots[r % window].complete || failure; });
            if (failure) std::rethrow_exception(failure);
            results = std::move(slots[r % window].results);
            slots[r % window] = Slot{};
            ++consumed_runs;
        }
        room.notify_one();  // one run's slot is free: one worker can go on
        for (size_t k = 0; k < results.size(); ++k) consume(r * run + k, std::move(*results[k]));
    }
}

#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/clock.h"

// A clock that stands still until the test moves it on: its timers fire inside advance(), each
// at its own time, so a test sees what happens after an interval, and what does not, at once.
class FakeClock : public Clock {
  public:
    gint64 now() const override { return now_; }
    sigc::connection call_after(unsigned ms, sigc::slot<void()> fire) override {
        auto timer = std::make_unique<Timer>();
        timer->due = now_ + gint64{ms} * 1000;
        timer->order = made_++;
        sigc::connection connection = timer->signal.connect(std::move(fire));
        timers_.push_back(std::move(timer));
        return connection;
    }

    // Moves the time on by `ms` milliseconds, firing every timer that falls due on the way at
    // its time, in the order of their times (and of their making, for the same time).
    void advance(int ms) {
        const gint64 end = now_ + gint64{ms} * 1000;
        for (;;) {
            drop_cancelled();
            auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
                return a->due != b->due ? a->due < b->due : a->order < b->order;
            });
            if (next == timers_.end() || (*next)->due > end) break;
            std::unique_ptr<Timer> timer = std::move(*next);
            timers_.erase(next);
            now_ = timer->due;
            timer->signal.emit();
        }
        now_ = end;
    }
    // How many timers wait to fire.
    int waiting() {
        drop_cancelled();
        return static_cast<int>(timers_.size());
    }

  private:
    struct Timer {
        gint64 due = 0;
        unsigned order = 0;
        sigc::signal<void()> signal;
    };
    void drop_cancelled() {
        std::erase_if(timers_, [](const auto& timer) { return timer->signal.empty(); });
    }

    gint64 now_ = 1'000'000'000;  // as a monotonic clock, far from zero
    unsigned made_ = 0;
    std::vector<std::unique_ptr<Timer>> timers_;
};

/*
 * Implements the clock on GLib's monotonic time and main-loop timeouts, through one shared
 * instance built on first use.
 */
#include "core/clock.h"

#include <glibmm/main.h>

#include <utility>

namespace {

class MainLoopClock : public Clock {
  public:
    gint64 now() const override { return g_get_monotonic_time(); }
    sigc::connection call_after(unsigned ms, sigc::slot<void()> fire) override {
        return Glib::signal_timeout().connect(
            [fire = std::move(fire)]() mutable {
                fire();
                // False removes the timeout; true would repeat it every `ms` milliseconds.
                return false;
            },
            ms);
    }
};

}  // namespace

Clock& Clock::main_loop() {
    static MainLoopClock clock;
    return clock;
}

#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

// The time and the one-shot timers of the main loop, as a seam: the program uses the main
// loop's own (main_loop()), a test a clock it moves on by hand, so that what happens after an
// interval, and what does not, is checked without waiting.
class Clock {
  public:
    virtual ~Clock() = default;

    // Monotonic time in microseconds.
    virtual gint64 now() const = 0;
    // Calls `fire` once, `ms` milliseconds from now, from the main loop; disconnecting the
    // answer before then cancels the call.
    virtual sigc::connection call_after(unsigned ms, sigc::slot<void()> fire) = 0;

    // The main loop's clock (g_get_monotonic_time and Glib timeouts); it lives as long as the
    // program.
    static Clock& main_loop();
};

#pragma once

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Bad input is expected to produce warnings, which would only slow the fuzzer down; a critical
// is a failed argument check, a bug, so it ends the run like a crash.
inline void fuzz_quiet_logging() {
    g_log_set_default_handler(
        [](const gchar*, GLogLevelFlags level, const gchar* message, gpointer) {
            if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
                g_printerr("%s\n", message);
                std::abort();
            }
        },
        nullptr);
}

inline std::string_view fuzz_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Ends the run when a property of the code under test does not hold.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            g_printerr("%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

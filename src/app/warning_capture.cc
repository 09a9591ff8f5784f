/*
 * Gathers GLib warnings in a vector by replacing the default log handler while the object lives.
 */
#include "app/warning_capture.h"

#include <glib.h>

#include <utility>

namespace {

void capture_warning(const gchar* domain, GLogLevelFlags level, const gchar* message,
                     gpointer data) {
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    if (level & G_LOG_LEVEL_WARNING)
        static_cast<std::vector<std::string>*>(data)->push_back(message);
}

}  // namespace

WarningCapture::WarningCapture() {
    // GLib now holds the address of `warnings_`, so the object must stay where it is.
    previous_handler_ =
        reinterpret_cast<void*>(g_log_set_default_handler(capture_warning, &warnings_));
}

WarningCapture::~WarningCapture() {
    // Nested captures must therefore end in reverse order.
    g_log_set_default_handler(reinterpret_cast<GLogFunc>(previous_handler_), nullptr);
}

std::vector<std::string> WarningCapture::take() { return std::exchange(warnings_, {}); }

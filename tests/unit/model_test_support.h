/*
 * Installs a GLib log handler on construction, appends the messages it receives to a vector and
 * removes the handler on destruction, so a test can search what was logged within a scope.
 */
#pragma once

#include <glib.h>

#include <string>
#include <vector>

// Collects the messages logged (without a log domain) while it lives, instead of printing them.
class CapturedLog {
  public:
    CapturedLog() {
        handler_ = g_log_set_handler(nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK),
                                     &CapturedLog::on_message, this);
    }
    ~CapturedLog() { g_log_remove_handler(nullptr, handler_); }
    // The handler is registered with this object's address and removed by its id. A copy would
    // remove the same id a second time, while new messages still went to the first object.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }
    bool contains(const std::string& part) const {
        for (const auto& message : messages_) {
            if (message.find(part) != std::string::npos) return true;
        }
        return false;
    }

  private:
    static void on_message(const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
        static_cast<CapturedLog*>(self)->messages_.emplace_back(message);
    }

    guint handler_ = 0;
    std::vector<std::string> messages_;
};

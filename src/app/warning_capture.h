#pragma once

#include <string>
#include <vector>

// Collects the warnings the core code logs while the command runs, which the commands report
// in their own words or drop; criticals and errors still reach standard error. Restores the
// earlier handler when it goes.
class WarningCapture {
  public:
    WarningCapture();
    ~WarningCapture();
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    // The warnings collected so far; the list starts anew.
    std::vector<std::string> take();

  private:
    std::vector<std::string> warnings_;
    void* previous_handler_;  // a GLogFunc
};

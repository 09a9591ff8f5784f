#pragma once

#include <string>

// Something wrong with one file of a project, as a reader or a command found it: the window
// shows the message, the command line prints "FILE: message".
struct Problem {
    enum class Severity {
        ERROR,    // the file could not be read or written; what was asked for did not happen
        WARNING,  // the file was read or written, but something in it was mended or left out
    };

    // Relative to the project's folder ("data/maps/maptree.xml"); the project file is its
    // file name.
    std::string file;
    Severity severity = Severity::ERROR;
    // For the user, as the window shows it; it may run over several lines.
    std::string message;

    // The message on one line: each line break, with the blanks around it, becomes one space.
    std::string one_line() const;

    bool operator==(const Problem&) const = default;
};

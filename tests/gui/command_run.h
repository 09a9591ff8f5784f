#pragma once

// The editor's binary run as a command of its command line, the way a script runs it: without
// a display, from the source tree.

#include <glibmm/miscutils.h>
#include <glibmm/spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

struct CommandRun {
    std::string out;
    std::string err;
    int status = -1;  // the exit status; -1 when the command did not exit
};

// `orvendel-editor ARGUMENTS…`; `timeout` ends it should it hang on a pipe or an endless file.
inline CommandRun run_command(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"timeout", "20", ORV_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    for (const std::string& name : Glib::listenv())
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY")
            environment.push_back(name + "=" + Glib::getenv(name));
    CommandRun run;
    int wait_status = 0;
    Glib::spawn_sync(ORV_SOURCE_DIR, argv, environment, Glib::SPAWN_SEARCH_PATH, {}, &run.out,
                     &run.err, &wait_status);
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    return run;
}

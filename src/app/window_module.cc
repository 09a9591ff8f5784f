#include "app/window_module.h"

#include <dlfcn.h>
#include <glib.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include <iostream>
#include <string>
#include <vector>

namespace window_module {
namespace {

constexpr const char* FILE_NAME = "orvendel-editor-window.so";

// Beside the running binary (the build tree), where an installed binary has it relative to
// itself, then where it was installed.
std::vector<std::string> candidates() {
    std::vector<std::string> paths;
    if (gchar* self = g_file_read_link("/proc/self/exe", nullptr)) {
        const std::string dir = Glib::path_get_dirname(self);
        g_free(self);
        paths.push_back(Glib::build_filename(dir, FILE_NAME));
        paths.push_back(Glib::build_filename(dir, ORV_WINDOW_MODULE_FROM_BIN, FILE_NAME));
    }
    paths.push_back(Glib::build_filename(ORV_WINDOW_MODULE_DIR, FILE_NAME));
    return paths;
}

}  // namespace

int run(int argc, char* argv[]) {
    std::string errors;
    for (const std::string& path : candidates()) {
        if (!Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) continue;
        // Kept loaded until the process ends: the toolkit registers types from it.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            errors += std::string("; ") + dlerror();
            continue;
        }
        using Entry = int (*)(int, char*[]);
        auto entry = reinterpret_cast<Entry>(dlsym(module, ENTRY_POINT));
        if (!entry) {
            errors += "; " + path + " has no " + ENTRY_POINT;
            continue;
        }
        return entry(argc, argv);
    }
    std::cerr << "orvendel-editor: the window module " << FILE_NAME << " cannot be loaded"
              << (errors.empty() ? "; it is neither beside the binary nor in " ORV_WINDOW_MODULE_DIR
                                 : errors)
              << "\n";
    return 1;
}

}  // namespace window_module

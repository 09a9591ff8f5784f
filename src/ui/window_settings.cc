#include "ui/window_settings.h"

#include <glib/gstdio.h>
#include <glibmm.h>

#include "core/bounded_file.h"
#include "core/file_limits.h"

namespace {

constexpr const char* kGroup = "MainWindow";
// Sizes beyond these come from a damaged file, not from a screen.
constexpr int kMinimumSize = 100;
constexpr int kMaximumSize = 32768;

// The integer `key`, or `fallback` when it is missing, not a number or outside [low, high].
int read_int(const Glib::KeyFile& file, const char* key, int low, int high, int fallback) {
    try {
        const int value = file.get_integer(kGroup, key);
        return value >= low && value <= high ? value : fallback;
    } catch (const Glib::Error&) {
        return fallback;
    }
}

}  // namespace

WindowSettings WindowSettings::load(const std::string& path) {
    WindowSettings settings;
    // Read like every other file, so that a pipe or an endless file where the settings were
    // cannot hold up the start.
    const bounded_file::Result read = bounded_file::read(path, file_limits::WINDOW_SETTINGS);
    if (read.problem != bounded_file::Problem::NONE) return settings;  // no file yet, …
    Glib::KeyFile file;
    try {
        if (!file.load_from_data(read.data)) return settings;
    } catch (const Glib::Error&) {
        return settings;  // not a key file
    }
    settings.width = read_int(file, "width", kMinimumSize, kMaximumSize, 0);
    settings.height = read_int(file, "height", kMinimumSize, kMaximumSize, 0);
    if (settings.width == 0 || settings.height == 0) settings.width = settings.height = 0;
    settings.divider = read_int(file, "divider", 0, kMaximumSize, -1);
    try {
        settings.maximized = file.get_boolean(kGroup, "maximized");
    } catch (const Glib::Error&) {
        settings.maximized = false;
    }
    return settings;
}

bool WindowSettings::save(const std::string& path) const {
    Glib::KeyFile file;
    if (width > 0 && height > 0) {
        file.set_integer(kGroup, "width", width);
        file.set_integer(kGroup, "height", height);
    }
    file.set_boolean(kGroup, "maximized", maximized);
    if (divider >= 0) file.set_integer(kGroup, "divider", divider);
    const std::string folder = Glib::path_get_dirname(path);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        g_warning("window_settings: could not create the folder %s", folder.c_str());
        return false;
    }
    try {
        Glib::file_set_contents(path, file.to_data());
    } catch (const Glib::Error& error) {
        g_warning("window_settings: could not write %s: %s", path.c_str(), error.what().c_str());
        return false;
    }
    return true;
}

std::string WindowSettings::default_path() {
    return Glib::build_filename(Glib::get_user_config_dir(), "orvendel-editor", "window.ini");
}

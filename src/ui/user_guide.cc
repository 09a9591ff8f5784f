/*
 * Finds the guide by looking for index.html folder by folder, then hands the wanted page to the
 * desktop's default program. Failures come back as text for the user, with an empty string meaning
 * success.
 */
#include "ui/user_guide.h"

#include <glibmm.h>

namespace user_guide {

std::vector<std::string> search_folders() {
    std::vector<std::string> folders = {"data/help", "../data/help"};
    // Null when the link cannot be read; this candidate is then left out. Otherwise the string is
    // ours to free.
    if (gchar* self = g_file_read_link("/proc/self/exe", nullptr)) {
        folders.push_back(Glib::build_filename(Glib::path_get_dirname(self), ORV_HELP_FROM_BIN));
        g_free(self);
    }
    folders.push_back(ORV_HELP_INSTALL_DIR);
    return folders;
}

std::string find_index(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const std::string index = Glib::build_filename(folder, "index.html");
        // The first hit wins, so a source tree's guide hides an installed one. filename_to_uri in
        // open_page also needs the absolute path.
        if (Glib::file_test(index, Glib::FILE_TEST_IS_REGULAR)) {
            // The browser runs in a working directory of its own.
            return Gio::File::create_for_path(index)->get_path();
        }
    }
    return "";
}

std::string open(Gtk::Window& parent, const std::vector<std::string>& folders) {
    return open_page(parent, "index.html", folders);
}

std::string open_page(Gtk::Window& parent, const std::string& page,
                      const std::vector<std::string>& folders) {
    const std::string found = find_index(folders);
    // Only index.html was looked for, so `page` must name a file beside it.
    const std::string index =
        found.empty() ? found : Glib::build_filename(Glib::path_get_dirname(found), page);
    if (index.empty()) {
        std::string looked;
        for (const std::string& folder : folders) looked += "\n" + folder;
        return "The user guide is not installed: none of these folders holds its index.html:" +
               looked;
    }
    // Gtk::Window::show_uri launches asynchronously and only logs a failure, so a desktop
    // without a browser would show nothing and say nothing; this launch reports it.
    auto context = parent.get_display()->get_app_launch_context();
    context->set_timestamp(GDK_CURRENT_TIME);
    try {
        // A launch fails either by returning false, which reaches the last return, or by throwing,
        // which adds the error's text.
        if (Gio::AppInfo::launch_default_for_uri(Glib::filename_to_uri(index), context)) return "";
    } catch (const Glib::Error& error) {
        return "The desktop could not show the user guide: " + error.what().raw() +
               "\nOpen this file in a web browser: " + index;
    }
    return "The desktop could not show the user guide.\nOpen this file in a web browser: " + index;
}

}  // namespace user_guide

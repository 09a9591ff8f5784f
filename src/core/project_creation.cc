#include "core/project_creation.h"

#include <giomm/file.h>
#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>

#include "core/atomic_file.h"

namespace project_creation {
namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

std::string escape_text(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

bool is_directory(const std::string& path) {
    if (path.empty()) return false;
    auto file = Gio::File::create_for_path(path);
    return file->query_file_type(Gio::FILE_QUERY_INFO_NONE) == Gio::FILE_TYPE_DIRECTORY;
}

}  // namespace

std::string project_file_text() {
    return std::string(kDeclaration) +
           "<project>\n"
           "\t<current_layer>0</current_layer>\n"
           "\t<current_map>0</current_map>\n"
           "\t<current_scale>0</current_scale>\n"
           "</project>";
}

std::string game_file_text(const std::string& game_name) {
    return std::string(kDeclaration) + "<game>\n\t<title>" + escape_text(game_name) +
           "</title>\n</game>";
}

Result create(const std::string& directory, const std::string& game_name) {
    Result result;
    if (!is_directory(directory)) {
        result.error = "Project path is not a directory!";
        return result;
    }
    try {
        Glib::Dir listing(directory);
        if (listing.begin() != listing.end()) {
            result.error = "Initial project directory is not empty!";
            return result;
        }
        auto dir = Gio::File::create_for_path(directory);
        const std::string project_file =
            Glib::build_filename(directory, dir->get_basename() + ".rproject");
        atomic_file::replace(project_file, project_file_text());
        dir->get_child("data")->make_directory();
        atomic_file::replace(Glib::build_filename(directory, "data", "game.xml"),
                             game_file_text(game_name));
        dir->get_child("data")->get_child("maps")->make_directory();
        dir->get_child("graphics")->get_child("tilesets")->make_directory_with_parents();
        result.project_file = project_file;
    } catch (const Glib::Error& error) {
        result.error = error.what();
    }
    return result;
}

}  // namespace project_creation

/*
 * Turns a stored picture name into a message saying why it is unusable or into a decoded sheet,
 * and draws parts of such sheets. problem() and read() resolve names in the same way and both take
 * the required size from rules(). problem() stops at the picture's dimensions, while read() goes
 * through locate() and then decodes. draw_part() ignores a null sheet, so the result of a failed
 * read can be passed to it.
 */
#include "render/sheet_pictures.h"

#include <glib.h>
#include <glibmm/fileutils.h>

#include <algorithm>

#include "core/file_limits.h"
#include "core/picture_sheets.h"
#include "core/png_size.h"
#include "core/project_layout.h"

namespace sheet_pictures {
namespace {

using namespace picture_sheets;

// The file `stored_name` stands for; nullopt with `error` set when there is none to read.
std::optional<std::string> locate(const std::string& project_path, const std::string& stored_name,
                                  Kind kind, std::string& error) {
    const std::string what = rules(kind).what;
    // A file outside the project is named by its absolute path (Check lists such names).
    const std::optional<std::string> file =
        g_path_is_absolute(stored_name.c_str())
            ? std::optional<std::string>(stored_name)
            : project_layout::project_file(project_path, stored_name);
    if (!file) {
        error = "The " + what + " \"" + stored_name + "\" names no file inside the project folder.";
        return std::nullopt;
    }
    // Only existence is tested here; format and size are left to png_picture::read, which gets the
    // same error string.
    if (!Glib::file_test(*file, Glib::FILE_TEST_EXISTS)) {
        error = "The " + what + " \"" + stored_name + "\" is missing.";
        return std::nullopt;
    }
    return file;
}

}  // namespace

png_picture::Rules rules(Kind kind) {
    if (kind == Kind::FACE_SHEET)
        return {"face sheet", file_limits::SHEET_IMAGE, 0, FACE_SHEET_WIDTH, FACE_SHEET_HEIGHT};
    return {"character sheet", file_limits::SHEET_IMAGE, 0, CHARSET_WIDTH, CHARSET_HEIGHT};
}

// The text starts in lower case and has no full stop, so it fits inside a longer sentence;
// locate() writes whole sentences instead.
std::string problem(const std::string& project_path, const std::string& stored_name, Kind kind) {
    const png_picture::Rules need = rules(kind);
    const std::string quoted = "the " + need.what + " “" + stored_name + "”";
    const std::optional<std::string> file =
        g_path_is_absolute(stored_name.c_str())
            ? std::optional<std::string>(stored_name)
            : project_layout::project_file(project_path, stored_name);
    if (!file) return quoted + " names no file inside the project folder";
    // There is no separate test for existence: a file that cannot be read comes back with ok false
    // and the reason in problem.
    const png_size::Result size = png_size::read(*file);
    if (!size.ok) return quoted + " " + size.problem;
    if (size.width == need.width && size.height == need.height) return {};
    return quoted + " is " + std::to_string(size.width) + " × " + std::to_string(size.height) +
           " pixels; a " + need.what + " is " + std::to_string(need.width) + " × " +
           std::to_string(need.height);
}

Cairo::RefPtr<Cairo::ImageSurface> read(const std::string& project_path,
                                        const std::string& stored_name, Kind kind,
                                        std::string& error) {
    const std::optional<std::string> file = locate(project_path, stored_name, kind, error);
    if (!file) return {};
    return png_picture::read(*file, rules(kind), error);
}

void draw_part(const Cairo::RefPtr<Cairo::Context>& cr,
               const Cairo::RefPtr<Cairo::ImageSurface>& sheet, const Rect& source, int width,
               int height) {
    if (!sheet || source.width <= 0 || source.height <= 0) return;
    // The smaller ratio wins so that both sides fit: a 48 × 48 part in a 96 × 64 area gets min(2,
    // 1.33), is drawn 64 × 64 and starts 16 pixels from the left.
    const double scale = std::min(double(width) / source.width, double(height) / source.height);
    cr->save();
    cr->translate((width - source.width * scale) / 2, (height - source.height * scale) / 2);
    cr->scale(scale, scale);
    // Given in source pixels, as the scale is already set. Without this clip paint() would also
    // draw the neighbouring parts of the sheet.
    cr->rectangle(0, 0, source.width, source.height);
    cr->clip();
    cr->set_source(sheet, -source.x, -source.y);
    auto pattern = cr->get_source();
    // The filter belongs to the pattern that set_source() has just put in place, so it cannot be
    // set earlier.
    cairo_pattern_set_filter(pattern->cobj(), CAIRO_FILTER_NEAREST);
    cr->paint();
    cr->restore();
}

}  // namespace sheet_pictures

#include "render/sheet_pictures.h"

#include <glibmm/fileutils.h>

#include <algorithm>

#include "core/file_limits.h"
#include "core/picture_sheets.h"
#include "core/project_layout.h"
#include "core/resource_kinds.h"

namespace sheet_pictures {
namespace {

using namespace picture_sheets;

// The file `stored_name` stands for; nullopt with `error` set when there is none to read.
std::optional<std::string> locate(const std::string& project_path, const std::string& stored_name,
                                  Kind kind, std::string& error) {
    const std::string what = rules(kind).what;
    const std::optional<std::string> file = project_layout::project_file(project_path, stored_name);
    if (!file) {
        error = "The " + what + " \"" + stored_name + "\" names no file inside the project folder.";
        return std::nullopt;
    }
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

std::string problem(const std::string& project_path, const std::string& stored_name, Kind kind) {
    std::string error;
    const std::optional<std::string> file = locate(project_path, stored_name, kind, error);
    if (!file) return error;
    const resource_kinds::Verdict verdict = resource_kinds::check_file(
        kind == Kind::FACE_SHEET ? resource_kinds::Kind::FACE : resource_kinds::Kind::CHARSET,
        *file);
    if (verdict.fits) return {};
    const bool has_verb =
        verdict.reason.rfind("is ", 0) == 0 || verdict.reason.rfind("can", 0) == 0;
    return "The " + rules(kind).what + " \"" + stored_name + "\" " + (has_verb ? "" : "is ") +
           verdict.reason + ".";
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
    const double scale = std::min(double(width) / source.width, double(height) / source.height);
    cr->save();
    cr->translate((width - source.width * scale) / 2, (height - source.height * scale) / 2);
    cr->scale(scale, scale);
    cr->rectangle(0, 0, source.width, source.height);
    cr->clip();
    cr->set_source(sheet, -source.x, -source.y);
    auto pattern = cr->get_source();
    cairo_pattern_set_filter(pattern->cobj(), CAIRO_FILTER_NEAREST);
    cr->paint();
    cr->restore();
}

}  // namespace sheet_pictures

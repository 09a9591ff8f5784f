#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <optional>
#include <string>

#include "core/rect.h"
#include "render/png_picture.h"

// Reading the face sheets and character sheets that the database's characters are drawn from.
namespace sheet_pictures {

enum class Kind { FACE_SHEET, CHARSET };

// A face sheet is a PNG of exactly 192 × 192 pixels, a character sheet one of 288 × 256.
png_picture::Rules rules(Kind kind);

// Why the picture an actor stores as `stored_name` (relative to the project folder
// `project_path`, which ends in "/", or absolute) cannot be used, as Check words it ("the face
// sheet “…” is missing"): a relative name leaves the project folder, the file is missing, or
// it is not a PNG of the kind's size (judged by its header alone). "" when it can be used.
std::string problem(const std::string& project_path, const std::string& stored_name, Kind kind);

// The decoded sheet; null with `error` set when problem() would say something.
Cairo::RefPtr<Cairo::ImageSurface> read(const std::string& project_path,
                                        const std::string& stored_name, Kind kind,
                                        std::string& error);

// Draws the part `source` of `sheet` (pixels) into the area of `width` × `height` pixels at the
// context's origin: scaled as large as fits without changing its shape, centred, pixels kept
// sharp.
void draw_part(const Cairo::RefPtr<Cairo::Context>& cr,
               const Cairo::RefPtr<Cairo::ImageSurface>& sheet, const Rect& source, int width,
               int height);

}  // namespace sheet_pictures

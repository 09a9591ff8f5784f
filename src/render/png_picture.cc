#include "render/png_picture.h"

#include <glibmm/convert.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/bounded_file.h"
#include "core/picture_header.h"

namespace png_picture {
namespace {

// The message is shown in the status bar and dialogs, which need UTF-8 whatever the folders
// are named.
std::string start(const std::string& path, const Rules& rules) {
    return "The " + rules.what + " \"" + Glib::filename_display_name(path) + "\"";
}

bool check_header(const std::string& bytes, const std::string& path, const Rules& rules,
                  std::string& error) {
    const std::optional<picture_header::Header> header = picture_header::read(bytes);
    if (!header || header->format != picture_header::Format::PNG) {
        error = start(path, rules) + " is not a PNG image.";
        return false;
    }
    // Every rule lies far below the limits of any picture (picture_header.h).
    const uint32_t width = header->size.width;
    const uint32_t height = header->size.height;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (rules.width > 0) {
        if (width != uint32_t(rules.width) || height != uint32_t(rules.height)) {
            error = start(path, rules) + " is " + size + " pixels; a " + rules.what + " is " +
                    std::to_string(rules.width) + " x " + std::to_string(rules.height) + " pixels.";
            return false;
        }
    } else if (width == 0 || height == 0 || width > uint32_t(rules.max_side) ||
               height > uint32_t(rules.max_side)) {
        error = start(path, rules) + " is " + size + " pixels; at most " +
                std::to_string(rules.max_side) + " pixels a side are read.";
        return false;
    }
    return true;
}

// Reads the file within the rules' limit; "" with `error` set on failure.
std::optional<std::string> read_bytes(const std::string& path, const Rules& rules,
                                      std::string& error) {
    bounded_file::Result file = bounded_file::read(path, rules.max_bytes);
    switch (file.problem) {
        case bounded_file::Problem::NONE:
            return std::move(file.data);
        case bounded_file::Problem::NOT_REGULAR:
            error = start(path, rules) + " is not a file.";
            break;
        case bounded_file::Problem::TOO_LARGE:
            error = start(path, rules) + " is larger than " +
                    bounded_file::size_text(rules.max_bytes) + " and was not read.";
            break;
        case bounded_file::Problem::CANNOT_OPEN:
        case bounded_file::Problem::READ_FAILED:
            // The user is told why: a file that is not there is the usual reason.
            error =
                start(path, rules) +
                (file.error_number == ENOENT
                     ? std::string(" is missing.")
                     : " could not be opened: " + std::string(g_strerror(file.error_number)) + ".");
            break;
    }
    return std::nullopt;
}

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> read(const std::string& path, const Rules& rules,
                                        std::string& error) {
    const std::optional<std::string> bytes = read_bytes(path, rules, error);
    if (!bytes || !check_header(*bytes, path, rules, error)) return {};
    // cairo's C reader is used directly: the C++ wrapper keeps a copy of the callback when the
    // read fails.
    struct Stream {
        const std::string& bytes;
        size_t offset;
    } stream{*bytes, 0};
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto& s = *static_cast<Stream*>(closure);
        if (length > s.bytes.size() - s.offset) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, s.bytes.data() + s.offset, length);
        s.offset += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &stream);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        auto image = Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(surface, true));
        if (image->get_width() > 0 && image->get_height() > 0) return image;
    } else {
        cairo_surface_destroy(surface);
    }
    error = start(path, rules) + " could not be read as a PNG image.";
    return {};
}

}  // namespace png_picture

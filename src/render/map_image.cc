#include "render/map_image.h"

#include <cairomm/context.h>
#include <glibmm/fileutils.h>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/atomic_file.h"
#include "render/canvas_composer.h"
#include "render/map_renderer.h"
#include "render/tile_drawing.h"

namespace map_image {
namespace {

// Pixels of one band's layer surfaces, about 16 MB each at most.
constexpr long long BAND_PIXELS = 4 * 1024 * 1024;

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> render(const TileGrid& lower, const TileGrid& upper,
                                          const std::shared_ptr<Tileset>& tileset, Scale scale,
                                          Layers layers) {
    const int size = cell_size(scale);
    if (size == 0 || lower.empty()) return {};
    MapRenderer renderer;
    renderer.set_tileset(tileset);
    const int width = lower.columns, height = lower.rows;
    renderer.set_map_size(width, height);
    // An upper layer of another shape is cut or padded with empty cells to the map's.
    TileGrid fitted;
    if (upper.rows != height || upper.columns != width) {
        fitted = TileGrid(height, width);
        for (int y = 0; y < std::min(height, upper.rows); ++y)
            for (int x = 0; x < std::min(width, upper.columns); ++x)
                fitted.at(x, y) = upper.at(x, y);
    }
    const MapCellView cells(lower, fitted.empty() ? upper : fitted);
    auto image = Cairo::ImageSurface::create(
        layers == Layers::UPPER ? Cairo::FORMAT_ARGB32 : Cairo::FORMAT_RGB24, width * size,
        height * size);
    auto ctx = Cairo::Context::create(image);
    const long long row_pixels = static_cast<long long>(width) * size * size;
    const int band_rows = static_cast<int>(std::max(1LL, BAND_PIXELS / row_pixels));
    for (int y = 0; y < height; y += band_rows) {
        const Rect band{0, y, width, std::min(band_rows, height - y)};
        renderer.set_scale(scale, band);
        renderer.render(band, cells);
        ctx->save();
        ctx->rectangle(0, band.y * size, band.width * size, band.height * size);
        ctx->clip();
        if (layers == Layers::BOTH) {
            compose_canvas(ctx, renderer, LAYER_TYPE_LOWER, Rect{}, nullptr);
        } else {
            const LayerType layer = layers == Layers::LOWER ? LAYER_TYPE_LOWER : LAYER_TYPE_UPPER;
            ctx->set_source(renderer.get_layer_surface(layer), 0, band.y * size);
            ctx->set_operator(Cairo::OPERATOR_SOURCE);
            ctx->paint();
        }
        ctx->restore();
    }
    image->flush();
    return image;
}

namespace {

struct PngWrite {
    std::string bytes;
    std::string error;
};

void append_png_bytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngWrite*>(png_get_io_ptr(png))
        ->bytes.append(reinterpret_cast<char*>(data), length);
}

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void png_warned(png_structp, png_const_charp) {}

// One row of cairo pixels (native-endian 32-bit words, alpha premultiplied) as PNG bytes: RGB,
// or RGBA with the alpha divided out the way cairo's own PNG writer does it.
void convert_row(const unsigned char* source, int width, bool alpha, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, source + 4 * x, 4);
        uint32_t r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
        if (!alpha) {
            *out++ = static_cast<unsigned char>(r);
            *out++ = static_cast<unsigned char>(g);
            *out++ = static_cast<unsigned char>(b);
            continue;
        }
        const uint32_t a = pixel >> 24;
        if (a != 0 && a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        } else if (a == 0) {
            r = g = b = 0;
        }
        *out++ = static_cast<unsigned char>(r);
        *out++ = static_cast<unsigned char>(g);
        *out++ = static_cast<unsigned char>(b);
        *out++ = static_cast<unsigned char>(a);
    }
}

// Encodes with libpng, whose compression can be chosen: at cairo's fixed level a whole map's
// image spent most of its time in zlib. Answers false with `write.error` set on failure.
bool encode_png(const Cairo::RefPtr<Cairo::ImageSurface>& surface, PngWrite& write) {
    const int width = surface->get_width(), height = surface->get_height();
    const bool alpha = surface->get_format() == Cairo::FORMAT_ARGB32;
    if (!alpha && surface->get_format() != Cairo::FORMAT_RGB24) {
        write.error = "only RGB24 and ARGB32 images are written";
        return false;
    }
    surface->flush();
    const unsigned char* data = surface->get_data();
    const int stride = surface->get_stride();
    std::vector<unsigned char> row(static_cast<size_t>(width) * (alpha ? 4 : 3));
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        write.error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &write, append_png_bytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Tiles repeat along rows: the "sub" filter with the fastest zlib level keeps the files
    // small at a fraction of the default's time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        convert_row(data + static_cast<size_t>(y) * stride, width, alpha, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void write_png(const Cairo::RefPtr<Cairo::ImageSurface>& surface, const std::string& path) {
    PngWrite write;
    if (!encode_png(surface, write)) {
        throw Glib::FileError(Glib::FileError::FAILED,
                              "The image could not be made: " + write.error);
    }
    atomic_file::replace(path, write.bytes);
}

}  // namespace map_image

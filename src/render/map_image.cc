#include "render/map_image.h"

#include <cairomm/context.h>
#include <glibmm/fileutils.h>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/atomic_file.h"
#include "core/ordered_parallel.h"
#include "render/canvas_composer.h"
#include "render/map_renderer.h"
#include "render/png_stream.h"
#include "render/tile_drawing.h"

namespace map_image {
namespace {

// Pixels of one band's layer surfaces, about 16 MB each at most.
constexpr long long BAND_PIXELS = 4 * 1024 * 1024;
// What the workers of write_png_in_bands() may hold together, bytes.
constexpr long long WORK_MEMORY = 24LL * 1024 * 1024;

// Draws a map band by band: a band is a run of whole rows of cells, `band_pixels` pixels
// (at least one row of cells), and one MapRenderer, sized for a band, renders each in turn.
class BandDrawing {
  public:
    BandDrawing(const TileGrid& lower, const TileGrid& upper,
                const std::shared_ptr<Tileset>& tileset, Scale scale, Layers layers,
                long long band_pixels)
        : scale_(scale), size_(cell_size(scale)), layers_(layers), lower_(lower) {
        renderer_.set_tileset(tileset);
        renderer_.set_map_size(lower.columns, lower.rows);
        // An upper layer of another shape is cut or padded with empty cells to the map's.
        if (upper.rows != lower.rows || upper.columns != lower.columns) {
            fitted_upper_ = TileGrid(lower.rows, lower.columns);
            for (int y = 0; y < std::min(lower.rows, upper.rows); ++y)
                for (int x = 0; x < std::min(lower.columns, upper.columns); ++x)
                    fitted_upper_.at(x, y) = upper.at(x, y);
        }
        upper_ = fitted_upper_.empty() ? &upper : &fitted_upper_;
        const long long row_pixels = static_cast<long long>(renderer_.width()) * size_ * size_;
        band_rows_ = static_cast<int>(
            std::clamp(band_pixels / row_pixels, 1LL, static_cast<long long>(renderer_.height())));
    }

    int count() const { return (renderer_.height() + band_rows_ - 1) / band_rows_; }
    // Band `index` in map cells.
    Rect band(int index) const {
        const int y = index * band_rows_;
        return Rect{0, y, renderer_.width(), std::min(band_rows_, renderer_.height() - y)};
    }
    int band_rows() const { return band_rows_; }

    // Draws band `index` onto `ctx` at its place in the whole image (map pixels), touching
    // only the band's pixels.
    void draw(int index, const Cairo::RefPtr<Cairo::Context>& ctx) {
        const Rect cells = band(index);
        if (!sized_ || cells.height != band_rows_) {
            renderer_.set_scale(scale_, cells);
            sized_ = cells.height == band_rows_;
        }
        renderer_.render(cells, MapCellView(lower_, *upper_));
        ctx->save();
        ctx->rectangle(0, cells.y * size_, cells.width * size_, cells.height * size_);
        ctx->clip();
        const auto paint_layer = [&](LayerType layer, Cairo::Operator op) {
            ctx->set_source(renderer_.get_layer_surface(layer), 0, cells.y * size_);
            ctx->set_operator(op);
            ctx->paint();
        };
        switch (layers_) {
            case Layers::BOTH:
                compose_canvas(ctx, renderer_, LAYER_TYPE_LOWER, Rect{}, nullptr);
                break;
            case Layers::GAME:
                paint_layer(LAYER_TYPE_LOWER, Cairo::OPERATOR_SOURCE);
                paint_layer(LAYER_TYPE_UPPER, Cairo::OPERATOR_OVER);
                break;
            case Layers::LOWER:
                paint_layer(LAYER_TYPE_LOWER, Cairo::OPERATOR_SOURCE);
                break;
            case Layers::UPPER:
                paint_layer(LAYER_TYPE_UPPER, Cairo::OPERATOR_SOURCE);
                break;
        }
        ctx->restore();
    }

  private:
    MapRenderer renderer_;
    Scale scale_;
    int size_;
    Layers layers_;
    const TileGrid& lower_;
    TileGrid fitted_upper_;
    const TileGrid* upper_ = nullptr;
    int band_rows_ = 1;
    bool sized_ = false;  // the renderer's surfaces fit a full band
};

Cairo::Format image_format(Layers layers) {
    return layers == Layers::UPPER ? Cairo::FORMAT_ARGB32 : Cairo::FORMAT_RGB24;
}

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> render(const TileGrid& lower, const TileGrid& upper,
                                          const std::shared_ptr<Tileset>& tileset, Scale scale,
                                          Layers layers) {
    const int size = cell_size(scale);
    if (size == 0 || lower.empty()) return {};
    BandDrawing drawing(lower, upper, tileset, scale, layers, BAND_PIXELS);
    auto image =
        Cairo::ImageSurface::create(image_format(layers), lower.columns * size, lower.rows * size);
    auto ctx = Cairo::Context::create(image);
    for (int index = 0; index < drawing.count(); ++index) drawing.draw(index, ctx);
    image->flush();
    return image;
}

ImageSize write_png_in_bands(const TileGrid& lower, const TileGrid& upper,
                             const std::shared_ptr<Tileset>& tileset, Scale scale, Layers layers,
                             const std::string& path, const Overlay& overlay,
                             long long band_pixels) {
    const int size = cell_size(scale);
    if (size == 0 || lower.empty()) return {};
    const ImageSize image{lower.columns * size, lower.rows * size};
    const bool alpha = layers == Layers::UPPER;
    BandDrawing drawing(lower, upper, tileset, scale, layers, band_pixels);
    const int bands = drawing.count();
    // A worker holds a band's surface (4 bytes a pixel), its filtered rows (3 or 4) and their
    // compressed form (about as many): the workers together stay within WORK_MEMORY.
    const long long band_bytes = 12LL * image.width * drawing.band_rows() * size;
    const size_t workers = static_cast<size_t>(std::clamp(WORK_MEMORY / band_bytes, 1LL, 8LL));
    // The drawing is one renderer's, so bands are drawn one at a time, each onto a surface
    // of the pool; the rows are filtered and compressed on the workers side by side.
    std::mutex drawing_mutex;
    std::vector<Cairo::RefPtr<Cairo::ImageSurface>> pool;
    const auto produce = [&](size_t index) {
        Cairo::RefPtr<Cairo::ImageSurface> surface;
        {
            std::lock_guard lock(drawing_mutex);
            if (pool.empty()) {
                surface = Cairo::ImageSurface::create(image_format(layers), image.width,
                                                      drawing.band_rows() * size);
            } else {
                surface = std::move(pool.back());
                pool.pop_back();
            }
            const Rect cells = drawing.band(static_cast<int>(index));
            auto ctx = Cairo::Context::create(surface);
            ctx->translate(0, -cells.y * size);
            drawing.draw(static_cast<int>(index), ctx);
            if (overlay) {
                ctx->rectangle(0, cells.y * size, cells.width * size, cells.height * size);
                ctx->clip();
                overlay(ctx, cells);
            }
        }
        surface->flush();
        const int rows = drawing.band(static_cast<int>(index)).height * size;
        const size_t row_bytes = png_stream::row_bytes(image.width, alpha);
        // Kept by each worker, so that a band touches no fresh memory.
        thread_local std::string filtered;
        filtered.resize(row_bytes * rows);
        const unsigned char* data = surface->get_data();
        for (int y = 0; y < rows; ++y) {
            png_stream::filter_row(
                data + static_cast<size_t>(y) * surface->get_stride(), image.width, alpha,
                reinterpret_cast<unsigned char*>(filtered.data()) + y * row_bytes);
        }
        {
            std::lock_guard lock(drawing_mutex);
            pool.push_back(std::move(surface));
        }
        // Tiles repeat along rows: the "sub" filter with zlib's fastest level keeps the files
        // small at a fraction of the default's time.
        return png_stream::compress_part(filtered, index == 0,
                                         index + 1 == static_cast<size_t>(bands), 1);
    };
    atomic_file::replace_streamed(path, [&](const atomic_file::Append& append) {
        append(png_stream::header(image.width, image.height, alpha));
        png_stream::DataEnd end;
        ordered_parallel<png_stream::Part>(
            bands, produce,
            [&](size_t, const png_stream::Part& part) {
                append(part.chunks);
                end.add(part);
            },
            1, workers);
        append(end.chunks());
    });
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

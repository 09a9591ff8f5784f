#include "render/map_image.h"

#include <cairomm/context.h>
#include <glibmm/fileutils.h>

#include <algorithm>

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
    renderer.load_layer_schemes(lower, upper);
    const int width = renderer.width(), height = renderer.height();
    auto image = Cairo::ImageSurface::create(
        layers == Layers::UPPER ? Cairo::FORMAT_ARGB32 : Cairo::FORMAT_RGB24, width * size,
        height * size);
    auto ctx = Cairo::Context::create(image);
    const long long row_pixels = static_cast<long long>(width) * size * size;
    const int band_rows = static_cast<int>(std::max(1LL, BAND_PIXELS / row_pixels));
    for (int y = 0; y < height; y += band_rows) {
        const Rect band{0, y, width, std::min(band_rows, height - y)};
        renderer.set_scale(scale, band);
        renderer.render(band);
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

void write_png(const Cairo::RefPtr<Cairo::ImageSurface>& surface, const std::string& path) {
    std::string bytes;
    // cairo's C writer is used directly: the C++ wrapper keeps its callback on the surface and
    // breaks when the same surface is written a second time.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(surface->cobj(), append, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw Glib::FileError(
            Glib::FileError::FAILED,
            std::string("The image could not be made: ") + cairo_status_to_string(status));
    }
    Glib::file_set_contents(path, bytes);
}

}  // namespace map_image

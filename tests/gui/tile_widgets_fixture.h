#pragma once

// Helpers for the tile widget tests: a tileset of known colours, the palette and the map canvas
// placed as the main window places them (the canvas in a viewport in a scrolled window), and
// synthesised pointer events delivered through the widgets' signals.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdint>
#include <memory>

#include "core/map.h"
#include "core/map_session.h"
#include "core/project_document.h"
#include "core/tile_grid.h"
#include "dialog_test_util.h"
#include "render/tileset.h"
#include "test_project.h"
#include "ui/map_drawing_area.h"
#include "ui/tile_palette_drawing_area.h"

namespace tile_widgets_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Unpremultiplied colour of a pixel of an ARGB32 or RGB24 surface.
inline Rgba pixel(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface->get_width() || y >= surface->get_height()) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the " << surface->get_width()
                      << " x " << surface->get_height() << " image";
        return Rgba{};
    }
    surface->flush();
    const unsigned char* row = surface->get_data() + y * surface->get_stride();
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    int a = surface->get_format() == Cairo::FORMAT_RGB24 ? 255 : int(v >> 24);
    auto un = [a](uint32_t c) { return a == 0 ? 0 : int((c & 0xff) * 255 + a / 2) / a; };
    return Rgba{un(v >> 16), un(v >> 8), un(v), a};
}

// Channels within `tolerance` of each other (blending rounds).
inline bool near(const Rgba& a, const Rgba& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// A 480 × 256 tileset image in which every 16 × 16 image cell has its own opaque colour, except
// that the terrain blocks (all blocks but block 4, whose top row holds three plain tiles) are
// one colour each: a terrain cell then shows its palette tile's colour whatever its neighbours.
inline std::shared_ptr<Tileset> make_tileset() {
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 480, 256);
    auto ctx = Cairo::Context::create(image);
    for (int cy = 0; cy < 16; ++cy) {
        for (int cx = 0; cx < 30; ++cx) {
            const bool block_4 = cx >= 3 && cx < 6 && cy >= 4 && cy < 8;
            const bool terrain = cx < 12 && !block_4;
            const int colour_x = terrain ? cx / 3 * 3 : cx, colour_y = terrain ? cy / 4 * 4 : cy;
            ctx->set_source_rgb((40 + colour_x * 7) / 255.0, (40 + colour_y * 13) / 255.0,
                                200 / 255.0);
            ctx->rectangle(cx * 16, cy * 16, 16, 16);
            ctx->fill();
        }
    }
    return std::make_shared<Tileset>(image);
}

// The colour of tile `id` of `layer`'s sheet (every tile of the test tileset is one colour).
inline Rgba tile_colour(const Tileset& tileset, LayerType layer, int id) {
    Point at = Tileset::get_tile_position(id);
    return pixel(tileset.get_layer_tiles(layer), at.x * 16 + 8, at.y * 16 + 8);
}

using dialog_test::pump_events;

// Lays out the widget's window at once (size requests may have changed) and runs what is
// pending.
inline void settle(Gtk::Widget& widget) {
    if (auto* top = dynamic_cast<Gtk::Container*>(widget.get_toplevel())) top->check_resize();
    pump_events();
}

// Runs the main loop until the windows on screen have been drawn (the frame clock paints on
// its own timer).
inline void settle_on_screen() {
    for (int quiet = 0; quiet < 3;) {
        if (Gtk::Main::events_pending()) {
            Gtk::Main::iteration(false);
            quiet = 0;
        } else {
            g_usleep(20000);
            ++quiet;
        }
    }
}

// What a widget's draw handler puts on a fresh, transparent image of the widget's size.
inline Cairo::RefPtr<Cairo::ImageSurface> snapshot(Gtk::Widget& widget) {
    settle(widget);
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(),
                                               widget.get_allocated_height());
    auto ctx = Cairo::Context::create(surface);
    gtk_widget_draw(widget.gobj(), ctx->cobj());
    return surface;
}

// Hands `widget` an event of `type` as if it came from the server for its window now, after
// `fill` set the fields particular to it.
template <typename Event, typename Fill>
bool deliver(Gtk::Widget& widget, GdkEventType type, Fill fill) {
    Event event{};
    event.type = type;
    event.window = widget.get_window()->gobj();
    event.send_event = TRUE;
    event.time = GDK_CURRENT_TIME;
    fill(event);
    return widget.event(reinterpret_cast<GdkEvent*>(&event));
}

inline bool send_button(Gtk::Widget& widget, GdkEventType type, double x, double y,
                        unsigned button = 1) {
    return deliver<GdkEventButton>(widget, type, [&](GdkEventButton& event) {
        event.x = x;
        event.y = y;
        event.button = button;
        event.state = type == GDK_BUTTON_RELEASE && button == 1 ? GDK_BUTTON1_MASK : 0;
    });
}

inline bool press(Gtk::Widget& widget, double x, double y, unsigned button = 1) {
    return send_button(widget, GDK_BUTTON_PRESS, x, y, button);
}

inline bool release(Gtk::Widget& widget, double x, double y, unsigned button = 1) {
    return send_button(widget, GDK_BUTTON_RELEASE, x, y, button);
}

// Pointer motion; `button1` says whether the left button is held.
inline bool motion(Gtk::Widget& widget, double x, double y, bool button1 = false) {
    return deliver<GdkEventMotion>(widget, GDK_MOTION_NOTIFY, [&](GdkEventMotion& event) {
        event.x = x;
        event.y = y;
        event.state = button1 ? GDK_BUTTON1_MASK : 0;
    });
}

// A key press handed to `widget` itself (no accelerators, no focus), with the modifiers `state`.
inline bool key(Gtk::Widget& widget, guint keyval, guint state = 0) {
    return deliver<GdkEventKey>(widget, GDK_KEY_PRESS, [&](GdkEventKey& event) {
        event.keyval = keyval;
        event.state = state;
    });
}

inline bool leave(Gtk::Widget& widget) {
    return deliver<GdkEventCrossing>(widget, GDK_LEAVE_NOTIFY, [](GdkEventCrossing& event) {
        event.x = -1;
        event.y = -1;
        event.mode = GDK_CROSSING_NORMAL;
        event.detail = GDK_NOTIFY_ANCESTOR;
    });
}

// The bounding box of the area a widget has asked to redraw since the last pump_events() (and
// forgets it); empty when nothing is pending.
inline Gdk::Rectangle pending_redraw(Gtk::Widget& widget) {
    cairo_region_t* region = gdk_window_get_update_area(widget.get_window()->gobj());
    Gdk::Rectangle box;
    if (region) {
        cairo_rectangle_int_t extents;
        cairo_region_get_extents(region, &extents);
        box = Gdk::Rectangle(extents.x, extents.y, extents.width, extents.height);
        cairo_region_destroy(region);
    }
    return box;
}

// A grid of `rows` × `columns` cells whose ids run 1, 2, 3 … row by row, wrapping at `modulo`.
inline TileGrid numbered_grid(int rows, int columns, int modulo, int first = 1) {
    TileGrid grid(rows, columns);
    for (size_t i = 0; i < grid.cells.size(); ++i)
        grid.cells[i] = static_cast<int32_t>((first - 1 + i) % modulo + 1);
    return grid;
}

// A painting that reached the map's record: its layer, whole, before and after.
struct PaintedLayer {
    LayerType layer;
    TileGrid before;
    TileGrid after;
};

// The palette in its own window, and the canvas in a viewport in a scrolled window of a given
// page size, over a project document of one map (id 1) and its editing session, opened the way
// the editor shows a map.
class TileWidgets {
  public:
    explicit TileWidgets(int page_width = 640, int page_height = 480) {
        // Each change the document announces, with the layer as it was before.
        document.signal_cells_changed().connect([this](int, LayerType layer, const Rect&) {
            const TileGrid before = layer == LAYER_TYPE_LOWER ? last_lower : last_upper;
            remember_layers();
            painted.push_back({layer, before, record(layer)});
        });
        scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
        scroll.set_size_request(page_width, page_height);
        viewport.add(canvas);
        scroll.add(viewport);
        canvas_window.add(scroll);
        canvas_window.show_all();
        palette_window.add(palette);
        palette_window.show_all();
        pump_events();
    }

    // Opens a project whose map 1 holds `lower` and `upper` and shows it from `layer` at
    // `scale` with `tool`.
    void open(const TileGrid& lower, const TileGrid& upper, LayerType layer = LAYER_TYPE_LOWER,
              Scale scale = SCALE_1_1, DrawingTool tool = DRAWING_TOOL_PEN) {
        close();
        project = std::make_unique<TestProject>();
        project->write_basics();
        project->write_maptree({{1, "Map", 1}});
        Map map("Map");
        map.set_size(lower.columns, lower.rows);
        map.set_lower_layer(lower);
        map.set_upper_layer(upper);
        project->write_map(1, map);
        ASSERT_TRUE(document.open(project->project_file()).ok);
        session.set_layer(layer);
        session.set_zoom(scale);
        session.set_tool(tool);
        ASSERT_TRUE(session.show(1));
        remember_layers();
        painted.clear();
        palette.set_tileset(tileset);
        palette.load_tiles(layer);
        palette.enable_draw();
        if (layer != LAYER_TYPE_EVENT) palette.enable_tile_selection();
        canvas.set_tileset(tileset);
        canvas.show_map();
        canvas.enable_draw();
        if (layer != LAYER_TYPE_EVENT) canvas.enable_tile_selection();
        pump_events();
    }

    void close() {
        palette.clear();
        palette.disable_draw();
        palette.disable_tile_selection();
        canvas.clear();
        canvas.disable_draw();
        canvas.disable_tile_selection();
        session.let_go();
        pump_events();
    }

    // The map's record of `layer` (lower or upper), as the document holds it.
    TileGrid record(LayerType layer) const {
        const Map* map = document.map(1);
        const TileGrid* grid = map ? map->layer(layer) : nullptr;
        return grid ? *grid : TileGrid{};
    }

    // Picks the palette block from sheet cell (x1, y1) to (x2, y2) by pressing and dragging.
    void pick(int x1, int y1, int x2, int y2) {
        press(palette, x1 * 32 + 5, y1 * 32 + 5);
        if (x2 != x1 || y2 != y1) motion(palette, x2 * 32 + 5, y2 * 32 + 5, true);
    }

    // Centre of map cell (x, y) in canvas pixels at the current zoom.
    double centre(int cell) const {
        return cell * canvas.get_tile_size() + canvas.get_tile_size() / 2.0;
    }

    std::shared_ptr<Tileset> tileset = make_tileset();
    std::unique_ptr<TestProject> project;
    ProjectDocument document;
    MapSession session{document};
    Gtk::OffscreenWindow palette_window;
    TilePaletteDrawingArea palette;
    Gtk::OffscreenWindow canvas_window;
    Gtk::ScrolledWindow scroll;
    Gtk::Viewport viewport{Glib::RefPtr<Gtk::Adjustment>(), Glib::RefPtr<Gtk::Adjustment>()};
    MapDrawingArea canvas{scroll, palette, session};
    std::vector<PaintedLayer> painted;

  private:
    void remember_layers() {
        last_lower = record(LAYER_TYPE_LOWER);
        last_upper = record(LAYER_TYPE_UPPER);
    }
    TileGrid last_lower, last_upper;
};

}  // namespace tile_widgets_test

/*
 * Paints events, start flags and the selection frame straight onto a cairo context, turning each
 * cell position into pixels by multiplying with the tile size. A run over many events filters them
 * by cell and hands each one to the single-event path, which tries a tile or a character frame and
 * falls back to a marker if neither was painted. Character sheets come from a cache that lives as
 * long as the painter. Each drawing step saves and restores the context, so clips, scales and
 * dashes don't leak into the next.
 */
#include "render/event_painter.h"

#include "core/png_size.h"
#include "core/project_layout.h"
#include "render/tile_drawing.h"

EventPainter::EventPainter(std::string project_path, std::shared_ptr<Tileset> tileset)
    : project_path_(std::move(project_path)), tileset_(std::move(tileset)) {}

Cairo::RefPtr<Cairo::ImageSurface> EventPainter::character_sheet(const std::string& sheet) {
    auto known = sheets_.find(sheet);
    // A null entry counts as known too: a sheet that failed to load isn't tried again by this
    // painter, even if the file appears later.
    if (known != sheets_.end()) return known->second;
    Cairo::RefPtr<Cairo::ImageSurface> surface;
    const auto path = project_layout::project_file(project_path_, sheet);
    // The declared size is checked first, so that no other picture is ever decoded.
    if (path) {
        const png_size::Result size = png_size::read(*path);
        if (size.ok && size.width == charset::WIDTH && size.height == charset::HEIGHT) {
            try {
                surface = Cairo::ImageSurface::create_from_png(*path);
                // The file is opened a second time for decoding, so the width is compared again
                // with the one just read from its header.
                if (surface->get_width() != charset::WIDTH) surface.clear();
            } catch (const std::exception&) {
                surface.clear();
            }
        }
    }
    return sheets_[sheet] = surface;
}

void EventPainter::draw_events(const Cairo::RefPtr<Cairo::Context>& ctx,
                               const std::vector<MapEvent>& events, const Rect& cells,
                               int tile_size) {
    for (const MapEvent& event : events) {
        // The right and bottom edges are exclusive: with x 2 and width 3, columns 2 to 4 are
        // drawn.
        if (event.x < cells.x || event.y < cells.y || event.x >= cells.x + cells.width ||
            event.y >= cells.y + cells.height)
            continue;
        draw_event(ctx, event, tile_size);
    }
}

void EventPainter::draw_event(const Cairo::RefPtr<Cairo::Context>& ctx, const MapEvent& event,
                              int tile_size) {
    // The event must have at least one page, as front() has no defined result on an empty list.
    const EventGraphic& graphic = event.pages.front().graphic;
    const double left = event.x * tile_size, top = event.y * tile_size;
    ctx->save();
    ctx->rectangle(left, top, tile_size, tile_size);
    ctx->clip();
    bool drawn = false;
    if (graphic.kind == EventGraphic::TILE && tileset_ &&
        Tileset::is_valid_tile_id(graphic.tile, LAYER_TYPE_UPPER)) {
        const Point at = Tileset::get_tile_position(graphic.tile);
        const double factor = static_cast<double>(tile_size) / Tileset::TILE_SIZE;
        ctx->translate(left, top);
        ctx->scale(factor, factor);
        // The negative offset brings the wanted tile to the origin: column 3, row 1 gives -48,
        // -16. The rest of the sheet is cut off by the cell's clip.
        set_fast_source(ctx, tileset_->get_upper_layer_tiles(), -at.x * Tileset::TILE_SIZE,
                        -at.y * Tileset::TILE_SIZE);
        ctx->paint();
        drawn = true;
    } else if (graphic.kind == EventGraphic::CHARACTER && graphic.range_problem().empty()) {
        if (auto sheet = character_sheet(graphic.sheet)) {
            // The 24 × 32 frame fitted into the cell: the cell's height, centred.
            const double factor = static_cast<double>(tile_size) / charset::FRAME_HEIGHT;
            // At 32 pixels per cell the frame is 24 wide with a margin of 4 on each side; at 16 it
            // is 12 with a margin of 2.
            const double width = charset::FRAME_WIDTH * factor;
            ctx->translate(left + (tile_size - width) / 2, top);
            ctx->scale(factor, factor);
            // This narrows the cell's clip to the frame; without it the neighbouring frames of the
            // sheet would show in the side margins.
            ctx->rectangle(0, 0, charset::FRAME_WIDTH, charset::FRAME_HEIGHT);
            ctx->clip();
            set_fast_source(ctx, sheet, -charset::frame_x(graphic.character, graphic.frame),
                            -charset::frame_y(graphic.character, graphic.facing));
            ctx->paint();
            drawn = true;
        }
    }
    ctx->restore();
    // Comes after restore(), since the marker computes its own position in unscaled map pixels.
    if (!drawn) draw_marker(ctx, event.x, event.y, tile_size);
}

void EventPainter::draw_marker(const Cairo::RefPtr<Cairo::Context>& ctx, int x, int y,
                               int tile_size) {
    // The half pixel puts the one-pixel line on whole pixels: centred at 2.5, it covers 2 to 3.
    const double inset = tile_size >= 16 ? 2.5 : 0.5;
    const double side = tile_size - 2 * inset;
    if (side <= 0) return;
    ctx->save();
    ctx->rectangle(x * tile_size + inset, y * tile_size + inset, side, side);
    ctx->set_source_rgba(0.15, 0.45, 0.95, 0.45);
    ctx->fill_preserve();
    ctx->set_source_rgb(1, 1, 1);
    ctx->set_line_width(1.0);
    ctx->stroke();
    ctx->restore();
}

void EventPainter::draw_start_flag(const Cairo::RefPtr<Cairo::Context>& ctx,
                                   game_file::StartKind kind, int x, int y, int tile_size) {
    static const double colours[game_file::START_KINDS][3] = {
        {0.85, 0.1, 0.1}, {0.1, 0.55, 0.2}, {0.1, 0.3, 0.85}, {0.75, 0.45, 0.05}};
    // The table is indexed by the kind's value, so its rows must follow the order of StartKind.
    const auto& colour = colours[static_cast<size_t>(kind)];
    const double left = x * tile_size, top = y * tile_size, s = tile_size;
    ctx->save();
    ctx->rectangle(left, top, s, s);
    ctx->clip();
    // The pole on the left, the flag to its right in the cell's upper half.
    ctx->set_source_rgb(0, 0, 0);
    ctx->rectangle(left + s * 0.12, top + s * 0.08, std::max(1.0, s * 0.06), s * 0.84);
    ctx->fill();
    ctx->rectangle(left + s * 0.18, top + s * 0.08, s * 0.62, s * 0.42);
    ctx->set_source_rgb(colour[0], colour[1], colour[2]);
    ctx->fill_preserve();
    ctx->set_source_rgb(1, 1, 1);
    ctx->set_line_width(std::max(0.5, s / 32));
    ctx->stroke();
    if (tile_size >= 16) {
        const char label[2] = {game_file::start_label(kind)[0], '\0'};
        ctx->select_font_face("Sans", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
        ctx->set_font_size(s * 0.36);
        Cairo::TextExtents extents;
        ctx->get_text_extents(label, extents);
        // 0.49 and 0.29 are the flag's centre (0.18 + 0.62 / 2 and 0.08 + 0.42 / 2). The bearings
        // are subtracted because text is placed by its origin, not by its ink box.
        ctx->move_to(left + s * 0.49 - extents.width / 2 - extents.x_bearing,
                     top + s * 0.29 - extents.height / 2 - extents.y_bearing);
        ctx->show_text(label);
    }
    ctx->restore();
}

void EventPainter::draw_selected(const Cairo::RefPtr<Cairo::Context>& ctx, int x, int y,
                                 int tile_size) {
    ctx->save();
    // Inset by half the line width, so the two-pixel stroke reaches the cell's edge but not its
    // neighbours.
    ctx->rectangle(x * tile_size + 1, y * tile_size + 1, tile_size - 2, tile_size - 2);
    ctx->set_line_width(2.0);
    ctx->set_source_rgb(0, 0, 0);
    // Solid black goes first and keeps the path; the yellow dashes then cover parts of it, leaving
    // black in the gaps.
    ctx->stroke_preserve();
    const std::vector<double> dashes{3.0, 3.0};
    ctx->set_dash(dashes, 0);
    ctx->set_source_rgb(1, 0.85, 0);
    ctx->stroke();
    ctx->restore();
}

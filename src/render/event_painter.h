#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_file.h"
#include "core/map_event.h"
#include "core/rect.h"
#include "render/tileset.h"

// Draws a map's events and the start flags as the event layer shows them, each inside its own
// cell, so that a change of one event redraws only its cell. Positions are map cells; the
// context's origin is the map's top-left corner, `tile_size` pixels per cell.
//
// An event is drawn by its first page: its tile of the upper sheet, its character's frame
// (fitted into the cell, standing on its bottom edge, with hard pixel edges), or without a
// graphic (or with one that cannot be drawn) a framed marker. A start flag is a small
// labelled flag (P, B, S, A) in the cell's top-left corner.
class EventPainter {
  public:
    // `project_path`: the project folder followed by "/", against which character sheet names
    // are resolved; `tileset`: the map's (may be null).
    EventPainter(std::string project_path, std::shared_ptr<Tileset> tileset);

    // The events of `events` whose cells lie in `cells`.
    void draw_events(const Cairo::RefPtr<Cairo::Context>& ctx, const std::vector<MapEvent>& events,
                     const Rect& cells, int tile_size);
    void draw_event(const Cairo::RefPtr<Cairo::Context>& ctx, const MapEvent& event, int tile_size);
    static void draw_start_flag(const Cairo::RefPtr<Cairo::Context>& ctx, game_file::StartKind kind,
                                int x, int y, int tile_size);
    // The frame of the selected event's cell: yellow and black, inside the cell.
    static void draw_selected(const Cairo::RefPtr<Cairo::Context>& ctx, int x, int y,
                              int tile_size);

    // The sheet named by `sheet` (relative to the project folder), read once; null when it is
    // missing, not a PNG or not 288 × 256 pixels.
    Cairo::RefPtr<Cairo::ImageSurface> character_sheet(const std::string& sheet);

  private:
    void draw_marker(const Cairo::RefPtr<Cairo::Context>& ctx, int x, int y, int tile_size);

    std::string project_path_;
    std::shared_ptr<Tileset> tileset_;
    std::map<std::string, Cairo::RefPtr<Cairo::ImageSurface>> sheets_;
};

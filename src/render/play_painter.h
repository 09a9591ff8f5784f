#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <memory>
#include <string>

#include "render/event_painter.h"

class Map;
class PlayEngine;
class Tileset;

// Draws what a play test shows: the map around the party as the game shows it (both layers
// opaque, terrain joined), the events by the page that applies now, and the party by its
// character (a marker without one), the view following the party. It draws 16 pixels per cell
// into a picture of the view; the window scales that picture up.
class PlayPainter {
  public:
    // `project_path`: the project folder followed by "/"; `party_sheet` (relative to it, "" for
    // none) and `party_character` the party's look.
    PlayPainter(std::string project_path, std::string party_sheet, int party_character);

    // The picture of a view of `width` × `height` pixels (at 16 per cell) of the engine's map,
    // drawn from `tileset` (may be null). The view keeps the party in its middle, stopping at
    // the map's edges; a map smaller than the view is centred.
    Cairo::RefPtr<Cairo::ImageSurface> draw(const Map& map, const std::shared_ptr<Tileset>& tileset,
                                            const PlayEngine& engine, int width, int height);

  private:
    void draw_party(const Cairo::RefPtr<Cairo::Context>& ctx, const PlayEngine& engine, double x,
                    double y);

    std::string project_path_;
    std::string party_sheet_;
    int party_character_;
    std::shared_ptr<Tileset> events_tileset_;
    std::unique_ptr<EventPainter> events_;
};

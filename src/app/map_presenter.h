#pragma once

#include <sigc++/connection.h>

#include <string>

#include "core/enums.h"
#include "core/rect.h"
#include "render/tileset_cache.h"

class MapDrawingArea;
class MapSession;
class TilePaletteDrawingArea;

// Puts the editing session's shown map on the palette and the canvas and takes it away again.
// The two widgets share one tileset, read through a cache so that showing a map again decodes
// nothing. While a map is shown the canvas follows the document and the session on its own; the
// presenter redraws the cells of events and start positions that change.
class MapPresenter {
  public:
    MapPresenter(MapSession& session, TilePaletteDrawingArea& palette, MapDrawingArea& canvas);
    ~MapPresenter();
    MapPresenter(const MapPresenter&) = delete;
    MapPresenter& operator=(const MapPresenter&) = delete;

    // Shows the session's shown map, its tiles read from `tileset_file` (empty: a transparent
    // tileset), seen from the session's layer at its zoom with its tool. Returns why the
    // tileset image could not be read, or "".
    std::string show(const std::string& tileset_file);
    // Empties both widgets and disconnects their drawing and mouse handling.
    void take_away();
    // The project closed: its tilesets, the canvas's scaled copies of their sheets and its
    // surfaces, kept while switching between its maps, are let go.
    void forget_tilesets();

  private:
    MapSession& session_;
    TilePaletteDrawingArea& palette_;
    MapDrawingArea& canvas_;
    TilesetCache tilesets_;
    sigc::connection events_connection_;
    sigc::connection start_connection_;
};

#pragma once

#include <sigc++/connection.h>

#include <string>

#include "core/enums.h"
#include "core/rect.h"
#include "render/tileset_cache.h"

class MapDrawingArea;
class ProjectDocument;
class TilePaletteDrawingArea;

// Puts a map of the document on the palette and the canvas and takes it away again. The two
// widgets share one tileset, read through a cache so that showing a map again decodes nothing.
// While a map is shown, the cells the document announces for it are redrawn on the canvas.
class MapPresenter {
  public:
    MapPresenter(ProjectDocument& document, TilePaletteDrawingArea& palette,
                 MapDrawingArea& canvas);
    ~MapPresenter();
    MapPresenter(const MapPresenter&) = delete;
    MapPresenter& operator=(const MapPresenter&) = delete;

    // Shows the loaded map `map_id`, its tiles read from `tileset_file` (empty: a transparent
    // tileset), seen from `layer` at `scale` with `tool`. Returns why the tileset image could
    // not be read, or "".
    std::string show(int map_id, const std::string& tileset_file, LayerType layer, Scale scale,
                     DrawingTool tool);
    // Empties both widgets and disconnects their drawing and mouse handling.
    void take_away();
    // The map shown; 0 for none.
    int shown_map() const { return map_id_; }

  private:
    void on_cells_changed(int map_id, LayerType layer, const Rect& cells);

    ProjectDocument& document_;
    TilePaletteDrawingArea& palette_;
    MapDrawingArea& canvas_;
    TilesetCache tilesets_;
    int map_id_ = 0;
    sigc::connection cells_connection_;
};

#pragma once

#include <string>

#include "core/enums.h"

class Map;
class MapDrawingArea;
class TilePaletteDrawingArea;

// Puts a map on the palette and the canvas and takes it away again. The two widgets share one
// tileset, made for each showing; the canvas works on copies of the map's layers.
class MapPresenter {
  public:
    MapPresenter(TilePaletteDrawingArea& palette, MapDrawingArea& canvas);

    // Shows `map`, its tiles read from `tileset_file` (empty: a transparent tileset), seen from
    // `layer` at `scale` with `tool`. Returns why the tileset image could not be read, or "".
    std::string show(const Map& map, const std::string& tileset_file, LayerType layer, Scale scale,
                     DrawingTool tool);
    // Empties both widgets and disconnects their drawing and mouse handling.
    void take_away();

  private:
    TilePaletteDrawingArea& palette_;
    MapDrawingArea& canvas_;
};

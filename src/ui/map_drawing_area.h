#pragma once

#include <sigc++/signal.h>

#include <memory>

#include "core/cell_block.h"
#include "ui/event_layer_input.h"
#include "ui/ipaint_tiles.h"
#include "ui/iselect_tiles.h"
#include "ui/map_tool_controller.h"
#include "ui/tiled_map_drawing_area.h"

class EventPainter;
class MapSession;
class TilePaletteDrawingArea;

// The map canvas: shows the open map at the current zoom, seen from the current layer (the
// lower layer under a half-transparent upper layer, the upper layer over a darkened lower
// layer, or both with a grid for the event layer). A white frame of the palette selection's
// size follows the pointer; with the pen on the lower or upper layer a left press makes a
// pending painting of the palette's block, which follows the pointer, and the left release
// writes it with its top-left cell under the pointer. A release off the map cancels it. The
// other tools, picking a stamp from the map with the right button, the selection and its
// commands are the MapToolController's (get_tools()); the canvas takes the keyboard focus
// when clicked and handles their keys while it has it.
//
// The canvas shows the map's record and never changes it: a painting is handed on through
// signal_cells_painted(), and update_cells() shows the cells the record then holds.
//
// What the editor does with it. Showing a map: set_tileset(), load_layer_schemes() with the
// map's two layers, set_current_layer(), set_current_scale() (always after loading the
// layers: it builds the surfaces and the size request), set_current_drawing_tool(),
// enable_draw() and, outside the event layer, enable_tile_selection(). Taking the map away:
// clear(), disable_draw(), disable_tile_selection(). The main window forwards later changes of
// layer, zoom and tool to the three setters; choosing the lower or upper layer while a map is
// shown turns tile selection on if it was off. Every enable and disable may be repeated
// without effect. After an edit only the changed cells are redrawn.
class MapDrawingArea : public TiledMapDrawingArea, public ISelectTiles, public IPaintTiles {
  public:
    // `scrolled_window` shows the canvas (through a viewport); `palette` is whose selection is
    // painted; `session` keeps the selection, the clipboard and the picked stamp. All must
    // outlive the canvas.
    MapDrawingArea(const Gtk::ScrolledWindow& scrolled_window, TilePaletteDrawingArea& palette,
                   MapSession& session);
    ~MapDrawingArea() override;

    // Emitted for each applied painting that would change at least one cell: the block of
    // `ids` (cut to the map) whose top-left cell goes to map cell (x, y) of `layer`. The editor
    // hands it to the project document, which writes the map record, records the undo step and
    // announces the changed cells; only then does the canvas show them (update_cells).
    using CellsPaintedSignal =
        sigc::signal<void(LayerType layer, int x, int y, const TileGrid& ids)>;
    CellsPaintedSignal& signal_cells_painted() { return signal_cells_painted_; }

    // Asked by the Zoom tool: one zoom step in (+1) or out (-1) keeping the map point at canvas
    // pixel (x, y) under the pointer. The main window zooms.
    using ZoomRequestedSignal = sigc::signal<void(int step, double x, double y)>;
    ZoomRequestedSignal& signal_zoom_requested() { return signal_zoom_requested_; }

    // The session whose selection, clipboard and picked stamp the canvas shows and its tools
    // change.
    MapSession& session() { return session_; }
    const MapSession& session() const { return session_; }

    MapToolController& get_tools() { return tools_; }
    const MapToolController& get_tools() const { return tools_; }

    // On the event layer (whatever the tool) the pointer and the keys act on the shown map's
    // events (EventLayerInput); each event is drawn at its cell by its first page, over both
    // layers and the grid, and the party's and vehicles' start cells show their flags.
    EventLayerInput& get_event_input() { return event_input_; }
    // A double-click, or New Event… and Edit Event… of the menu, asks for the Event dialog at
    // `cell` (map cells).
    sigc::signal<void(Point cell)>& signal_open_event() { return event_input_.signal_open_event(); }

    // What the tools paint: the block picked from the map, or else the palette's selection
    // (tile ids of the current layer's sheet); no cells when there is neither.
    TileGrid stamp() const;
    // Makes `ids` (cells of the current layer) the session's picked stamp. The palette shows
    // them selected when they are a rectangle of its sheet, and no selection otherwise; a new
    // selection in the palette makes the palette's block the stamp again.
    void pick_stamp(const TileGrid& ids);

    // Tool support for the MapToolController. The preview shows `block` on the layer's
    // surfaces in place of what the map holds until drop_preview() (one at a time; showing
    // another block re-renders only the cells that differ from the last one).
    void show_preview(LayerType layer, const CellBlock& block);
    void drop_preview();
    // The layer as the map holds it, without the preview.
    const TileGrid& unpreviewed_layer(LayerType layer) const;
    // Hands a finished action's block to signal_cells_painted() (nothing for no cells).
    void emit_cells(LayerType layer, const CellBlock& block);
    void request_zoom(int step, double x, double y) { signal_zoom_requested_.emit(step, x, y); }
    // Makes `ids` a pending painting that follows the pointer; false when it cannot be shown.
    bool start_paste(const TileGrid& ids);
    // Redraws the cells of `cells` (map cells) and the frame around them.
    void queue_cells_redraw(const Rect& cells);
    // The same for cells written on `layer`: on the lower layer with the cells around them.
    void queue_written_redraw(LayerType layer, const Rect& cells);

    // Shows the cells of `cells` (map cells) of `layer` as `source`, a whole layer of the map's
    // size, now holds them: they are rendered again and only they are redrawn.
    void update_cells(LayerType layer, const Rect& cells, const TileGrid& source);

    // Connects the pointer handlers (motion, leave, press, release); disabling disconnects
    // them, forgets the hover rectangle and cancels a pending painting.
    void enable_tile_selection();
    void disable_tile_selection();
    bool is_tile_selection_enabled() const { return press_connection_.connected(); }

    // Also redraws. Choosing the lower or upper layer while a map is shown (layers loaded and
    // drawing enabled) enables tile selection.
    void set_current_layer(LayerType layer) override;
    // Rebuilds the layer surfaces for the new cell size and asks for the map's size in pixels
    // (map cells × 32, 16, 8 or 4); the next redraw renders the whole visible part. A pending
    // painting, made for the old cell size, is cancelled.
    void set_current_scale(Scale scale) override;
    // Cancels what the previous tool had in progress.
    void set_current_drawing_tool(DrawingTool tool) override;
    // Drops the tileset, the layers, the surfaces, the hover rectangle and the last painting,
    // and withdraws the size request.
    void clear() override;

    // The hover rectangle in map cells: the cell under the pointer with the size of the
    // palette's block; (0, 0, 0, 0) while the pointer is not over the map.
    Rect get_tile_selector() const override { return tile_selector_; }
    void set_tile_selector(const Rect& selector) override;

    const std::shared_ptr<Tileset>& get_tileset() const override {
        return TiledMapDrawingArea::get_tileset();
    }
    void set_tileset(std::shared_ptr<Tileset> tileset) override;
    const Painting& get_painting() const override { return painting_; }
    void set_painting(Painting painting) override;

  protected:
    bool draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) override;

    TiledMapDrawingArea& painting_area() override { return *this; }
    Rect painting_position() const override { return tile_selector_; }
    void on_cells_painted(LayerType layer, int x, int y, const TileGrid& ids) override;

  private:
    bool on_pointer_motion(GdkEventMotion* event);
    bool on_pointer_leave(GdkEventCrossing* event);
    bool on_button_press(GdkEventButton* event);
    bool on_button_release(GdkEventButton* event);
    bool on_key_press(GdkEventKey* event);
    // The size of the hover rectangle: the pending paste's, else the stamp's (one cell for the
    // Eraser without a stamp).
    Rect hover_block() const;
    bool has_picked_stamp() const;
    void on_selection_changed(const Rect& before, const Rect& now);
    // The cell under canvas pixel (x, y); false when that pixel is off the map.
    bool cell_at(double x, double y, Point& cell) const;
    // Moves the hover rectangle to the cell under (x, y); false when that is off the map.
    bool hover_at(double x, double y);
    // The cells to have on the layer surfaces for drawing the clip of `ctx`: the page, and
    // what the clip asks for beyond it.
    Rect cells_to_render(const Cairo::RefPtr<Cairo::Context>& ctx) const;
    // The cells the pending painting covers at the hover rectangle.
    Rect painting_cells() const;
    bool map_shown() const;
    // The events and start flags of the shown map inside the clip of `ctx`.
    void draw_events(const Cairo::RefPtr<Cairo::Context>& ctx);

    TilePaletteDrawingArea& palette_;
    MapSession& session_;
    Painting painting_;
    Rect tile_selector_;
    CellsPaintedSignal signal_cells_painted_;
    ZoomRequestedSignal signal_zoom_requested_;
    // The preview on the surfaces: `area` of `layer` shows the previewed block; `original` is
    // the layer as the map holds it.
    struct Preview {
        bool active = false;
        LayerType layer = LAYER_TYPE_LOWER;
        Rect area;
        TileGrid original;
    } preview_;
    MapToolController tools_{*this};
    EventLayerInput event_input_{session_, *this};
    // Made for the tileset and project folder of the shown map when first needed.
    std::unique_ptr<EventPainter> event_painter_;
    sigc::connection motion_connection_;
    sigc::connection leave_connection_;
    sigc::connection press_connection_;
    sigc::connection release_connection_;
};

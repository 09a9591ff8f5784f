#pragma once

#include <sigc++/signal.h>

#include <memory>

#include "core/map_session.h"
#include "ui/event_layer_input.h"
#include "ui/ipaint_tiles.h"
#include "ui/iselect_tiles.h"
#include "ui/map_keyboard.h"
#include "ui/map_tool_controller.h"
#include "ui/tiled_map_drawing_area.h"

class EventPainter;
class TilePaletteDrawingArea;

// The map canvas: draws the editing session's shown map at the session's zoom, seen from its
// layer (the lower layer under a half-transparent upper layer, the upper layer over a darkened
// lower layer, or both with a grid for the event layer), with the session's preview over the
// document's cells, the selection's frame and a white frame of the stamp's size that follows
// the pointer. It keeps no cells of its own: it draws what the document and the session hold
// and redraws what their signals announce (only the changed cells).
//
// Its input is a thin layer over the session's tools (MapTools): it turns the pointer into
// map cells and the keys into the tools' commands, hands them on, and shows the right button's
// menu of the Select tool (get_tools()). It takes the keyboard focus when clicked and handles
// the tools' keys while it has it.
//
// What the editor does with it. Showing the session's map: set_tileset(), show_map() (after
// the session shows the map and has its zoom), enable_draw() and enable_tile_selection().
// Taking the map away: clear(), disable_draw(), disable_tile_selection(). Later changes of
// layer, zoom and tool reach it from the session; choosing a layer while a map is shown turns
// the pointer handling on if it was off. Every enable and disable may be repeated without
// effect.
class MapDrawingArea : public TiledMapDrawingArea, public ISelectTiles, public IPaintTiles {
  public:
    // `scrolled_window` shows the canvas (through a viewport); `palette` is whose selection is
    // painted; `session` is what is drawn and whose tools act. All must outlive the canvas.
    MapDrawingArea(const Gtk::ScrolledWindow& scrolled_window, TilePaletteDrawingArea& palette,
                   MapSession& session);
    ~MapDrawingArea() override;

    // Asked by the Zoom tool: one zoom step in (+1) or out (-1) keeping the map point at canvas
    // pixel (x, y) under the pointer. The main window zooms.
    using ZoomRequestedSignal = sigc::signal<void(int step, double x, double y)>;
    ZoomRequestedSignal& signal_zoom_requested() { return signal_zoom_requested_; }

    MapSession& session() { return session_; }
    const MapSession& session() const { return session_; }
    MapToolController& get_tools() { return tools_; }
    // The keyboard cursor's keys (MapKeyboard).
    MapKeyboard& get_keyboard() { return keyboard_; }
    const MapToolController& get_tools() const { return tools_; }

    // On the event layer (whatever the tool) the pointer and the keys act on the shown map's
    // events (EventLayerInput); each event is drawn at its cell by its first page, over both
    // layers and the grid, and the party's and vehicles' start cells show their flags.
    EventLayerInput& get_event_input() { return event_input_; }
    // A double-click, or New Event… and Edit Event… of the menu, asks for the Event dialog at
    // `cell` (map cells).
    sigc::signal<void(Point cell)>& signal_open_event() { return event_input_.signal_open_event(); }

    // The session's layer and tool.
    LayerType get_current_layer() const { return session_.layer(); }
    DrawingTool get_current_drawing_tool() const { return session_.tool(); }

    // What the tools paint: the block picked from the map, or else the palette's selection
    // (tile ids of the current layer's sheet); no cells when there is neither.
    TileGrid stamp() const;
    // Makes `ids` (cells of the current layer) the session's picked stamp. The palette shows
    // them selected when they are a rectangle of its sheet, and no selection otherwise; a new
    // selection in the palette makes the palette's block the stamp again.
    void pick_stamp(const TileGrid& ids);
    // Redraws the cells of `cells` (map cells) and the frame around them.
    void queue_cells_redraw(const Rect& cells);
    // The same for cells written on `layer`: on the lower layer with the cells around them.
    void queue_written_redraw(LayerType layer, const Rect& cells);

    // Takes the size of the session's shown map and builds the surfaces for the session's
    // zoom with the size request (map cells × 32, 16, 8 or 4 pixels); the next redraw renders
    // the whole visible part.
    void show_map();

    // Connects the pointer handlers (motion, leave, press, release); disabling disconnects
    // them, forgets the hover rectangle and cancels what the tools have in progress.
    void enable_tile_selection();
    void disable_tile_selection();
    bool is_tile_selection_enabled() const { return press_connection_.connected(); }

    // The character sheets are read again for the events drawn next, and the map is redrawn:
    // a sheet was replaced, renamed or deleted.
    void forget_character_sheets();

    // Drops the tileset, the surfaces, the hover rectangle and the last painting, and
    // withdraws the size request.
    void clear() override;

    // The hover rectangle in map cells: the cell under the pointer with the size of the
    // stamp; (0, 0, 0, 0) while the pointer is not over the map.
    Rect get_tile_selector() const override { return tile_selector_; }
    void set_tile_selector(const Rect& selector) override;

    const std::shared_ptr<Tileset>& get_tileset() const override {
        return TiledMapDrawingArea::get_tileset();
    }
    void set_tileset(std::shared_ptr<Tileset> tileset) override;
    const Painting& get_painting() const override { return painting_; }
    void paint_with_pencil(Rect selector) override;
    void apply_painted_tiles(LayerType layer) override;
    void cancel_painting() override;

  protected:
    bool draw_area(const Cairo::RefPtr<Cairo::Context>& ctx) override;

  private:
    bool on_pointer_motion(GdkEventMotion* event);
    bool on_pointer_leave(GdkEventCrossing* event);
    bool on_button_press(GdkEventButton* event);
    bool on_button_release(GdkEventButton* event);
    bool on_key_press(GdkEventKey* event);
    void on_cursor_changed(Point before, Point now);
    void on_view_changed();
    void on_preview_changed(const MapSession::PreviewChange& change);
    void on_cells_changed(int map_id, LayerType layer, const Rect& cells);
    // Builds the image of the session's floating stamp at the current zoom, or drops it.
    void update_painting();
    // The size of the hover rectangle: the floating stamp's, else the stamp's (one cell for
    // the Eraser without a stamp).
    Rect hover_block() const;
    bool has_picked_stamp() const;
    // The cell under canvas pixel (x, y); false when that pixel is off the map.
    bool cell_at(double x, double y, Point& cell) const;
    // Moves the hover rectangle to the cell under (x, y); false when that is off the map.
    bool hover_at(double x, double y);
    // The cells to have on the layer surfaces for drawing the clip of `ctx`: the page, and
    // what the clip asks for beyond it.
    Rect cells_to_render(const Cairo::RefPtr<Cairo::Context>& ctx) const;
    // The cells the pending painting covers.
    Rect painting_cells() const;
    bool map_shown() const;
    // The events and start flags of the shown map inside the clip of `ctx`.
    void draw_events(const Cairo::RefPtr<Cairo::Context>& ctx);

    TilePaletteDrawingArea& palette_;
    MapSession& session_;
    Painting painting_;
    LayerType painting_layer_ = LAYER_TYPE_LOWER;
    Point painting_at_;  // map cell of the painting's top-left cell, for joined terrain
    Rect tile_selector_;
    ZoomRequestedSignal signal_zoom_requested_;
    MapToolController tools_{*this};
    MapKeyboard keyboard_{*this, session_};
    // Whether the keyboard moved the cursor since the pointer last moved over the map.
    bool keys_moved_cursor_ = false;
    EventLayerInput event_input_{session_, *this};
    // Made for the tileset and project folder of the shown map when first needed.
    std::unique_ptr<EventPainter> event_painter_;
    sigc::connection motion_connection_;
    sigc::connection leave_connection_;
    sigc::connection press_connection_;
    sigc::connection release_connection_;
    // The session's and the document's announcements.
    std::vector<sigc::connection> followed_;
};

#pragma once

#include <sigc++/sigc++.h>

#include <memory>
#include <optional>

#include "core/cell_preview.h"
#include "core/enums.h"
#include "core/event_layer_tool.h"
#include "core/map_cell_view.h"
#include "core/map_copy.h"
#include "core/point.h"
#include "core/project_document.h"
#include "core/project_file.h"
#include "core/rect.h"
#include "core/tile_grid.h"

// The editing session of an open project: which map is shown, the layer, the tool and the zoom
// the user works at, the selection, the cells kept by Copy and Cut, the stamp picked from a
// map, and the tools (MapTools) with the preview of their action in progress. It is the one
// owner of all of that, beside the ProjectDocument that owns the model; the window's controls
// and the canvas read it here and change it through it, and follow its signals. The canvas
// draws the document's cells with the preview over them (cell_view()) and keeps no cells of
// its own.
//
// It follows the document: when the document removes the shown map, reads it again from a file
// that is gone, or takes another map tree without it, the session lets the map go (shown map 0),
// so that nothing is ever shown or painted of a record that no longer exists.
class MapTools;

class MapSession {
  public:
    explicit MapSession(ProjectDocument& document);
    ~MapSession();
    MapSession(const MapSession&) = delete;
    MapSession& operator=(const MapSession&) = delete;

    ProjectDocument& document() { return document_; }
    const ProjectDocument& document() const { return document_; }

    // The shown map (0: none). show() takes only a map the document has loaded (or 0) and
    // returns whether that map is now the shown one. Showing another map forgets the selection.
    int shown_map() const { return shown_map_; }
    bool show(int map_id);
    void let_go() { show(0); }

    // The view: layer, tool and zoom. Each setter cancels what the tools have in progress
    // (another tool than Select also forgets the selection; the Pen's stamp goes to another
    // layer) and announces the change through signal_view_changed(); setting the value already
    // held does nothing.
    LayerType layer() const { return layer_; }
    void set_layer(LayerType layer);
    DrawingTool tool() const { return tool_; }
    void set_tool(DrawingTool tool);
    Scale zoom() const { return zoom_; }
    void set_zoom(Scale zoom);
    // Whether the layer takes tiles (lower or upper; not the event layer).
    bool on_tile_layer() const { return layer_ == LAYER_TYPE_LOWER || layer_ == LAYER_TYPE_UPPER; }

    // The selection of the Select tool, in map cells, normalised; (0, 0, 0, 0) for none.
    const Rect& selection() const { return selection_; }
    void set_selection(const Rect& selection);

    // The cells Copy and Cut keep, for Paste on any map and layer; kept across maps and
    // projects for as long as the session lives.
    const TileGrid& clipboard() const { return clipboard_; }
    void set_clipboard(TileGrid cells) { clipboard_ = std::move(cells); }

    // The maps Copy Map keeps, for Paste Map in this project or another one opened later.
    const map_copy::CopiedMaps& map_clipboard() const { return map_clipboard_; }
    void set_map_clipboard(map_copy::CopiedMaps maps) { map_clipboard_ = std::move(maps); }

    // The stamp picked from a map with the right button, and the palette's selection (sheet
    // cells) that was made to show it: it is the stamp while the palette still shows that
    // selection; a new palette selection makes the palette's block the stamp again.
    const TileGrid& picked_stamp() const { return picked_stamp_; }
    const Rect& picked_palette_selection() const { return picked_palette_selection_; }
    void set_picked_stamp(TileGrid ids, const Rect& palette_selection);
    bool has_picked_stamp(const Rect& palette_selection) const {
        return !picked_stamp_.empty() && palette_selection == picked_palette_selection_;
    }

    // What the pointer and keys do to the shown map's events on the event layer: the selected
    // event, a drag, the event kept by Copy and Cut. It works on the shown map.
    EventLayerTool& events() { return events_; }
    const EventLayerTool& events() const { return events_; }

    // Where the user is, for Save to record in the project file.
    project_file::Settings place() const;

    // The drawing tools at work on the shown map.
    MapTools& tools() { return *tools_; }
    const MapTools& tools() const { return *tools_; }

    // What the tools show of their action in progress; kind NONE when nothing. Only the tools
    // set it.
    const CellPreview& preview() const { return preview_; }
    void set_preview(CellPreview preview);
    void drop_preview() { set_preview(CellPreview{}); }
    // The shown map's cells as a view draws them: the record's layers with a CELLS preview in
    // place of the cells it covers. Empty while no map is shown. Valid until the next change.
    MapCellView cell_view() const;
    // The same as the map canvas draws it: with a floating stamp on the lower layer, too, in
    // place of the cells it covers, so that the terrain around it looks as it will once the
    // stamp is written.
    MapCellView canvas_view() const;

    // A preview change: the map cells the preview covered before and covers now, and within
    // them the cells whose id canvas_view() shows changed (only those are rendered again), all
    // of one layer unless `layer` is empty (a preview moved to the other layer).
    struct PreviewChange {
        Rect before;
        Rect now;
        Rect changed_cells;
        std::optional<LayerType> layer;
    };

    // The shown map changed; its argument is the map shown before.
    sigc::signal<void(int previous)>& signal_shown_map_changed() {
        return signal_shown_map_changed_;
    }
    // The layer, the tool or the zoom changed.
    sigc::signal<void()>& signal_view_changed() { return signal_view_changed_; }
    sigc::signal<void(const PreviewChange&)>& signal_preview_changed() {
        return signal_preview_changed_;
    }
    // The selection changed from `before` to `now` (map cells).
    sigc::signal<void(const Rect& before, const Rect& now)>& signal_selection_changed() {
        return signal_selection_changed_;
    }

    // The keyboard cursor: the cell of the shown map that the keys act on. set_cursor() keeps
    // it on the shown map (at (0, 0) without one) and announces a move.
    Point cursor() const { return cursor_; }
    void set_cursor(Point cell);
    sigc::signal<void(Point before, Point now)>& signal_cursor_changed() {
        return signal_cursor_changed_;
    }

  private:
    // Lets the shown map go when the document no longer has its record.
    void follow_document();
    MapCellView view_with(const CellPreview* preview, MapCellView::Stamp stamp) const;
    // The cells of the two previews' areas whose shown id differs between them.
    // Sets `change.changed_cells` and `change.layer`.
    void find_changed_cells(const CellPreview& before, const CellPreview& now,
                            PreviewChange& change) const;

    ProjectDocument& document_;
    int shown_map_ = 0;
    LayerType layer_ = LAYER_TYPE_LOWER;
    DrawingTool tool_ = DRAWING_TOOL_PEN;
    Scale zoom_ = SCALE_1_1;
    Rect selection_;
    TileGrid clipboard_;
    map_copy::CopiedMaps map_clipboard_;
    TileGrid picked_stamp_;
    Rect picked_palette_selection_;
    CellPreview preview_;
    EventLayerTool events_{document_};

    sigc::signal<void(int)> signal_shown_map_changed_;
    Point cursor_;
    sigc::signal<void(Point, Point)> signal_cursor_changed_;
    sigc::signal<void()> signal_view_changed_;
    sigc::signal<void(const Rect&, const Rect&)> signal_selection_changed_;
    sigc::signal<void(const PreviewChange&)> signal_preview_changed_;
    sigc::connection tree_connection_;
    sigc::connection replaced_connection_;
    // Last: the tools follow the signals above.
    std::unique_ptr<MapTools> tools_;
};

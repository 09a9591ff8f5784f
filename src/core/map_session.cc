#include "core/map_session.h"

#include <algorithm>

#include "core/map.h"
#include "core/map_tools.h"

namespace {

bool is_empty(const Rect& r) { return r.width <= 0 || r.height <= 0; }

Rect unite(const Rect& a, const Rect& b) {
    if (is_empty(a)) return b;
    if (is_empty(b)) return a;
    return a.unite(b);
}

}  // namespace

MapSession::MapSession(ProjectDocument& document) : document_(document) {
    // Connected first, before any view of the document, so that no view hears of a change to
    // a map the session is about to let go.
    tree_connection_ = document_.signal_tree_changed().connect(
        sigc::hide(sigc::mem_fun(*this, &MapSession::follow_document)));
    replaced_connection_ = document_.signal_map_replaced().connect(
        sigc::hide(sigc::hide(sigc::mem_fun(*this, &MapSession::follow_document))));
    tools_ = std::make_unique<MapTools>(*this);
}

MapSession::~MapSession() {
    tools_.reset();
    tree_connection_.disconnect();
    replaced_connection_.disconnect();
}

void MapSession::follow_document() {
    if (shown_map_ != 0 && !document_.is_loaded(shown_map_)) let_go();
}

bool MapSession::show(int map_id) {
    if (map_id < 0 || (map_id != 0 && !document_.is_loaded(map_id))) return false;
    if (map_id == shown_map_) return true;
    const int previous = shown_map_;
    shown_map_ = map_id;
    set_selection(Rect{});
    events_.set_map(map_id);
    set_cursor(cursor_);  // kept on the map now shown
    signal_shown_map_changed_.emit(previous);
    return true;
}

void MapSession::set_cursor(Point cell) {
    const Map* map = document_.map(shown_map_);
    const int width = map ? map->get_width() : 1, height = map ? map->get_height() : 1;
    cell.x = std::clamp(cell.x, 0, width - 1);
    cell.y = std::clamp(cell.y, 0, height - 1);
    if (cell == cursor_) return;
    const Point before = cursor_;
    cursor_ = cell;
    signal_cursor_changed_.emit(before, cursor_);
}

void MapSession::set_layer(LayerType layer) {
    if (layer == layer_) return;
    layer_ = layer;
    tools_->layer_changed();
    signal_view_changed_.emit();
}

void MapSession::set_tool(DrawingTool tool) {
    if (tool == tool_) return;
    tools_->cancel();
    if (tool != DRAWING_TOOL_SELECT) tools_->reset();
    tool_ = tool;
    signal_view_changed_.emit();
}

void MapSession::set_zoom(Scale zoom) {
    if (zoom == zoom_) return;
    tools_->cancel();
    zoom_ = zoom;
    signal_view_changed_.emit();
}

void MapSession::set_selection(const Rect& selection) {
    if (selection == selection_) return;
    const Rect before = selection_;
    selection_ = selection;
    signal_selection_changed_.emit(before, selection_);
}

void MapSession::set_picked_stamp(TileGrid ids, const Rect& palette_selection) {
    picked_stamp_ = std::move(ids);
    picked_palette_selection_ = palette_selection;
}

project_file::Settings MapSession::place() const {
    return project_file::Settings{layer_type_to_int(layer_), shown_map_, scale_to_int(zoom_)};
}

MapCellView MapSession::cell_view() const {
    return view_with(&preview_, MapCellView::Stamp::LEFT_OUT);
}

MapCellView MapSession::canvas_view() const {
    return view_with(&preview_, MapCellView::Stamp::SHOWN_ON_LOWER);
}

MapCellView MapSession::view_with(const CellPreview* preview, MapCellView::Stamp stamp) const {
    const Map* map = document_.map(shown_map_);
    if (!map) return {};
    return MapCellView(map->get_lower_layer(), map->get_upper_layer(), preview, stamp);
}

void MapSession::set_preview(CellPreview preview) {
    if (preview == preview_) return;
    PreviewChange change{preview_.area(), preview.area(), Rect{}, std::nullopt};
    find_changed_cells(preview_, preview, change);
    preview_ = std::move(preview);
    signal_preview_changed_.emit(change);
}

void MapSession::find_changed_cells(const CellPreview& before, const CellPreview& now,
                                    PreviewChange& change) const {
    constexpr MapCellView::Stamp stamp = MapCellView::Stamp::SHOWN_ON_LOWER;
    const MapCellView old_view = view_with(&before, stamp);
    const MapCellView new_view = view_with(&now, stamp);
    // What each view shows in place of the record's cells (an upper layer's floating stamp is
    // drawn over the map, not among its cells).
    const CellPreview* shown_before = old_view.preview();
    const CellPreview* shown_now = new_view.preview();
    const Rect map{0, 0, new_view.width(), new_view.height()};
    const Rect all = unite(shown_before ? before.area() : Rect{}, shown_now ? now.area() : Rect{})
                         .intersect(map);
    if (is_empty(all)) return;
    if (shown_before && shown_now && before.layer != now.layer) {
        change.changed_cells = all;
        return;
    }
    // Cells of one layer shown before and now, or shown and then dropped (or the other way
    // round): compare what each view shows over both areas, so that a drag renders the strip
    // it adds, not the whole shape again, a stamp moving by a cell renders the cells it leaves
    // and enters, and dropping a preview the record now holds renders nothing.
    const LayerType layer = shown_now ? now.layer : before.layer;
    change.layer = layer;
    int left = all.x + all.width, top = all.y + all.height, right = all.x - 1, bottom = all.y - 1;
    for (int y = all.y; y < all.y + all.height; ++y) {
        for (int x = all.x; x < all.x + all.width; ++x) {
            if (old_view.at(layer, x, y) == new_view.at(layer, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= left) change.changed_cells = Rect{left, top, right - left + 1, bottom - top + 1};
}

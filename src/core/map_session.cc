#include "core/map_session.h"

MapSession::MapSession(ProjectDocument& document) : document_(document) {
    // Connected first, before any view of the document, so that no view hears of a change to
    // a map the session is about to let go.
    tree_connection_ = document_.signal_tree_changed().connect(
        sigc::hide(sigc::mem_fun(*this, &MapSession::follow_document)));
    replaced_connection_ = document_.signal_map_replaced().connect(
        sigc::hide(sigc::hide(sigc::mem_fun(*this, &MapSession::follow_document))));
}

MapSession::~MapSession() {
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
    signal_shown_map_changed_.emit(previous);
    return true;
}

void MapSession::set_layer(LayerType layer) {
    if (layer == layer_) return;
    layer_ = layer;
    signal_view_changed_.emit();
}

void MapSession::set_tool(DrawingTool tool) {
    if (tool == tool_) return;
    tool_ = tool;
    signal_view_changed_.emit();
}

void MapSession::set_zoom(Scale zoom) {
    if (zoom == zoom_) return;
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

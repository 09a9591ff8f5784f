/*
 * Edits a map's two tile layers and its event list while keeping them in step with the map's size.
 * Layers are replaced only by grids of the map's own shape, while resizing and shifting treat both
 * layers and the events together. The event list stays sorted by id with at most one event per
 * cell; lookups by id are binary searches that depend on that order, so each change to the list
 * has to preserve it. Edits check their input before touching the record, so a refused one leaves
 * it as it was. The text dump reads the same state.
 */
#include "core/map.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>

#include "core/point.h"

namespace {

const char* direction_name(Direction direction) {
    switch (direction) {
        case DIRECTION_NONE:
            return "DIRECTION_NONE";
        case DIRECTION_UP:
            return "DIRECTION_UP";
        case DIRECTION_DOWN:
            return "DIRECTION_DOWN";
        case DIRECTION_LEFT:
            return "DIRECTION_LEFT";
        case DIRECTION_RIGHT:
            return "DIRECTION_RIGHT";
    }
    // Reached only by a value outside the enumerators; the empty string still gives the %s in
    // shift's warning something valid to print.
    return "";
}

bool size_in_range(int32_t value) { return value >= Map::MIN_SIZE && value <= Map::MAX_SIZE; }

// A new rows × columns layer holding the top-left overlap of `old`.
TileGrid resized(const TileGrid& old, int rows, int columns) {
    // Rows are copied one at a time because the two grids differ in row length: going from 20 to
    // 25 columns, row 3 starts at cell 60 in the old grid and at 75 in the new. With 15 rows cut
    // to 10, keep_rows is 10 and keep_columns stays 20.
    TileGrid grid(rows, columns);
    const int keep_rows = std::min(rows, old.rows);
    const int keep_columns = std::min(columns, old.columns);
    for (int y = 0; y < keep_rows; ++y) {
        auto from = old.cells.begin() + static_cast<std::ptrdiff_t>(old.index(0, y));
        std::copy(from, from + keep_columns,
                  grid.cells.begin() + static_cast<std::ptrdiff_t>(grid.index(0, y)));
    }
    return grid;
}

// Moves the cells in place; each cell is read before it is overwritten.
void shift_grid(TileGrid& grid, Direction direction, int32_t amount) {
    auto& cells = grid.cells;
    const size_t rows = static_cast<size_t>(grid.rows);
    const size_t columns = static_cast<size_t>(grid.columns);
    const size_t step = static_cast<size_t>(amount);
    switch (direction) {
        case DIRECTION_UP:
        case DIRECTION_DOWN: {
            // Rows lie one after another, so a vertical shift is a single block move. With 5 rows
            // of 4 columns and a step of 2, moved is 12 and offset is 8: up copies cells 8-19 to
            // 0-11 and clears 12-19. A step of 5 or more gives moved 0, which clears the whole
            // grid; testing first also keeps the unsigned subtraction from wrapping.
            const size_t moved = step >= rows ? 0 : (rows - step) * columns;
            const size_t offset = cells.size() - moved;
            if (direction == DIRECTION_UP) {
                std::copy(cells.begin() + offset, cells.end(), cells.begin());
                std::fill(cells.begin() + moved, cells.end(), 0);
            } else {
                // Source and destination overlap with the destination further on, so the copy runs
                // from the end; a forward copy would overwrite cells it had yet to read.
                std::copy_backward(cells.begin(), cells.begin() + moved, cells.end());
                std::fill(cells.begin(), cells.begin() + offset, 0);
            }
            break;
        }
        case DIRECTION_LEFT:
        case DIRECTION_RIGHT: {
            // A sideways shift works within each row, so that cells never spill into the
            // neighbouring one. For a row 1 2 3 4 5 and a step of 2, moved is 3: left gives 3 4 5
            // 0 0 and right gives 0 0 1 2 3.
            const size_t moved = step >= columns ? 0 : columns - step;
            for (size_t y = 0; y < rows; ++y) {
                auto row = cells.begin() + static_cast<std::ptrdiff_t>(y * columns);
                if (direction == DIRECTION_LEFT) {
                    std::copy(row + (columns - moved), row + columns, row);
                    std::fill(row + moved, row + columns, 0);
                } else {
                    std::copy_backward(row, row + moved, row + columns);
                    std::fill(row, row + (columns - moved), 0);
                }
            }
            break;
        }
        case DIRECTION_NONE:
            break;
    }
}

void append_layer(std::string& out, const char* title, const TileGrid& grid) {
    out += title;
    // Room enough for the longest 32-bit value: 11 characters for -2147483648, then the space and
    // the terminator.
    char number[16];
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        // The line break comes before each row, so the last row is left unterminated and the
        // caller has to start its next label with a newline.
        if (grid.columns > 0 && i % static_cast<size_t>(grid.columns) == 0) out += '\n';
        std::snprintf(number, sizeof number, "%i ", grid.cells[i]);
        out += number;
    }
}

bool is_shift(Direction direction) {
    return direction == DIRECTION_UP || direction == DIRECTION_DOWN ||
           direction == DIRECTION_LEFT || direction == DIRECTION_RIGHT;
}

// Ordering for std::lower_bound, which compares an element with a bare id.
bool by_id(const MapEvent& event, int id) { return event.id < id; }

}  // namespace

Map::Map(std::string name) : name_(std::move(name)) {}

bool Map::set_layer(TileGrid& target, TileGrid&& layer, const char* which) {
    // The cell count is compared as well as the shape: index(0, rows) is the position just past
    // the last row, so a grid whose cell vector disagrees with its own dimensions is refused too.
    if (layer.rows != height_ || layer.columns != width_ ||
        layer.cells.size() != layer.index(0, layer.rows)) {
        g_warning("map: %s layer of %dx%d cells refused: the map is %dx%d", which, layer.columns,
                  layer.rows, width_, height_);
        return false;
    }
    target = std::move(layer);
    return true;
}

void Map::set_lower_layer(TileGrid layer) { set_layer(lower_layer_, std::move(layer), "lower"); }

void Map::set_upper_layer(TileGrid layer) { set_layer(upper_layer_, std::move(layer), "upper"); }

TileGrid* Map::layer(LayerType type) {
    // Casting const away is sound here because this overload runs only on a non-const map.
    return const_cast<TileGrid*>(static_cast<const Map&>(*this).layer(type));
}

const TileGrid* Map::layer(LayerType type) const {
    switch (type) {
        case LAYER_TYPE_LOWER:
            return &lower_layer_;
        case LAYER_TYPE_UPPER:
            return &upper_layer_;
        case LAYER_TYPE_EVENT:
            break;
    }
    return nullptr;
}

bool Map::set_size(int32_t width, int32_t height) {
    // Both dimensions are checked before anything changes, so a bad height cannot leave the map
    // half resized. The GLib call only logs, hence the explicit return. The logged bounds are
    // exclusive and match MIN_SIZE and MAX_SIZE: above 1 and below 500 is 2 to 499.
    if (!size_in_range(width)) {
        g_return_if_fail_warning(G_LOG_DOMAIN, "map_set_size", "(_tmp0_ > 1) && (_tmp1_ < 500)");
        return false;
    }
    if (!size_in_range(height)) {
        g_return_if_fail_warning(G_LOG_DOMAIN, "map_set_size", "(_tmp2_ > 1) && (_tmp3_ < 500)");
        return false;
    }
    if (width == width_ && height == height_) return true;
    lower_layer_ = resized(lower_layer_, height, width);
    upper_layer_ = resized(upper_layer_, height, width);
    width_ = width;
    height_ = height;
    // Only the right and bottom edges need testing, since the top-left corner stays fixed and
    // event coordinates are not negative. Erasing keeps the remaining events in id order.
    std::erase_if(events_, [width, height](const MapEvent& event) {
        return event.x >= width || event.y >= height;
    });
    return true;
}

// The pointers lead into the map's own event list, so use them before the events are next changed.
std::vector<const MapEvent*> Map::events_outside(int32_t width, int32_t height) const {
    std::vector<const MapEvent*> dropped;
    for (const MapEvent& event : events_)
        if (event.x >= width || event.y >= height) dropped.push_back(&event);
    return dropped;
}

std::vector<const MapEvent*> Map::events_shifted_off(Direction direction, int32_t amount) const {
    std::vector<const MapEvent*> dropped;
    // Mirrors shift, which moves nothing for these arguments and so drops nothing.
    if (!is_shift(direction) || amount < 0) return dropped;
    for (const MapEvent& event : events_) {
        if (!contains(shifted_cell({event.x, event.y}, direction, amount)))
            dropped.push_back(&event);
    }
    return dropped;
}

Point Map::shifted_cell(Point cell, Direction direction, int32_t amount) {
    switch (direction) {
        case DIRECTION_UP:
            return {cell.x, cell.y - amount};
        case DIRECTION_DOWN:
            return {cell.x, cell.y + amount};
        case DIRECTION_LEFT:
            return {cell.x - amount, cell.y};
        case DIRECTION_RIGHT:
            return {cell.x + amount, cell.y};
        case DIRECTION_NONE:
            break;
    }
    return cell;
}

const MapEvent* Map::find_event(int id) const {
    auto it = std::lower_bound(events_.begin(), events_.end(), id, by_id);
    // lower_bound yields the first id not below the one sought, which may be a larger one, so
    // equality still has to be checked.
    return it != events_.end() && it->id == id ? &*it : nullptr;
}

const MapEvent* Map::event_at(int x, int y) const {
    for (const MapEvent& event : events_)
        if (event.x == x && event.y == y) return &event;
    return nullptr;
}

// The list is sorted, so its last event has the largest id. Gaps are not refilled: ids 1, 2 and 5
// give 6.
int Map::next_event_id() const { return events_.empty() ? 1 : events_.back().id + 1; }

bool Map::can_put_event(const MapEvent& event) const {
    if (event.id <= 0 || event.x < 0 || event.y < 0 || event.x >= width_ || event.y >= height_ ||
        event.pages.empty())
        return false;
    const MapEvent* there = event_at(event.x, event.y);
    // An event may keep the cell it already holds, which is what lets put_event replace one in
    // place.
    return there == nullptr || there->id == event.id;
}

bool Map::put_event(MapEvent event) {
    if (!can_put_event(event)) return false;
    auto it = std::lower_bound(events_.begin(), events_.end(), event.id, by_id);
    // The position found serves both cases. With ids 1, 3 and 7, putting 3 overwrites that event,
    // while putting 5 inserts it before 7 and keeps the order.
    if (it != events_.end() && it->id == event.id)
        *it = std::move(event);
    else
        events_.insert(it, std::move(event));
    return true;
}

bool Map::adopt_events(std::vector<MapEvent>&& events) {
    std::vector<bool> taken(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    int last_id = 0;
    for (const MapEvent& event : events) {
        // Requiring each id to exceed the previous one, starting from 0, proves in one test that
        // ids are positive, unique and sorted. The bounds tests must come before the cell index is
        // used below.
        if (event.id <= last_id || event.x < 0 || event.y < 0 || event.x >= width_ ||
            event.y >= height_ || event.pages.empty())
            return false;
        last_id = event.id;
        // Cells are numbered row by row: on a map 20 wide, an event at (3, 2) marks cell 43.
        const size_t cell = static_cast<size_t>(event.y) * width_ + static_cast<size_t>(event.x);
        if (taken[cell]) return false;
        taken[cell] = true;
    }
    events_ = std::move(events);
    return true;
}

bool Map::remove_event(int id) {
    auto it = std::lower_bound(events_.begin(), events_.end(), id, by_id);
    if (it == events_.end() || it->id != id) return false;
    events_.erase(it);
    return true;
}

void Map::shift(Direction direction, int32_t amount) {
    // A negative amount would turn into a huge step once shift_grid converts it to an unsigned
    // type.
    g_return_if_fail(amount >= 0);
    switch (direction) {
        case DIRECTION_UP:
        case DIRECTION_DOWN:
        case DIRECTION_LEFT:
        case DIRECTION_RIGHT:
            shift_grid(lower_layer_, direction, amount);
            shift_grid(upper_layer_, direction, amount);
            shift_events(direction, amount);
            return;
        case DIRECTION_NONE:
            break;
    }
    g_warning("model_map:831: Map Shift: Direction %s not supported!", direction_name(direction));
}

void Map::shift_events(Direction direction, int32_t amount) {
    std::vector<MapEvent> kept;
    kept.reserve(events_.size());
    for (MapEvent& event : events_) {
        // All events move by the same offset, so two that had different cells still do, and
        // keeping them in list order preserves the id order.
        const Point to = shifted_cell({event.x, event.y}, direction, amount);
        if (!contains(to)) continue;
        event.x = to.x;
        event.y = to.y;
        kept.push_back(std::move(event));
    }
    events_ = std::move(kept);
}

std::string Map::dump_text() const {
    std::string out;
    auto line = [&out](const char* label, const std::string& value) {
        out.append(label).append(value).append("\n");
    };
    auto number = [&line](const char* label, int32_t value) { line(label, std::to_string(value)); };
    auto flag = [&line](const char* label, bool value) { line(label, value ? "TRUE" : "FALSE"); };
    const std::string stars(32, '*');
    out.append(stars).append("\nMAP DATA\n").append(stars).append("\n");
    line("Name: ", name_);
    number("Width: ", width_);
    number("Height: ", height_);
    line("Tileset: ", tileset_);
    number("Scroll type: ", scroll_type_);
    out += "Panorama:\n";
    line("  Filename: ", panorama_filename_);
    flag("  Horz loop: ", panorama_horizontal_loop_);
    flag("  Horz autoscroll: ", panorama_horizontal_autoscroll_);
    number("  Horz autoscroll speed: ", panorama_horizontal_autoscroll_speed_);
    flag("  Vert loop: ", panorama_vertical_loop_);
    flag("  Vert autoscroll: ", panorama_vertical_autoscroll_);
    number("  Vert autoscroll speed: ", panorama_vertical_autoscroll_speed_);
    number("BGM type: ", bgm_type_);
    line("BGM filename: ", bgm_filename_);
    number("Backdrop type: ", backdrop_type_);
    line("Backdrop filename: ", backdrop_filename_);
    number("Teleport type: ", teleport_type_);
    flag("Teleport allowed: ", teleport_allow_);
    number("Escape type: ", escape_type_);
    flag("Escape allowed: ", escape_allow_);
    number("Save type: ", save_type_);
    flag("Save allowed: ", save_allow_);
    append_layer(out, "Lower layer:", lower_layer_);
    // The leading newline here, and in the encounter label below, ends the last tile row of the
    // layer before it.
    append_layer(out, "\nUpper layer:", upper_layer_);
    number("\nEnemy encounter steps: ", enemy_encounter_steps_);
    number("Save time: ", save_time_);
    out += '\n';
    return out;
}

void Map::print_data() const {
    const std::string text = dump_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

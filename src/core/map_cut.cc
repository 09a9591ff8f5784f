/*
 * Measures what a smaller size or a shift would push off a map and words it for a question to the
 * user, without changing the map. The overloads that take a map fill in the columns, rows, tiles
 * and event names. Those that take a document find the map, call the first ones and add the
 * starts, which only the document can tell. The finished MapCut then needs neither map nor
 * document to describe itself.
 */
#include "core/map_cut.h"

#include <algorithm>

#include "core/map.h"
#include "core/project_document.h"
#include "core/utils.h"

namespace {

std::string counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The non-empty cells of both layers outside columns [keep_x0, keep_x1) or rows
// [keep_y0, keep_y1), in cells of the map as it is.
long long tiles_outside(const Map& map, int keep_x0, int keep_x1, int keep_y0, int keep_y1) {
    long long tiles = 0;
    for (const TileGrid* grid : {&map.get_lower_layer(), &map.get_upper_layer()}) {
        for (int y = 0; y < grid->rows; ++y) {
            // A row outside the kept range counts in full; in a kept row only the cells left and
            // right of the kept columns count. So a cell in a cut column and a cut row is counted
            // once.
            const bool row_kept = y >= keep_y0 && y < keep_y1;
            for (int x = 0; x < grid->columns; ++x) {
                if (row_kept && x >= keep_x0 && x < keep_x1) continue;
                if (grid->at(x, y) != 0) ++tiles;
            }
        }
    }
    return tiles;
}

// "the event “Door”", "the events “A”, “B” and “C”", "the events “A”, …, “E” and 3 more".
std::string named_events(const std::vector<std::string>& names) {
    constexpr size_t NAMED = 5;
    std::string text = names.size() == 1 ? "the event " : "the events ";
    const size_t shown = std::min(names.size(), NAMED);
    for (size_t i = 0; i < shown; ++i) {
        // With exactly five names the last is joined by "and"; with six, all five shown are joined
        // by commas, because " and 1 more" follows.
        if (i > 0) text += i + 1 == shown && names.size() <= NAMED ? " and " : ", ";
        text += "“" + utils_shortened(names[i], 40) + "”";
    }
    if (names.size() > NAMED) text += " and " + std::to_string(names.size() - NAMED) + " more";
    return text;
}

std::vector<std::string> names_of(const std::vector<const MapEvent*>& events) {
    std::vector<std::string> names;
    for (const MapEvent* event : events) names.push_back(event->name);
    return names;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// "the party's start", "the starts of the party and the boat".
std::string named_starts(const std::vector<game_file::StartKind>& starts) {
    if (starts.size() == 1)
        return std::string("the ") + game_file::start_element(starts[0]) + "'s start";
    std::vector<std::string> whose;
    for (game_file::StartKind kind : starts)
        whose.push_back(std::string("the ") + game_file::start_element(kind));
    return "the starts of " + listed(whose);
}

}  // namespace

std::string MapCut::describe() const {
    std::string what;
    if (columns > 0) what = counted(columns, "column", "columns");
    if (rows > 0) what += (what.empty() ? "" : " and ") + counted(rows, "row", "rows");
    if (what.empty()) return "";
    std::vector<std::string> lost;
    // Zero tiles are mentioned only when no event or start is lost either, as in "1 column with 0
    // tiles will be cut off"; otherwise nothing would follow "with".
    if (tiles > 0 || (events.empty() && starts.empty()))
        lost.push_back(counted(tiles, "tile", "tiles"));
    if (!events.empty()) lost.push_back(named_events(events));
    if (!starts.empty()) lost.push_back(named_starts(starts));
    return what + " with " + listed(lost) + " will be cut off";
}

std::string MapCut::describe_starts() const {
    if (starts.empty()) return "";
    std::string text = named_starts(starts);
    // Both forms of named_starts() begin with a lower-case "the", so replacing the first letter is
    // enough to open a sentence.
    text[0] = 'T';
    return text + (starts.size() == 1 ? " goes" : " go") + " to the nearest cell left on the map.";
}

MapCut cut_by_resize(const Map& map, int width, int height) {
    const int old_width = map.get_width(), old_height = map.get_height();
    MapCut cut;
    cut.columns = std::max(0, old_width - width);
    cut.rows = std::max(0, old_height - height);
    // A map that only grows is not scanned. The smaller of old and new size bounds the kept part:
    // from 20 x 15 to 15 x 20 cells, columns 0 to 14 and rows 0 to 14 stay, and 5 columns are cut.
    if (cut.columns > 0 || cut.rows > 0)
        cut.tiles =
            tiles_outside(map, 0, std::min(width, old_width), 0, std::min(height, old_height));
    cut.events = names_of(map.events_outside(width, height));
    return cut;
}

MapCut cut_by_shift(const Map& map, Direction direction, int amount) {
    const int width = map.get_width(), height = map.get_height();
    MapCut cut;
    if (amount < 1) return cut;
    // The amount is limited to the map's size: 30 cells on a map 20 wide cut 20 columns, and the
    // kept range becomes empty, so every tile counts.
    const int columns = std::min(amount, width), rows = std::min(amount, height);
    switch (direction) {
        case DIRECTION_UP:
            cut.rows = rows;
            // Moving up pushes the first rows over the top edge, so the kept range starts at
            // `rows`; moving down cuts the last ones instead.
            cut.tiles = tiles_outside(map, 0, width, rows, height);
            break;
        case DIRECTION_DOWN:
            cut.rows = rows;
            cut.tiles = tiles_outside(map, 0, width, 0, height - rows);
            break;
        case DIRECTION_LEFT:
            cut.columns = columns;
            cut.tiles = tiles_outside(map, columns, width, 0, height);
            break;
        case DIRECTION_RIGHT:
            cut.columns = columns;
            cut.tiles = tiles_outside(map, 0, width - columns, 0, height);
            break;
        case DIRECTION_NONE:
            break;
    }
    cut.events = names_of(map.events_shifted_off(direction, amount));
    return cut;
}

MapCut cut_by_resize(const ProjectDocument& document, int map_id, int width, int height) {
    const Map* map = document.map(map_id);
    if (map == nullptr) return {};
    MapCut cut = cut_by_resize(*map, width, height);
    cut.starts = document.starts_outside(map_id, width, height);
    return cut;
}

MapCut cut_by_shift(const ProjectDocument& document, int map_id, Direction direction, int amount) {
    const Map* map = document.map(map_id);
    if (map == nullptr) return {};
    MapCut cut = cut_by_shift(*map, direction, amount);
    // The same lower limit as in the map overload, so that an amount below 1 reports no starts
    // either.
    if (amount >= 1) cut.starts = document.starts_shifted_off(map_id, direction, amount);
    return cut;
}

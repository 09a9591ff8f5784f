// Any text as a map file. The record must keep its size within bounds and its layers in step
// with it; saving and loading again must give the same record and the same text. The tile list
// reader, whose fast path reads eight bytes at a time, must agree with reading each piece alone.
#include <glibmm/error.h>

#include <algorithm>
#include <string_view>

#include "core/map.h"
#include "core/map_events_file.h"
#include "core/map_events_text.h"
#include "core/map_tile_list.h"
#include "core/utils.h"
#include "fuzz_support.h"

namespace {

void check_tile_list(std::string_view text) {
    const int columns = 1 + static_cast<int>(text.size() % 7);
    const int rows = 1 + static_cast<int>(text.size() % 23);
    const TileGrid layer = map_tile_list_parse(text, rows, columns);
    size_t start = 0;
    for (int32_t cell : layer.cells) {
        if (start > text.size()) {
            FUZZ_CHECK(cell == 0);
            continue;
        }
        const size_t space = std::min(text.find(' ', start), text.size());
        FUZZ_CHECK(cell == std::max(0, int_parse(text.substr(start, space - start))));
        start = space + 1;
    }
}

void check_shape(const Map& map) {
    FUZZ_CHECK(map.get_width() >= Map::MIN_SIZE && map.get_width() <= Map::MAX_SIZE);
    FUZZ_CHECK(map.get_height() >= Map::MIN_SIZE && map.get_height() <= Map::MAX_SIZE);
    for (const TileGrid* layer : {&map.get_lower_layer(), &map.get_upper_layer()}) {
        FUZZ_CHECK(layer->columns == map.get_width());
        FUZZ_CHECK(layer->rows == map.get_height());
        FUZZ_CHECK(layer->size() == static_cast<size_t>(map.get_width()) * map.get_height());
        for (int32_t id : layer->cells) FUZZ_CHECK(id >= 0);
    }
}

Map reloaded(const Map& map, std::string& text) {
    text = map.save_to_text();
    Map again;
    again.load_from_text(text);  // the writer's text always reads
    check_shape(again);
    return again;
}

// Reading removes tabs and line feeds and turns carriage returns into line feeds, so texts with
// those characters settle only after a second round.
bool has_removed_characters(const std::string& text) {
    return text.find_first_of("\t\n\r") != std::string::npos;
}

bool has_removed_characters(const MapEvent& event) {
    if (has_removed_characters(event.name)) return true;
    for (const EventPage& page : event.pages) {
        if (has_removed_characters(page.graphic.sheet)) return true;
        // Texts of several lines keep their line breaks; one kept in an attribute does not.
        for (const EventCommand& command : page.commands) {
            const auto& params = command.info().params;
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].type == ParamType::SOUND_FILE &&
                    has_removed_characters(command.text_at(i)))
                    return true;
        }
    }
    return false;
}

bool has_removed_characters(const Map& map) {
    for (const std::string* text :
         {&map.get_name(), &map.get_tileset(), &map.get_panorama_filename(),
          &map.get_bgm_filename(), &map.get_backdrop_filename()}) {
        if (has_removed_characters(*text)) return true;
    }
    for (const MapEvent& event : map.get_events())
        if (has_removed_characters(event)) return true;
    return false;
}

// Reading the events straight from the text, where it can, gives what the element tree gives.
// Events that the map cannot take as they are are mended as the element tree mends them.
void check_events_text(const std::string& text, const Map& map) {
    const auto section = map_events_text::find_section(text);
    std::vector<MapEvent> events;
    if (!section || !map_events_text::parse(*section, events)) return;
    Map straight = map;
    straight.clear_events();
    if (!straight.adopt_events(std::move(events)))
        FUZZ_CHECK(straight.adopt_events(map_events_file::mend(
            std::move(events), straight.get_width(), straight.get_height(), nullptr)));
    FUZZ_CHECK(straight.get_events() == map.get_events());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_logging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_tile_list(std::string_view(reinterpret_cast<const char*>(data), size));
    Map map;
    // Without an element (or on an error) the record keeps what it held, which need not be a
    // form that loading gives.
    bool loaded = false;
    try {
        loaded = map.load_from_text(fuzz_text(data, size));
    } catch (const Glib::Error&) {
    }
    check_shape(map);
    std::string first_text, second_text, third_text;
    if (loaded) check_events_text(std::string(fuzz_text(data, size)), map);
    Map second = reloaded(map, first_text);
    if (loaded && !has_removed_characters(map)) {
        FUZZ_CHECK(second == map);
    }
    Map third = reloaded(second, second_text);
    Map fourth = reloaded(third, third_text);
    FUZZ_CHECK(fourth == third);
    FUZZ_CHECK(fourth.save_to_text() == third_text);
    return 0;
}

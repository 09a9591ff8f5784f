// Any text given to a map record leaves it consistent, and what it saves reads back to the same
// record and text. The tile list reader, whose fast path reads eight bytes at a time, must agree
// with reading each piece on its own.
#include <glibmm/error.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/map.h"
#include "core/map_tile_list.h"
#include "core/utils.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void check_tile_list(std::string_view text) {
    const int columns = 1 + static_cast<int>(text.size() % 7);
    const int rows = 1 + static_cast<int>(text.size() % 23);
    const TileGrid layer = map_tile_list_parse(text, rows, columns);
    size_t start = 0;
    for (int32_t cell : layer.cells) {
        if (start > text.size()) {
            check(cell == 0);
            continue;
        }
        const size_t space = std::min(text.find(' ', start), text.size());
        check(cell == std::max(0, int_parse(text.substr(start, space - start))));
        start = space + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_tile_list(text);
    Map map("");
    try {
        // A record that was not loaded keeps its empty name, which reads back as "Untitled".
        if (!map.load_from_text(text)) return 0;
    } catch (const Glib::Error&) {
        return 0;
    }
    for (const TileGrid* layer : {&map.get_lower_layer(), &map.get_upper_layer()}) {
        check(layer->rows == map.get_height() && layer->columns == map.get_width());
        check(layer->size() == static_cast<size_t>(map.get_width()) * map.get_height());
    }
    // The markup parser turns a carriage return in a text into a line feed, which the next read
    // drops, so the first save may still differ from the file; from then on it must not.
    Map copy("");
    copy.load_from_text(map.save_to_text());
    const std::string saved = copy.save_to_text();
    Map again("");
    again.load_from_text(saved);
    check(again == copy);
    check(again.save_to_text() == saved);
    return 0;
}

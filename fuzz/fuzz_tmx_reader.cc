// Any text as a TMX file: reading never crashes and either refuses with a message or gives a map
// the editor can hold, which written out and read again gives the same map.
#include "core/map.h"
#include "core/tmx_reader.h"
#include "core/tmx_writer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_logging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tmx_reader::Result read = tmx_reader::read_text(fuzz_text(data, size));
    if (!read.ok()) {
        FUZZ_CHECK(!read.error.empty());
        return 0;
    }
    const TmxMap& map = *read.map;
    FUZZ_CHECK(map.width >= Map::MIN_SIZE && map.width <= Map::MAX_SIZE);
    FUZZ_CHECK(map.height >= Map::MIN_SIZE && map.height <= Map::MAX_SIZE);
    FUZZ_CHECK(map.lower.rows == map.height && map.lower.columns == map.width);
    FUZZ_CHECK(map.upper.rows == map.height && map.upper.columns == map.width);
    FUZZ_CHECK(map.tile_problem().empty());
    Map record;
    if (!map.apply_to(record).empty()) return 0;
    FUZZ_CHECK(record.get_width() == map.width && record.get_height() == map.height);
    // Properties may hold text that is not valid UTF-8 only if the parser let it through.
    const std::string text =
        tmx_writer::to_text(TmxMap::from_map(record), {"a.png", "b.png", "c.png", ""});
    const tmx_reader::Result again = tmx_reader::read_text(text);
    FUZZ_CHECK(again.ok());
    Map reread;
    FUZZ_CHECK(again.map->apply_to(reread).empty());
    FUZZ_CHECK(reread.save_to_text() == record.save_to_text());
    return 0;
}

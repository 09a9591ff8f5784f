/*
 * Hands out shared tilesets by file name, and reads a file again only when its modification time
 * or size differs from the cached entry or its last read failed.
 */
#include "render/tileset_cache.h"

#include <glib/gstdio.h>

#include "render/tileset.h"

TilesetCache::TilesetCache() = default;
TilesetCache::~TilesetCache() = default;

std::shared_ptr<Tileset> TilesetCache::get(const std::string& tileset_file) {
    if (tileset_file.empty()) return std::make_shared<Tileset>();
    GStatBuf status;
    const bool found = g_stat(tileset_file.c_str(), &status) == 0;
    const long long modified = found ? static_cast<long long>(status.st_mtim.tv_sec) * 1000000 +
                                           status.st_mtim.tv_nsec / 1000
                                     : 0;
    const long long size = found ? static_cast<long long>(status.st_size) : -1;
    // A new name gets an empty entry here, so the test for a null tileset must come before
    // load_error() is called on it.
    Entry& entry = entries_[tileset_file];
    // A file that could not be read is tried again: the user may be fixing it.
    if (!entry.tileset || !entry.tileset->load_error().empty() || entry.modified != modified ||
        entry.size != size) {
        entry = Entry{modified, size, std::make_shared<Tileset>(tileset_file)};
    }
    return entry.tileset;
}

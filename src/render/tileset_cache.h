#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class Tileset;

// The tilesets read so far, by file. A file's image is decoded once while the file stays as it
// was (same modification time and size); a changed or new file is read anew.
class TilesetCache {
  public:
    TilesetCache();
    ~TilesetCache();

    // The tileset of `tileset_file`; an empty name gives a transparent tileset. A file that
    // could not be read gives a transparent tileset whose load_error() says why.
    std::shared_ptr<Tileset> get(const std::string& tileset_file);
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        long long modified = 0;  // microseconds
        long long size = -1;
        std::shared_ptr<Tileset> tileset;
    };
    std::unordered_map<std::string, Entry> entries_;
};

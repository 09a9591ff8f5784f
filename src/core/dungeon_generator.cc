#include "core/dungeon_generator.h"

#include <algorithm>
#include <memory>

#include "core/point.h"
#include "core/xoshiro256.h"

namespace dungeon {
namespace {

// How many rooms of the smallest size fit side by side in a region of `length` cells whose two
// end cells are walls, rooms apart by one wall: each takes its own cells and one wall.
int slots(int length, int min_room) { return std::max(0, (length - 1) / (min_room + 1)); }

// A region of the map, its border cells included; neighbouring regions share a border line.
struct Region {
    int x, y, width, height;
    std::unique_ptr<Region> first, second;
    int room = -1;  // index into Layout::rooms, for a leaf
};

class RoomBuilder {
  public:
    RoomBuilder(const Settings& settings, Layout& layout)
        : settings_(settings), layout_(layout), random_(settings.seed) {}

    void build() {
        Region root{0, 0, layout_.width, layout_.height, nullptr, nullptr};
        std::vector<Region*> leaves{&root};
        while (int(leaves.size()) < settings_.rooms) {
            // The leaf with room for the most rooms is split (the first of equals), so every
            // split keeps the number of rooms the map has room for.
            auto widest = std::max_element(leaves.begin(), leaves.end(), [&](Region* a, Region* b) {
                return capacity(*a) < capacity(*b);
            });
            Region* leaf = *widest;
            split(*leaf);
            *widest = leaf->first.get();
            leaves.push_back(leaf->second.get());
        }
        for (Region* leaf : leaves) place_room(*leaf);
        join(root);
    }

  private:
    int capacity(const Region& r) const {
        return slots(r.width, settings_.min_room) * slots(r.height, settings_.min_room);
    }

    void split(Region& r) {
        const int across = slots(r.width, settings_.min_room);
        const int down = slots(r.height, settings_.min_room);
        // Split across the side with more rooms, or at random between equals.
        const bool vertical_line = across > down || (across == down && random_.chance(50));
        const int length = vertical_line ? r.width : r.height;
        const int count = vertical_line ? across : down;
        const int step = settings_.min_room + 1;
        const int left = random_.between(1, count - 1);
        // The shared border line: both sides keep room for their rooms.
        const int line = random_.between(left * step, length - 1 - (count - left) * step);
        if (vertical_line) {
            r.first.reset(new Region{r.x, r.y, line + 1, r.height, nullptr, nullptr});
            r.second.reset(new Region{r.x + line, r.y, r.width - line, r.height, nullptr, nullptr});
        } else {
            r.first.reset(new Region{r.x, r.y, r.width, line + 1, nullptr, nullptr});
            r.second.reset(new Region{r.x, r.y + line, r.width, r.height - line, nullptr, nullptr});
        }
    }

    void place_room(Region& leaf) {
        const int width =
            random_.between(settings_.min_room, std::min(settings_.max_room, leaf.width - 2));
        const int height =
            random_.between(settings_.min_room, std::min(settings_.max_room, leaf.height - 2));
        const int x = random_.between(leaf.x + 1, leaf.x + leaf.width - 1 - width);
        const int y = random_.between(leaf.y + 1, leaf.y + leaf.height - 1 - height);
        leaf.room = int(layout_.rooms.size());
        layout_.rooms.push_back(Rect{x, y, width, height});
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column) set_floor(column, row);
    }

    // Joins the two halves of every split; returns a room of the region.
    int join(Region& r) {
        if (!r.first) return r.room;
        const int a = join(*r.first);
        const int b = join(*r.second);
        corridor(centre(layout_.rooms[a]), centre(layout_.rooms[b]));
        return random_.chance(50) ? a : b;
    }

    static Point centre(const Rect& room) {
        return Point{room.x + room.width / 2, room.y + room.height / 2};
    }

    void corridor(Point from, Point to) {
        const bool across_first = random_.chance(50);
        const Point corner = across_first ? Point{to.x, from.y} : Point{from.x, to.y};
        line(from, corner);
        line(corner, to);
    }

    // A straight corridor between two cells of one row or column, corridor_width wide.
    void line(Point from, Point to) {
        const int low = -(settings_.corridor_width - 1) / 2;
        const int high = settings_.corridor_width / 2;
        for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y)
            for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x)
                for (int d = low; d <= high; ++d) {
                    if (from.y == to.y)
                        set_floor(x, y + d);
                    else
                        set_floor(x + d, y);
                }
    }

    void set_floor(int x, int y) {
        // The map's border stays wall.
        if (x < 1 || y < 1 || x > layout_.width - 2 || y > layout_.height - 2) return;
        layout_.floor[size_t(y) * layout_.width + x] = 1;
    }

    const Settings& settings_;
    Layout& layout_;
    Xoshiro256 random_;
};

// Every floor cell outside the largest region joined edge to edge becomes wall.
void keep_largest_cave(Layout& layout) {
    const int w = layout.width, h = layout.height;
    std::vector<int> region(layout.floor.size(), -1);
    std::vector<size_t> pending;
    int best = -1;
    size_t best_size = 0;
    int regions = 0;
    for (size_t start = 0; start < layout.floor.size(); ++start) {
        if (!layout.floor[start] || region[start] >= 0) continue;
        size_t size = 0;
        region[start] = regions;
        pending.push_back(start);
        while (!pending.empty()) {
            const size_t cell = pending.back();
            pending.pop_back();
            ++size;
            const int x = int(cell % w), y = int(cell / w);
            const Point around[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (Point p : around) {
                if (!layout.is_floor(p.x, p.y)) continue;
                const size_t next = size_t(p.y) * w + p.x;
                if (region[next] >= 0) continue;
                region[next] = regions;
                pending.push_back(next);
            }
        }
        if (size > best_size) best_size = size, best = regions;
        ++regions;
    }
    for (size_t cell = 0; cell < layout.floor.size(); ++cell)
        layout.floor[cell] = region[cell] == best && best >= 0 ? 1 : 0;
    if (best < 0) layout.floor[size_t(h / 2) * w + w / 2] = 1;  // at least one cave cell
}

void build_caves(const Settings& settings, Layout& layout) {
    const int w = layout.width, h = layout.height;
    Xoshiro256 random(settings.seed);
    std::vector<uint8_t> wall(layout.floor.size(), 1);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            wall[size_t(y) * w + x] = random.chance(settings.cave_density) ? 1 : 0;
    std::vector<uint8_t> next(wall.size(), 1);
    for (int round = 0; round < 4; ++round) {
        for (int y = 1; y < h - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                int walls = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) walls += wall[size_t(y + dy) * w + x + dx];
                next[size_t(y) * w + x] = walls >= 5 ? 1 : 0;
            }
        }
        wall.swap(next);
    }
    for (size_t cell = 0; cell < wall.size(); ++cell) layout.floor[cell] = wall[cell] ? 0 : 1;
    keep_largest_cave(layout);
}

std::string cells(int size) { return std::to_string(size) + " × " + std::to_string(size); }

}  // namespace

std::string problem(const Settings& s, int width, int height) {
    // A tile beyond its sheet would be written into the map, which then draws it as nothing
    // and cannot be exported.
    if (s.floor_tile < 0 || s.floor_tile > LOWER_TILE_MAX || s.wall_tile < 0 ||
        s.wall_tile > LOWER_TILE_MAX || s.decoration_tile < 0 || s.decoration_tile > UPPER_TILE_MAX)
        return "The floor and wall tiles must be lower-layer tile ids up to 162, and the "
               "decoration an upper-layer tile id up to 144.";
    if (s.style == Style::CAVES) {
        if (s.cave_density < DENSITY_MIN || s.cave_density > DENSITY_MAX)
            return "The cave density must lie between 30 and 70 percent.";
        if (width < 5 || height < 5)
            return "The map is too small for caves: they need at least 5 × 5 cells.";
        return {};
    }
    if (s.rooms < ROOMS_MIN || s.rooms > ROOMS_MAX)
        return "The number of rooms must lie between 1 and 64.";
    if (s.min_room < ROOM_SIZE_MIN || s.max_room > ROOM_SIZE_MAX || s.min_room > s.max_room)
        return "The smallest room must be at least 3 cells, and the largest at most 40 cells and "
               "no smaller than the smallest.";
    if (s.corridor_width < CORRIDOR_MIN || s.corridor_width > CORRIDOR_MAX ||
        s.corridor_width > s.min_room)
        return "Corridors are 1 to 3 cells wide and no wider than the smallest room.";
    const int room_for = slots(width, s.min_room) * slots(height, s.min_room);
    if (room_for < s.rooms) {
        return "The map is too small for " + std::to_string(s.rooms) +
               (s.rooms == 1 ? " room" : " rooms") + " of at least " + cells(s.min_room) +
               " cells: it has room for " + std::to_string(room_for) + ".";
    }
    return {};
}

Layout generate_layout(const Settings& settings, int width, int height) {
    Layout layout;
    layout.width = width;
    layout.height = height;
    layout.floor.assign(size_t(std::max(0, width)) * size_t(std::max(0, height)), 0);
    if (!problem(settings, width, height).empty()) return layout;
    if (settings.style == Style::CAVES)
        build_caves(settings, layout);
    else
        RoomBuilder(settings, layout).build();
    return layout;
}

Layers generate(const Settings& settings, int width, int height) {
    const Layout layout = generate_layout(settings, width, height);
    Layers layers;
    layers.lower = TileGrid(height, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            layers.lower.at(x, y) =
                layout.is_floor(x, y) ? settings.floor_tile : settings.wall_tile;
    if (settings.decoration_tile == 0) return layers;
    layers.upper = TileGrid(height, width);
    // Decorations stand on floor cells beside a wall, about one in eight of them; their own
    // numbers, apart from the layout's, keep the layout the same with or without them.
    Xoshiro256 random(settings.seed ^ 0xdec02a7e5ULL);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!layout.is_floor(x, y)) continue;
            const bool by_wall = !layout.is_floor(x - 1, y) || !layout.is_floor(x + 1, y) ||
                                 !layout.is_floor(x, y - 1) || !layout.is_floor(x, y + 1);
            if (by_wall && random.below(8) == 0) layers.upper.at(x, y) = settings.decoration_tile;
        }
    }
    return layers;
}

}  // namespace dungeon

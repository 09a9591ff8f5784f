/*
 * Draws six tile maps in memory and returns them with their names, parents and events. Each map
 * function starts from a base fill on a Canvas, lays terrain and objects over it, and returns the
 * Canvas to be passed to make, which moves both layers into a SampleMap. Direct writes replace
 * what was there, while scattering looks at what is already drawn, so the order of calls within a
 * map decides the result. Scattering is hashed from cell and seed, so each run gives the same
 * maps. Events are built apart from the tiles and meet them only through matching coordinates and
 * map ids.
 */
#include "sample_maps.h"

#include <cstdint>

#include "sample_tiles.h"

using namespace sample_tiles;

namespace {

// A map being drawn: two layers of the same size, all in cells.
class Canvas {
  public:
    // TileGrid takes rows before columns, so height goes first here, although the drawing methods
    // take x before y.
    Canvas(int width, int height) : lower(height, width), upper(height, width) {}

    void lower_at(int x, int y, int id) { put(lower, x, y, id); }
    void upper_at(int x, int y, int id) { put(upper, x, y, id); }
    void fill_lower(int x, int y, int w, int h, int id) { fill(lower, x, y, w, h, id); }
    void fill_upper(int x, int y, int w, int h, int id) { fill(upper, x, y, w, h, id); }
    int width() const { return lower.columns; }
    int height() const { return lower.rows; }

    // Sprinkles `id` on about one cell in `one_in` of a region, where the lower layer holds
    // `on` (and, on the upper layer, where that layer is still free).
    void scatter_upper(int x, int y, int w, int h, int id, int one_in, int on, uint32_t seed) {
        scatter(upper, x, y, w, h, id, one_in, on, seed);
    }
    void scatter_lower(int x, int y, int w, int h, int id, int one_in, int on, uint32_t seed) {
        scatter(lower, x, y, w, h, id, one_in, on, seed);
    }

    // A pond with bays: its terrain draws the rim wherever the water meets the land.
    void pond(int x, int y, int w, int h) {
        // Two overlapping rectangles leave the four corner cells as land, which rounds the
        // outline.
        fill_lower(x + 1, y, w - 2, h, POND_WATER);
        fill_lower(x, y + 1, w, h - 2, POND_WATER);
        // The bay hangs one row below the given box: pond(32, 8, 8, 6) covers rows 8 to 13, and
        // this adds cells 34 to 36 of row 14.
        fill_lower(x + 2, y + h, 3, 1, POND_WATER);
    }

    // A house seen from the south: roof rows, an eave, then a wall with a door and windows.
    void house(int x, int y, int w, int h, bool blue) {
        // The last two of the h rows are eave and wall, so a house needs h of at least 3 to show
        // any roof.
        fill_lower(x, y, w, h - 2, blue ? BLUE_ROOF : RED_ROOF);
        fill_lower(x, y + h - 2, w, 1, blue ? BLUE_ROOF_EAVE : RED_ROOF_EAVE);
        fill_lower(x, y + h - 1, w, 1, PLASTER_WALL);
        int door = x + w / 2;
        upper_at(door, y + h - 1, DOOR);
        // Windows go on every second cell, never on the end cells, the door or its neighbours.
        // With x = 4 and w = 6 the door is at 7 and the one window at 5; a house 5 wide gets none,
        // one 7 wide gets two.
        for (int i = x + 1; i < x + w - 1; i += 2)
            if (i != door && i != door - 1 && i != door + 1) upper_at(i, y + h - 1, WINDOW);
        upper_at(x + w - 2, y, CHIMNEY);
    }

    void big_tree(int x, int y) {
        upper_at(x, y, BIG_TREE_TOP_LEFT);
        upper_at(x + 1, y, BIG_TREE_TOP_RIGHT);
        upper_at(x, y + 1, BIG_TREE_BOTTOM_LEFT);
        upper_at(x + 1, y + 1, BIG_TREE_BOTTOM_RIGHT);
    }

    // A room: walls around a floor, with the wall's top edge as the outer ring.
    void room(int floor) {
        // Each fill overwrites part of the one before. At 20 by 15 this leaves wall on rows 1 and
        // 2, floor on rows 3 to 13, and a ring one cell wide around them.
        fill_lower(0, 0, width(), height(), WALL_TOP);
        fill_lower(1, 1, width() - 2, 2, WOOD_WALL);
        fill_lower(1, 3, width() - 2, height() - 4, floor);
    }

    // Hashes a cell and a seed into a repeatable number. The casts make the products wrap as
    // unsigned values, where signed overflow would be undefined. Passes with the same seed get the
    // same numbers for the same cells, so give each pass its own.
    static uint32_t noise(int x, int y, uint32_t seed) {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                     seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        return h ^ (h >> 15);
    }

    TileGrid lower;
    TileGrid upper;

  private:
    static void put(TileGrid& layer, int x, int y, int id) {
        // Cells outside the grid are dropped silently, so shapes may run over the map's edge.
        // Fills rely on this too, as they go through here cell by cell.
        if (layer.contains(x, y)) layer.at(x, y) = id;
    }
    static void fill(TileGrid& layer, int x, int y, int w, int h, int id) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) put(layer, i, j, id);
    }
    void scatter(TileGrid& layer, int x, int y, int w, int h, int id, int one_in, int on,
                 uint32_t seed) {
        // The layer is told apart by address, so pass the member itself and not a copy. In the
        // upper layer 0 counts as free, as the Upper ids start at 1. one_in must not be 0, since
        // it is the divisor of the noise.
        const bool upper_layer = &layer == &upper;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (lower.contains(i, j) && lower.at(i, j) == on &&
                    (!upper_layer || upper.at(i, j) == 0) && noise(i, j, seed) % one_in == 0)
                    put(layer, i, j, id);
    }
};

Canvas village() {
    Canvas c(40, 30);
    c.fill_lower(0, 0, 40, 30, GRASS);
    c.scatter_lower(0, 0, 40, 30, GRASS_FLOWERS, 9, GRASS, 1);
    // The second pass matches only cells that are still GRASS, so the flowers of the first one
    // stay.
    c.scatter_lower(0, 0, 40, 30, LIGHT_GRASS, 7, GRASS, 2);
    // Roads: one across, one down to the south gate.
    c.fill_lower(0, 15, 40, 2, ROAD);
    c.fill_lower(19, 0, 2, 30, ROAD);
    c.fill_lower(15, 11, 10, 10, COBBLE);
    c.upper_at(19, 15, WELL);
    c.upper_at(16, 12, LAMP_POST);
    c.upper_at(23, 12, LAMP_POST);
    c.upper_at(16, 19, LAMP_POST);
    c.upper_at(23, 19, LAMP_POST);
    // A river in the east with a bay, and a bridge for the road.
    c.fill_lower(30, 0, 5, 30, WATER);
    c.fill_lower(28, 5, 2, 4, WATER);
    c.lower_at(29, 4, WATER);
    c.fill_lower(35, 22, 2, 3, WATER);
    // The river has just replaced the road on columns 30 to 34, so the crossing is drawn on the
    // upper layer. It comes before the lily pads, which then skip its cells.
    c.fill_upper(30, 15, 5, 1, BRIDGE_NORTH);
    c.fill_upper(30, 16, 5, 1, BRIDGE_SOUTH);
    c.scatter_upper(28, 0, 9, 30, LILY_PAD, 11, WATER, 3);
    // Houses.
    c.house(4, 4, 6, 5, false);
    c.house(11, 3, 5, 5, true);
    c.house(23, 4, 6, 5, false);
    c.house(4, 20, 7, 6, true);
    c.house(23, 21, 5, 5, false);
    c.upper_at(26, 9, SHOP_SIGN);
    // A field in a ring of hedge, open to the road.
    c.fill_lower(11, 21, 8, 7, HEDGE);
    c.fill_lower(12, 22, 6, 5, FIELD);
    // Replaces two hedge cells on the east side, next to the road at column 19.
    c.fill_lower(18, 23, 1, 2, FIELD);
    c.upper_at(13, 23, HAY_BALE);
    c.upper_at(16, 25, HAY_BALE);
    // A ring of trees, flowers and bushes.
    for (int x = 0; x < 40; x += 2) {
        // Leaves gaps for the road on columns 19 and 20 and the river on columns 30 to 34. The
        // lower row is shifted by one, so x = 18 would put a tree on the road at 19.
        if (x < 18 || (x > 21 && x < 29) || x > 35) {
            c.upper_at(x, 0, (x / 2) % 3 ? ROUND_TREE : PINE_TREE);
            c.upper_at(x + 1, 29, (x / 2) % 2 ? ROUND_TREE : PINE_TREE);
        }
    }
    // Runs after the roads, houses and trees: only bare GRASS with a free upper cell is taken, so
    // nothing placed earlier is covered.
    c.scatter_upper(0, 0, 30, 30, RED_FLOWERS, 23, GRASS, 4);
    c.scatter_upper(0, 0, 30, 30, YELLOW_FLOWERS, 23, GRASS, 5);
    c.scatter_upper(0, 0, 30, 30, BUSH, 31, GRASS, 6);
    c.scatter_upper(35, 0, 5, 30, ROUND_TREE, 3, GRASS, 7);
    c.upper_at(8, 16, SIGNPOST);
    return c;
}

Canvas inn() {
    Canvas c(20, 15);
    c.room(WOOD_FLOOR);
    c.fill_lower(8, 13, 4, 1, RED_CARPET);
    c.fill_lower(9, 3, 2, 10, RED_CARPET);
    // Opens the bottom ring of the room for the way out; the event in inn_events sits on the same
    // cell as the door, 9, 14.
    c.lower_at(9, 14, WOOD_FLOOR);
    c.lower_at(10, 14, WOOD_FLOOR);
    c.upper_at(9, 14, DOOR);
    c.fill_upper(2, 5, 5, 1, COUNTER);
    c.upper_at(3, 4, BARREL);
    c.upper_at(5, 4, POT);
    c.upper_at(15, 1, FIREPLACE);
    c.upper_at(4, 1, BOOKSHELF);
    c.upper_at(5, 1, BOOKSHELF);
    c.upper_at(12, 1, WINDOW);
    c.upper_at(7, 1, WINDOW);
    for (int y = 8; y <= 11; y += 3) {
        for (int x = 3; x <= 14; x += 11) {
            c.upper_at(x, y, TABLE);
            c.upper_at(x - 1, y, CHAIR);
            c.upper_at(x + 1, y, CHAIR);
        }
    }
    for (int x = 13; x <= 17; x += 2) {
        c.upper_at(x, 4, BED_TOP);
        c.upper_at(x, 5, BED_BOTTOM);
    }
    c.upper_at(1, 3, POTTED_PLANT);
    c.upper_at(18, 13, POTTED_PLANT);
    return c;
}

Canvas cellar() {
    Canvas c(20, 15);
    c.fill_lower(0, 0, 20, 15, DUNGEON_WALL_TOP);
    c.fill_lower(1, 1, 18, 2, DUNGEON_WALL);
    c.fill_lower(1, 3, 18, 11, DUNGEON_FLOOR);
    c.lower_at(2, 3, STAIRS_UP);
    c.lower_at(17, 12, STAIRS_DOWN);
    for (int x = 4; x < 18; x += 5) c.upper_at(x, 2, TORCH);
    c.fill_upper(12, 4, 6, 1, BARREL);
    c.fill_upper(12, 5, 3, 1, CRATE);
    c.upper_at(4, 10, CRATE);
    c.upper_at(5, 10, CRATE);
    c.upper_at(4, 11, BARREL);
    c.upper_at(1, 3, COBWEB);
    c.upper_at(9, 8, CHEST);
    c.upper_at(15, 10, BONES);
    return c;
}

Canvas forest() {
    Canvas c(50, 40);
    c.fill_lower(0, 0, 50, 40, DARK_GRASS);
    c.scatter_lower(0, 0, 50, 40, GRASS, 4, DARK_GRASS, 11);
    c.scatter_lower(0, 0, 50, 40, TALL_GRASS, 9, DARK_GRASS, 12);
    // A winding path from the west edge to a clearing with a pond.
    for (int x = 0; x < 50; ++x) {
        // The offset climbs from 0 to 4 over eight columns and falls back over the next eight: x =
        // 6 gives row 21, x = 8 row 22, x = 10 row 21. It changes by at most one row per column,
        // so the strips two cells high always join up.
        int y = 18 + static_cast<int>((x % 16 < 8 ? x % 8 : 8 - x % 8) / 2);
        c.fill_lower(x, y, 1, 2, ROAD);
    }
    c.fill_lower(30, 6, 12, 10, MEADOW);
    c.fill_lower(29, 8, 1, 6, MEADOW);
    c.fill_lower(42, 9, 1, 4, MEADOW);
    c.pond(32, 8, 8, 6);
    c.scatter_upper(33, 9, 6, 4, LILY_PAD, 5, POND_WATER, 13);
    c.upper_at(31, 8, REEDS);
    c.upper_at(40, 12, REEDS);
    // The cave mouth in the north-west rocks.
    c.fill_lower(4, 2, 8, 5, ROCK_GROUND);
    // Must follow the ROCK_GROUND fill, whose top two rows it replaces.
    c.fill_lower(4, 2, 8, 2, CLIFF_FACE);
    c.lower_at(7, 4, CAVE_FLOOR);
    c.lower_at(8, 4, CAVE_FLOOR);
    c.upper_at(6, 5, BOULDER);
    c.upper_at(10, 5, ROCK);
    // Trees everywhere else.
    for (int y = 0; y < 40; y += 3) {
        // Candidates are blocks of 2 by 2 cells, 3 apart, so they never overlap; every other band
        // is shifted by 2 to break up the columns.
        for (int x = (y / 3) % 2 ? 2 : 0; x < 50; x += 3) {
            uint32_t n = Canvas::noise(x, y, 14);
            bool free = true;
            // The block must lie wholly inside the map, and contains is tested first so that at is
            // not reached for a cell outside. CAVE_FLOOR needs no test: it is one row high, so a
            // block touching it also touches the cliff above or the rock below.
            for (int j = y; j < y + 2; ++j)
                for (int i = x; i < x + 2; ++i)
                    if (!c.lower.contains(i, j) || c.lower.at(i, j) == ROAD ||
                        c.lower.at(i, j) == ROCK_GROUND || c.lower.at(i, j) == CLIFF_FACE ||
                        c.lower.at(i, j) == MEADOW || (i >= 29 && i < 43 && j >= 6 && j < 16) ||
                        c.upper.at(i, j) != 0)
                        free = false;
            // One value drives each choice: n = 14 leaves a gap, n = 9 gives a big tree, n = 5 a
            // round tree in the right column, n = 4 a pine in the left one.
            if (!free || n % 7 == 0) continue;
            if (n % 3 == 0)
                c.big_tree(x, y);
            else
                c.upper_at(x + static_cast<int>(n % 2), y + 1, n % 2 ? ROUND_TREE : PINE_TREE);
        }
    }
    // Comes after the trees, because the scatter fills only upper cells that are still free.
    c.scatter_upper(0, 0, 50, 40, MUSHROOMS, 29, DARK_GRASS, 15);
    c.scatter_upper(0, 0, 50, 40, STUMP, 61, GRASS, 16);
    c.scatter_upper(0, 0, 50, 40, YELLOW_FLOWERS, 37, GRASS, 17);
    return c;
}

Canvas cave() {
    Canvas c(30, 25);
    c.fill_lower(0, 0, 30, 25, CAVE_WALL);
    // Chambers joined by tunnels.
    c.fill_lower(2, 2, 10, 8, CAVE_FLOOR);
    c.fill_lower(16, 3, 11, 7, CAVE_FLOOR);
    c.fill_lower(5, 14, 20, 9, CAVE_FLOOR);
    // Each tunnel overlaps the chambers at both ends by one cell; this one shares column 11 with
    // the first and column 16 with the second.
    c.fill_lower(11, 5, 6, 2, CAVE_FLOOR);
    c.fill_lower(7, 9, 2, 6, CAVE_FLOOR);
    c.fill_lower(21, 9, 2, 6, CAVE_FLOOR);
    c.fill_lower(12, 17, 6, 4, LAVA);
    // Set before the scattering, which then skips this cell because it no longer holds CAVE_FLOOR.
    c.lower_at(3, 3, STAIRS_UP);
    c.scatter_upper(0, 0, 30, 25, STALAGMITE, 13, CAVE_FLOOR, 21);
    c.scatter_upper(0, 0, 30, 25, CRYSTAL, 23, CAVE_FLOOR, 22);
    // Fixed objects come after the scattering and replace any stalagmite or crystal on their
    // cells.
    c.upper_at(25, 4, TREASURE);
    c.upper_at(24, 4, CHEST);
    c.upper_at(8, 20, BONES);
    c.upper_at(20, 15, TORCH);
    c.upper_at(6, 15, TORCH);
    return c;
}

Canvas pass() {
    Canvas c(30, 20);
    c.fill_lower(0, 0, 30, 20, SNOW);
    c.fill_lower(0, 9, 30, 3, GRAVEL);
    // A frozen lake.
    c.fill_lower(8, 3, 6, 4, ICE);
    c.fill_lower(10, 2, 5, 2, ICE);
    c.fill_lower(14, 4, 2, 2, ICE);
    c.fill_lower(0, 0, 30, 2, CLIFF_FACE);
    c.scatter_upper(0, 2, 30, 18, SNOWY_PINE, 4, SNOW, 31);
    c.scatter_upper(0, 2, 30, 18, BOULDER, 19, SNOW, 32);
    c.scatter_upper(0, 9, 30, 3, ROCK, 9, GRAVEL, 33);
    c.upper_at(2, 10, SIGNPOST);
    return c;
}

SampleMap make(int id, int parent, std::string name, Canvas canvas,
               std::vector<MapEvent> events = {}) {
    // Values are matched to SampleMap's fields by position. The two layers have the same type, so
    // swapping them would still compile.
    return {id,
            parent,
            std::move(name),
            std::move(canvas.lower),
            std::move(canvas.upper),
            std::move(events)};
}

EventCommand message(const std::string& text) { return EventCommand::message(text); }

EventCommand teleport(int map, int x, int y, int facing) {
    return EventCommand::teleport(map, x, y, facing);
}

MapEvent event(int id, const std::string& name, int x, int y, std::vector<EventPage> pages) {
    MapEvent made = MapEvent::make(id, x, y);
    made.name = name;
    // Replaces whatever pages the new event came with.
    made.pages = std::move(pages);
    return made;
}

EventPage page(EventTrigger trigger, EventPriority priority, std::vector<EventCommand> commands) {
    EventPage made;
    made.trigger = trigger;
    made.priority = priority;
    made.commands = std::move(commands);
    return made;
}

// The village's signpost, and the inn's door (the house in the north-east).
std::vector<MapEvent> village_events() {
    // The positions repeat the drawing in village: the signpost at 8, 16, and the door that
    // house(23, 4, 6, 5) puts at x = 23 + 3, y = 4 + 4. Move the tiles and these must move too.
    // The teleport lands at 9, 13 in map 2, one cell above the way out and not on it.
    return {
        event(1, "Signpost", 8, 16,
              {page(EventTrigger::ACTION_KEY, EventPriority::SAME,
                    {message("Greenvale Village.\nThe Sleepy Boar Inn lies to the north-east.")})}),
        event(2, "Inn Door", 26, 8,
              {page(EventTrigger::PLAYER_TOUCH, EventPriority::BELOW, {teleport(2, 9, 13, 0)})}),
    };
}

// The inn's way out, and a chest that opens once: switch 1 tells that it is open.
std::vector<MapEvent> inn_events() {
    EventPage closed = page(EventTrigger::ACTION_KEY, EventPriority::SAME,
                            {message("You open the chest and find 50 gold coins.")});
    EventCommand open(CommandKind::SET_SWITCH);
    open.set_number("switch", 1);
    open.set_number("on", 1);
    // Added after the message, so it is the second command of the page. The switch number must
    // stay equal to the condition on the second page.
    closed.commands.push_back(open);
    closed.graphic.kind = EventGraphic::TILE;
    closed.graphic.tile = CHEST;
    EventPage empty =
        page(EventTrigger::ACTION_KEY, EventPriority::SAME, {message("The chest is empty.")});
    empty.condition_switch = 1;
    // Copied only once the tile is set, so both pages show the same chest. The inn's upper layer
    // has no chest at this cell; the event's graphic supplies it.
    empty.graphic = closed.graphic;
    return {
        event(1, "Way Out", 9, 14,
              {page(EventTrigger::PLAYER_TOUCH, EventPriority::BELOW, {teleport(1, 26, 9, 2)})}),
        event(2, "Chest", 16, 12, {closed, empty}),
    };
}

}  // namespace

// Ids are assigned by hand: teleports name maps 1 and 2, and parents 1 and 4 are named by the maps
// below them, so renumbering a map means changing those as well. Each parent is added before its
// children.
std::vector<SampleMap> build_sample_maps() {
    std::vector<SampleMap> maps;
    maps.push_back(make(1, 0, "Greenvale Village", village(), village_events()));
    maps.push_back(make(2, 1, "The Sleepy Boar Inn", inn(), inn_events()));
    maps.push_back(make(3, 1, "Mill Cellar", cellar()));
    maps.push_back(make(4, 0, "Whisperwood", forest()));
    maps.push_back(make(5, 4, "Hollow Cave", cave()));
    maps.push_back(make(6, 0, "Frostpeak Pass", pass()));
    return maps;
}

#pragma once

// Where the sample tileset keeps its tiles, as tile ids of the lower-layer and upper-layer
// sheets. Shared by the tileset generator and the sample project generator.
//
// Lower sheet: ids 1-18 are the top-left tiles of the sixteen autotile blocks (block 4 gives
// ids 4-6), ids 19-114 come from image x 192-287, ids 115-162 from image x 288-383, y 0-127.
// Upper sheet: ids 1-48 come from image x 288-383, y 128-255, ids 49-144 from x 384-479.
namespace sample_tiles {

constexpr int lower_a(int column, int row) { return 19 + row * 6 + column; }
constexpr int lower_b(int column, int row) { return 115 + row * 6 + column; }
constexpr int upper_a(int column, int row) { return 1 + row * 6 + column; }
constexpr int upper_b(int column, int row) { return 49 + row * 6 + column; }

// Autotile blocks, by key (1-16); the terrain's lower id is key for keys 1-3, key + 2 for keys
// 5-16. Block 4 is no terrain: its top row gives the plain lower ids 4-6.
enum AutotileKey {
    AUTO_SEA = 1,
    AUTO_DEEP_SEA = 2,
    AUTO_POND = 3,
    AUTO_SPARKLE = 4,
    AUTO_GRASS = 5,
    AUTO_DARK_GRASS = 6,
    AUTO_SAND = 7,
    AUTO_DIRT = 8,
    AUTO_SNOW = 9,
    AUTO_SWAMP = 10,
    AUTO_PATH = 11,
    AUTO_HEDGE = 12,
    AUTO_TALL_GRASS = 13,
    AUTO_MEADOW = 14,
    AUTO_FARMLAND = 15,
    AUTO_ICE = 16,
};
constexpr int autotile_id(int key) { return key <= 3 ? key : key + 2; }

enum Lower : int {
    SEA = autotile_id(AUTO_SEA),
    DEEP_SEA = autotile_id(AUTO_DEEP_SEA),
    POND = autotile_id(AUTO_POND),

    GRASS = lower_a(0, 0),
    GRASS_FLOWERS = lower_a(1, 0),
    GRASS_STONES = lower_a(2, 0),
    DARK_GRASS = lower_a(3, 0),
    LIGHT_GRASS = lower_a(4, 0),
    TALL_GRASS = lower_a(5, 0),

    DIRT = lower_a(0, 1),
    PATH = lower_a(1, 1),
    SAND = lower_a(2, 1),
    WET_SAND = lower_a(3, 1),
    GRAVEL = lower_a(4, 1),
    MUD = lower_a(5, 1),

    COBBLE = lower_a(0, 2),
    STONE_FLOOR = lower_a(1, 2),
    FLAGSTONE = lower_a(2, 2),
    BRICK_ROAD = lower_a(3, 2),
    PLAZA = lower_a(4, 2),
    MOSSY_STONE = lower_a(5, 2),

    WOOD_FLOOR = lower_a(0, 3),
    DARK_WOOD_FLOOR = lower_a(1, 3),
    RED_CARPET = lower_a(2, 3),
    BLUE_CARPET = lower_a(3, 3),
    CHECKER_FLOOR = lower_a(4, 3),
    STRAW = lower_a(5, 3),

    BRICK_WALL = lower_a(0, 4),
    STONE_WALL = lower_a(1, 4),
    WOOD_WALL = lower_a(2, 4),
    PLASTER_WALL = lower_a(3, 4),
    WALL_TOP = lower_a(4, 4),
    VOID = lower_a(5, 4),

    RED_ROOF = lower_a(0, 5),
    BLUE_ROOF = lower_a(1, 5),
    RED_ROOF_EAVE = lower_a(2, 5),
    BLUE_ROOF_EAVE = lower_a(3, 5),
    THATCH_ROOF = lower_a(4, 5),
    THATCH_EAVE = lower_a(5, 5),

    CLIFF_FACE = lower_a(0, 6),
    CLIFF_TOP = lower_a(1, 6),
    ROCK_GROUND = lower_a(2, 6),
    CAVE_FLOOR = lower_a(3, 6),
    CAVE_WALL = lower_a(4, 6),
    SNOW = lower_a(5, 6),

    SHORE_NORTH = lower_a(0, 7),  // grass above, water below
    SHORE_SOUTH = lower_a(1, 7),  // water above, grass below
    SHORE_WEST = lower_a(2, 7),   // grass left, water right
    SHORE_EAST = lower_a(3, 7),   // water left, grass right
    BRIDGE_ACROSS = lower_a(4, 7),
    BRIDGE_ALONG = lower_a(5, 7),

    FARMLAND = lower_a(0, 8),
    CROPS = lower_a(1, 8),
    WHEAT = lower_a(2, 8),
    PUMPKIN_PATCH = lower_a(3, 8),
    HAY = lower_a(4, 8),
    SWAMP = lower_a(5, 8),

    DUNGEON_FLOOR = lower_b(0, 0),
    DUNGEON_WALL = lower_b(1, 0),
    DUNGEON_WALL_TOP = lower_b(2, 0),
    STAIRS_DOWN = lower_b(3, 0),
    STAIRS_UP = lower_b(4, 0),
    LAVA = lower_b(5, 0),

    // Terrain (autotile ids): drawn joined to the cells around them.
    WATER = autotile_id(AUTO_SEA),
    POND_WATER = autotile_id(AUTO_POND),
    GRASS_ON_EARTH = autotile_id(AUTO_GRASS),
    MEADOW = autotile_id(AUTO_MEADOW),
    ROAD = autotile_id(AUTO_PATH),
    HEDGE = autotile_id(AUTO_HEDGE),
    FIELD = autotile_id(AUTO_FARMLAND),
    ICE = autotile_id(AUTO_ICE),
};

enum Upper : int {
    ROUND_TREE = upper_a(0, 0),
    PINE_TREE = upper_a(1, 0),
    BUSH = upper_a(2, 0),
    ROCK = upper_a(3, 0),
    RED_FLOWERS = upper_a(4, 0),
    YELLOW_FLOWERS = upper_a(5, 0),

    BIG_TREE_TOP_LEFT = upper_a(0, 1),
    BIG_TREE_TOP_RIGHT = upper_a(1, 1),
    STUMP = upper_a(2, 1),
    MUSHROOMS = upper_a(3, 1),
    REEDS = upper_a(4, 1),
    LILY_PAD = upper_a(5, 1),

    BIG_TREE_BOTTOM_LEFT = upper_a(0, 2),
    BIG_TREE_BOTTOM_RIGHT = upper_a(1, 2),
    FENCE_ACROSS = upper_a(2, 2),
    FENCE_ALONG = upper_a(3, 2),
    FENCE_POST = upper_a(4, 2),
    SIGNPOST = upper_a(5, 2),

    GRAVE = upper_a(0, 3),
    WELL = upper_a(1, 3),
    LAMP_POST = upper_a(2, 3),
    BOULDER = upper_a(3, 3),
    CACTUS = upper_a(4, 3),
    SNOWY_PINE = upper_a(5, 3),

    BRIDGE_NORTH = upper_a(0, 4),  // planks across water, the rail on the north side
    BRIDGE_SOUTH = upper_a(1, 4),
    STEPPING_STONE = upper_a(2, 4),
    LOG = upper_a(3, 4),
    HAY_BALE = upper_a(4, 4),
    WOOD_PILE = upper_a(5, 4),

    DOOR = upper_b(0, 0),
    WINDOW = upper_b(1, 0),
    SHOP_SIGN = upper_b(2, 0),
    CHIMNEY = upper_b(3, 0),
    ARCH_DOOR = upper_b(4, 0),
    SHUTTERED_WINDOW = upper_b(5, 0),

    TABLE = upper_b(0, 1),
    CHAIR = upper_b(1, 1),
    BED_TOP = upper_b(2, 1),
    BOOKSHELF = upper_b(3, 1),
    BARREL = upper_b(4, 1),
    CRATE = upper_b(5, 1),

    CHEST = upper_b(0, 2),
    POT = upper_b(1, 2),
    COUNTER = upper_b(2, 2),
    BED_BOTTOM = upper_b(3, 2),
    FIREPLACE = upper_b(4, 2),
    POTTED_PLANT = upper_b(5, 2),

    TORCH = upper_b(0, 3),
    TREASURE = upper_b(1, 3),
    BONES = upper_b(2, 3),
    COBWEB = upper_b(3, 3),
    STALAGMITE = upper_b(4, 3),
    CRYSTAL = upper_b(5, 3),
};

}  // namespace sample_tiles

#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/start_position.h"

class XmlNode;

// The start positions the game file keeps, and writing them back into it.
namespace game_file {

enum class StartKind { PARTY, BOAT, SHIP, AIRSHIP };
constexpr size_t START_KINDS = 4;
using Starts = std::array<StartPosition, START_KINDS>;

// "party", "boat", "ship", "airship": the game file's element names.
const char* start_element(StartKind kind);
// "Party", "Boat", "Ship", "Airship".
const char* start_label(StartKind kind);
inline StartKind start_kind(size_t index) { return static_cast<StartKind>(index); }

// The start positions of the game file's tree `game`: each element as reading finds it (the
// first of its name in document order); a missing one starts nowhere (map 0, cell 0, 0).
Starts starts_of(const XmlNode& game);

// A copy of the game file's tree `game` whose party and vehicle elements hold `starts`: each
// element found as reading finds it (the first of its name in document order) is replaced in
// place, a missing one is added at the end of the root, in the order party, boat, ship,
// airship. Every other element is kept as it was.
std::unique_ptr<XmlNode> with_starts(const XmlNode& game, const Starts& starts);

}  // namespace game_file

/*
 * Reads the four start positions out of a game file's tree and builds a new tree that holds other
 * ones. Reading and writing look an element up by the same search, so the one replaced is the one
 * that was read. The source tree is left untouched: its nodes are copied one by one, and their
 * addresses tell which ones to swap for new elements.
 */
#include "core/game_file.h"

#include <algorithm>
#include <vector>

#include "core/xml_node.h"

namespace game_file {
namespace {

// Indexed by StartKind, as are LABELS and Starts, so the order of all three must stay that of the
// enum.
constexpr const char* ELEMENTS[START_KINDS] = {"party", "boat", "ship", "airship"};
constexpr const char* LABELS[START_KINDS] = {"Party", "Boat", "Ship", "Airship"};

// A copy of `node` and everything below it, with each of `replaced` swapped for its new element;
// iterative, so that a deep file costs no stack.
std::unique_ptr<XmlNode> copy_replacing(const XmlNode& root,
                                        const std::array<const XmlNode*, START_KINDS>& replaced,
                                        const Starts& starts) {
    const auto copy_of = [&](const XmlNode& node) {
        // Compared by address, not name: a second "party" element further on is copied as it
        // stands. Entries for missing elements are null and match nothing.
        for (size_t i = 0; i < START_KINDS; ++i)
            if (replaced[i] == &node) return starts[i].to_element(node.name);
        auto copy = std::make_unique<XmlNode>(node.name, node.content);
        copy->attributes = node.attributes;
        return copy;
    };
    auto top = copy_of(root);
    // Pairs of a source node whose children are still to copy and its copy.
    std::vector<std::pair<const XmlNode*, XmlNode*>> pending{{&root, top.get()}};
    while (!pending.empty()) {
        auto [source, target] = pending.back();
        pending.pop_back();
        for (const XmlNode& child : source->children()) {
            // The list keeps a pointer to the added child, so it must stay valid while its later
            // siblings are added.
            XmlNode& added = target->add_child(copy_of(child));
            const bool swapped =
                std::find(replaced.begin(), replaced.end(), &child) != replaced.end();
            // The old children of a swapped element are dropped, since its replacement comes
            // complete from to_element().
            if (!swapped && !child.is_leaf()) pending.push_back({&child, &added});
        }
    }
    return top;
}

}  // namespace

const char* start_element(StartKind kind) { return ELEMENTS[static_cast<size_t>(kind)]; }

const char* start_label(StartKind kind) { return LABELS[static_cast<size_t>(kind)]; }

Starts starts_of(const XmlNode& game) {
    Starts starts;
    for (size_t i = 0; i < START_KINDS; ++i)
        if (const XmlNode* element = game.get_node_by_name(ELEMENTS[i], &game))
            starts[i] = StartPosition::read(*element);
    return starts;
}

std::unique_ptr<XmlNode> with_starts(const XmlNode& game, const Starts& starts) {
    std::array<const XmlNode*, START_KINDS> found{};
    for (size_t i = 0; i < START_KINDS; ++i) found[i] = game.get_node_by_name(ELEMENTS[i], &game);
    auto copy = copy_replacing(game, found, starts);
    for (size_t i = 0; i < START_KINDS; ++i)
        if (!found[i]) copy->add_child(starts[i].to_element(ELEMENTS[i]));
    return copy;
}

}  // namespace game_file

#pragma once

#include <memory>
#include <string>
#include <vector>

class XmlNode;

// The map tree file: a root element whose nested `map` elements (attributes `id` and `name`)
// are the maps, a map's children being its sub-maps in order.
namespace maptree_file {

// The deepest level a map may have. The toolkit's tree rows and their references cost time and
// stack in proportion to their depth, so a file nested deeper than any real project is cut here.
constexpr int MAX_DEPTH = 256;

// One map of the tree, in document (pre-)order. `depth` is 1 for a top-level map, 2 for its
// sub-maps and so on; an entry's parent is the nearest earlier entry one level up.
struct Entry {
    int id = 0;
    std::string name;
    int depth = 1;

    bool operator==(const Entry&) const = default;
};

// What reading a tree file had to mend so that every map it could keep stays in the tree.
struct Mending {
    // Elements left out (their sub-maps kept): without a positive id, and repeating the id of an
    // earlier map. The id texts of the first few are kept to name them.
    int bad_ids = 0;
    int repeated_ids = 0;
    std::vector<std::string> bad_id_texts;
    std::vector<int> repeated;
    // Maps nested deeper than MAX_DEPTH, kept at that level.
    int too_deep = 0;

    bool empty() const { return bad_ids == 0 && repeated_ids == 0 && too_deep == 0; }
    // What happened, for the user: one sentence for each kind of mending, then that the next
    // Save writes the mended tree. "" when nothing was mended.
    std::string message() const;
};

// The maps below `root` (nullptr: a file without elements, no maps). Element names are not
// looked at. An element whose id is missing, 0 or negative, or repeats an earlier id, is left
// out alone: its sub-maps move up to the nearest map kept above it. A map deeper than MAX_DEPTH
// is kept at MAX_DEPTH, a sub-map of the nearest map above it at MAX_DEPTH - 1. Bad ids and
// depths are also logged as warnings. `mending`, when given, receives what was mended.
std::vector<Entry> read_entries(const XmlNode* root, Mending* mending = nullptr);

// The `maptree` element holding `entries`, which must be in the order read_entries gives.
std::unique_ptr<XmlNode> to_node(const std::vector<Entry>& entries);

}  // namespace maptree_file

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

// The maps below `root` (nullptr: a file without elements, no maps). Element names are not
// looked at. An element whose id is missing, 0 or negative, or repeats an earlier id, is left
// out together with everything below it, and so is an element deeper than MAX_DEPTH; all but a
// repeated id are logged as warnings.
std::vector<Entry> read_entries(const XmlNode* root);

// The `maptree` element holding `entries`, which must be in the order read_entries gives.
std::unique_ptr<XmlNode> to_node(const std::vector<Entry>& entries);

}  // namespace maptree_file

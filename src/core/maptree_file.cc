#include "core/maptree_file.h"

#include <glib.h>

#include <unordered_set>

#include "core/utils.h"
#include "core/xml_node.h"

namespace maptree_file {
namespace {

// The element after `node` in document order when `node`'s subtree is skipped, or nullptr once
// the walk climbs back to `root`. Climbing adjusts `depth` to the returned element's depth.
const XmlNode* next_skipping_children(const XmlNode* node, const XmlNode* root, int& depth) {
    while (node != root) {
        if (node->next()) return node->next();
        node = node->parent();
        --depth;
    }
    return nullptr;
}

}  // namespace

std::vector<Entry> read_entries(const XmlNode* root) {
    std::vector<Entry> entries;
    if (root == nullptr) return entries;
    std::unordered_set<int> seen;
    // Iterative, so that a deeply nested file cannot exhaust the stack.
    const XmlNode* node = root->first_child();
    int depth = 1;
    while (node != nullptr) {
        const std::string* id_text = node->attribute("id");
        const int id = id_text ? int_parse(*id_text) : 0;
        bool keep = true;
        if (id <= 0) {
            g_warning(
                "maptree_file:52: a map element without a positive id (%s) was skipped "
                "with its sub-maps",
                id_text ? id_text->c_str() : "none");
            keep = false;
        } else if (depth > MAX_DEPTH) {
            g_warning(
                "maptree_file:58: map %d lies deeper than %d levels and was skipped with "
                "its sub-maps",
                id, MAX_DEPTH);
            keep = false;
        } else if (!seen.insert(id).second) {
            keep = false;
        }
        if (keep) {
            const std::string* name = node->attribute("name");
            entries.push_back({id, name ? *name : std::string(), depth});
            if (node->first_child()) {
                node = node->first_child();
                ++depth;
                continue;
            }
        }
        node = next_skipping_children(node, root, depth);
    }
    return entries;
}

std::unique_ptr<XmlNode> to_node(const std::vector<Entry>& entries) {
    auto root = std::make_unique<XmlNode>("maptree");
    // parents[d] is the element that takes the children of depth d + 1.
    std::vector<XmlNode*> parents{root.get()};
    for (const Entry& entry : entries) {
        const size_t depth = entry.depth < 1 ? 1 : static_cast<size_t>(entry.depth);
        if (depth < parents.size()) parents.resize(depth);
        XmlNode& element = parents.back()->add_child("map");
        element.set_attribute("id", std::to_string(entry.id));
        element.set_attribute("name", entry.name);
        parents.push_back(&element);
    }
    return root;
}

}  // namespace maptree_file

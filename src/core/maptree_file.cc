#include "core/maptree_file.h"

#include <glib.h>

#include <unordered_set>

#include "core/utils.h"
#include "core/xml_node.h"

namespace maptree_file {
namespace {

// The element after `node` in document order when `node`'s subtree is skipped, or nullptr once
// the walk climbs back to `root`. Climbing adjusts `depth` to the returned element's depth.
// How many bad or repeated ids a message names, and how many of each kind are logged.
constexpr int MENDING_EXAMPLES = 5;

// An id text as a message quotes it: a file may hold a whole book in one.
std::string shortened(const std::string& text) {
    constexpr size_t longest = 24;
    if (text.size() <= longest) return text;
    size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "…";
}

const XmlNode* next_skipping_children(const XmlNode* node, const XmlNode* root, int& depth) {
    while (node != root) {
        if (node->next()) return node->next();
        node = node->parent();
        --depth;
    }
    return nullptr;
}

}  // namespace

std::vector<Entry> read_entries(const XmlNode* root, Mending* mending) {
    Mending local;
    Mending& mended = mending ? *mending : local;
    mended = Mending{};
    std::vector<Entry> entries;
    if (root == nullptr) return entries;
    std::unordered_set<int> seen;
    // depths[level] is the depth in the tree of the map kept nearest above an element at
    // `level` + 1 of the file (0: the project itself), so that children of a left-out element
    // join its parent.
    std::vector<int> depths{0};
    // Iterative, so that a deeply nested file cannot exhaust the stack.
    const XmlNode* node = root->first_child();
    int level = 1;
    while (node != nullptr) {
        const std::string* id_text = node->attribute("id");
        const int id = id_text ? int_parse(*id_text) : 0;
        depths.resize(static_cast<size_t>(level) + 1);
        const int parent_depth = depths[static_cast<size_t>(level) - 1];
        depths[static_cast<size_t>(level)] = parent_depth;
        if (id <= 0) {
            if (mended.bad_ids++ < MENDING_EXAMPLES) {
                g_warning(
                    "maptree_file:52: a map element without a positive id (%s) was skipped; its "
                    "sub-maps were kept",
                    id_text ? id_text->c_str() : "none");
                mended.bad_id_texts.push_back(id_text ? shortened(*id_text) : std::string());
            }
        } else if (!seen.insert(id).second) {
            if (mended.repeated_ids++ < MENDING_EXAMPLES) mended.repeated.push_back(id);
        } else {
            int depth = parent_depth + 1;
            if (depth > MAX_DEPTH) {
                if (mended.too_deep < MENDING_EXAMPLES)
                    g_warning(
                        "maptree_file:58: map %d lies deeper than %d levels and was kept at "
                        "level %d",
                        id, MAX_DEPTH, MAX_DEPTH);
                ++mended.too_deep;
                depth = MAX_DEPTH;
            }
            const std::string* name = node->attribute("name");
            entries.push_back({id, name ? *name : std::string(), depth});
            depths[static_cast<size_t>(level)] = depth;
        }
        if (node->first_child()) {
            node = node->first_child();
            ++level;
        } else {
            node = next_skipping_children(node, root, level);
        }
    }
    return entries;
}

std::string Mending::message() const {
    if (empty()) return {};
    // "3 map elements … (a, b, …) left out; their sub-maps …", the list cut where the examples end.
    const auto line = [](int count, const char* what, const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        if (count > static_cast<int>(names.size())) list += ", …";
        return "\n• " + std::to_string(count) + (count == 1 ? " map element " : " map elements ") +
               what + " (" + list + ") left out; " + (count == 1 ? "its" : "their") +
               " sub-maps moved up a level.";
    };
    std::string text = "The map tree file maptree.xml had to be mended:";
    if (bad_ids > 0) {
        std::vector<std::string> names;
        for (const std::string& id : bad_id_texts)
            names.push_back(id.empty() ? "none" : "“" + id + "”");
        text += line(bad_ids, "without a valid id", names);
    }
    if (repeated_ids > 0) {
        std::vector<std::string> names;
        for (int id : repeated) names.push_back(std::to_string(id));
        text += line(repeated_ids, "repeating the id of an earlier map", names);
    }
    if (too_deep > 0) {
        text += "\n• " + std::to_string(too_deep) +
                (too_deep == 1 ? " map nested deeper than " : " maps nested deeper than ") +
                std::to_string(MAX_DEPTH) + " levels kept at level " + std::to_string(MAX_DEPTH) +
                ".";
    }
    return text + "\nEvery other map is in the tree. The next Save writes the mended tree.";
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

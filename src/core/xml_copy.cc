/*
 * Copies and compares element trees with an explicit stack of node pairs in place of recursion.
 * Each pass takes one pair, handles its direct children in order and pushes those that need a
 * visit of their own.
 */
#include "core/xml_copy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/xml_node.h"

namespace {

std::unique_ptr<XmlNode> shallow_copy(const XmlNode& node) {
    auto copy = std::make_unique<XmlNode>(node.name, node.content);
    copy->attributes = node.attributes;
    return copy;
}

}  // namespace

std::unique_ptr<XmlNode> xml_clone(const XmlNode& node) {
    auto root = shallow_copy(node);
    // Each pending pair: an original whose children are still to copy, and its copy.
    std::vector<std::pair<const XmlNode*, XmlNode*>> pending{{&node, root.get()}};
    while (!pending.empty()) {
        auto [original, copy] = pending.back();
        pending.pop_back();
        for (const XmlNode& child : original->children()) {
            // The child is linked in at once, so sibling order does not depend on the order in
            // which the stack is emptied. Nodes stay put on the heap, which keeps the pushed
            // pointer good.
            XmlNode& added = copy->add_child(shallow_copy(child));
            if (!child.is_leaf()) pending.emplace_back(&child, &added);
        }
    }
    return root;
}

bool xml_equal(const XmlNode& a, const XmlNode& b) {
    std::vector<std::pair<const XmlNode*, const XmlNode*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->name != y->name || x->content != y->content || x->attributes != y->attributes)
            return false;
        const XmlNode* cx = x->first_child();
        const XmlNode* cy = y->first_child();
        for (; cx != nullptr && cy != nullptr; cx = cx->next(), cy = cy->next())
            pending.emplace_back(cx, cy);
        // One list ended before the other, so the child counts differ.
        if (cx != nullptr || cy != nullptr) return false;
    }
    return true;
}

bool xml_equal(const XmlElements& a, const XmlElements& b) {
    // Giving both ends makes lists of different lengths unequal. Elements are compared by content,
    // not by pointer, so no entry may be null.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return xml_equal(*x, *y); });
}

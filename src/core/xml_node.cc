/*
 * Maintains an element tree as linked sibling lists. add_child joins nodes, setting the owning
 * link and the back links together; the searches walk those links, and the destructor takes the
 * owning ones apart.
 */
#include "core/xml_node.h"

#include <utility>
#include <vector>

XmlNode::XmlNode(std::string name_, std::string content_)
    : name(std::move(name_)), content(std::move(content_)) {}

XmlNode::~XmlNode() {
    // The default destruction would recurse once per sibling and per level; a map layer can hold
    // hundreds of thousands of siblings and a hostile file any depth, so unlink iteratively.
    std::vector<std::unique_ptr<XmlNode>> pending;
    if (children_) pending.push_back(std::move(children_));
    if (next_) pending.push_back(std::move(next_));
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        // Stripped of both links, the node is destroyed at the end of this pass with nothing left
        // to unlink, so its own destructor returns without going deeper.
        if (node->children_) pending.push_back(std::move(node->children_));
        if (node->next_) pending.push_back(std::move(node->next_));
    }
}

XmlNode& XmlNode::get_root() {
    XmlNode* node = this;
    while (node->parent_) node = node->parent_;
    return *node;
}

// The cast only lets the other overload do the climb; no node is modified.
const XmlNode& XmlNode::get_root() const { return const_cast<XmlNode*>(this)->get_root(); }

XmlNode* XmlNode::get_node_by_name(std::string_view name_, const XmlNode* start) const {
    const XmlNode* top = start ? start : &get_root();
    const XmlNode* node = top;
    // Walks the subtree of `top` through the links, so no stack grows with the depth.
    while (node) {
        if (node->name == name_) return const_cast<XmlNode*>(node);
        if (node->children_) {
            node = node->children_.get();
            continue;
        }
        while (node != top && !node->next_) node = node->parent_;
        // Back at top, the walk ends without looking at top's own siblings. If top A has children
        // B and D, and B has child C, the walk after C climbs to B, moves on to D, then climbs to
        // A and stops.
        node = node == top ? nullptr : node->next_.get();
    }
    return nullptr;
}

XmlNode* XmlNode::find_child(std::string_view name_) const {
    for (XmlNode* child = children_.get(); child; child = child->next_.get()) {
        if (child->name == name_) return child;
    }
    return nullptr;
}

XmlNode* XmlNode::find_last_child(std::string_view name_) const {
    // Walking back from the end finds the last of several equal names first.
    for (XmlNode* child = last_child_; child; child = child->prev_) {
        if (child->name == name_) return child;
    }
    return nullptr;
}

XmlNode& XmlNode::add_child(std::unique_ptr<XmlNode> node) {
    // The reference is taken before the pointer is moved from; the node itself does not move.
    // prev_ must likewise be read from last_child_ before that is overwritten below.
    XmlNode& added = *node;
    added.parent_ = this;
    added.prev_ = last_child_;
    if (last_child_) {
        last_child_->next_ = std::move(node);
    } else {
        children_ = std::move(node);
    }
    last_child_ = &added;
    return added;
}

XmlNode& XmlNode::add_child(std::string name_, std::string content_) {
    return add_child(std::make_unique<XmlNode>(std::move(name_), std::move(content_)));
}

const std::string* XmlNode::attribute(std::string_view key) const {
    // The map's transparent comparison allows a lookup by string_view without building a string.
    auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
}

void XmlNode::set_attribute(std::string key, std::string value) {
    attributes.insert_or_assign(std::move(key), std::move(value));
}

size_t XmlNode::child_count() const {
    size_t count = 0;
    for (const XmlNode* child = children_.get(); child; child = child->next_.get()) ++count;
    return count;
}

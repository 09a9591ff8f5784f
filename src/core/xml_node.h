#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// One element of an in-memory XML document: a name, one text content, string attributes and an
// ordered list of child elements. There are no separate text, comment or instruction nodes.
//
// A node owns its first child and its next sibling, so whoever holds the root holds the whole
// tree; `parent`, `prev` and the last-child link are plain back links. Nodes live on the heap
// (make them with std::make_unique<XmlNode>) and are neither copied nor moved, so that the back
// links of a tree stay valid. Destroying a node never recurses, however deep or wide the tree.
class XmlNode {
  public:
    // Attribute name to value; ordered by plain byte comparison of the names, which is the order
    // the writer prints them in.
    using Attributes = std::map<std::string, std::string, std::less<>>;

    explicit XmlNode(std::string name_, std::string content_ = {});
    ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    std::string name;
    std::string content;  // "" until set; the writer ignores it when the node has children
    Attributes attributes;

    XmlNode* parent() const { return parent_; }
    XmlNode* first_child() const { return children_.get(); }
    XmlNode* last_child() const { return last_child_; }
    XmlNode* next() const { return next_.get(); }
    XmlNode* prev() const { return prev_; }

    bool is_root() const { return parent_ == nullptr; }
    bool is_leaf() const { return children_ == nullptr; }

    // The topmost ancestor; the node itself when it is a root.
    XmlNode& get_root();
    const XmlNode& get_root() const;

    // Pre-order (document order) search for the first element named `name`, the start included.
    // Without `start` the search covers the whole document this node belongs to, not only this
    // node's subtree.
    XmlNode* get_node_by_name(std::string_view name_, const XmlNode* start = nullptr) const;

    // The first / last direct child with that name, or nullptr.
    XmlNode* find_child(std::string_view name_) const;
    XmlNode* find_last_child(std::string_view name_) const;

    // Appends `node` (a fresh root without siblings) as the last child in constant time and
    // returns it. The tree takes ownership.
    XmlNode& add_child(std::unique_ptr<XmlNode> node);
    // Shorthand: appends a new element `name` with text `content`.
    XmlNode& add_child(std::string name_, std::string content_ = {});

    // The value of attribute `key`, or nullptr when the node has none of that name.
    const std::string* attribute(std::string_view key) const;
    void set_attribute(std::string key, std::string value);

    // Iteration over the direct children in order: for (XmlNode& child : node.children()).
    template <typename Node>
    class ChildIterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        explicit ChildIterator(Node* node = nullptr) : node_(node) {}
        Node& operator*() const { return *node_; }
        Node* operator->() const { return node_; }
        ChildIterator& operator++() {
            node_ = node_->next();
            return *this;
        }
        ChildIterator operator++(int) {
            ChildIterator old = *this;
            node_ = node_->next();
            return old;
        }
        bool operator==(const ChildIterator&) const = default;

      private:
        Node* node_;
    };
    template <typename Node>
    struct ChildRange {
        Node* first;
        ChildIterator<Node> begin() const { return ChildIterator<Node>(first); }
        ChildIterator<Node> end() const { return ChildIterator<Node>(); }
    };
    ChildRange<XmlNode> children() { return {children_.get()}; }
    ChildRange<const XmlNode> children() const { return {children_.get()}; }

    // Number of direct children; walks the list.
    size_t child_count() const;

  private:
    XmlNode* parent_ = nullptr;
    std::unique_ptr<XmlNode> children_;
    XmlNode* last_child_ = nullptr;
    std::unique_ptr<XmlNode> next_;
    XmlNode* prev_ = nullptr;
};

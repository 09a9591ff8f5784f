/*
 * Exercises a tree of named nodes in which a parent owns its children and add_child returns a
 * reference to the node just added. The tests compare nodes by address, so added nodes must stay
 * where they are while the tree grows. Two kinds of lookup are kept apart: get_node_by_name
 * searches the whole document or the subtree of a given start, while find_child and
 * find_last_child look at direct children only.
 */
#include "core/xml_node.h"

#include <gtest/gtest.h>

#include "xml_test_util.h"

namespace {

// a[b[c d] e[c]]: two elements named c, the first inside b.
struct SampleTree {
    // root owns the nodes that the references below point to. Each of those is set from one above
    // it, so the order of these members must stay.
    std::unique_ptr<XmlNode> root = std::make_unique<XmlNode>("a");
    XmlNode& b = root->add_child("b");
    XmlNode& c1 = b.add_child("c", "first");
    XmlNode& d = b.add_child("d");
    XmlNode& e = root->add_child("e");
    XmlNode& c2 = e.add_child("c", "second");
};

TEST(XmlNodeTest, NewNodeIsRootAndLeafWithEmptyContent) {
    XmlNode node("map");
    EXPECT_TRUE(node.is_root());
    EXPECT_TRUE(node.is_leaf());
    EXPECT_EQ(node.content, "");
    EXPECT_TRUE(node.attributes.empty());
    EXPECT_EQ(node.first_child(), nullptr);
    EXPECT_EQ(node.last_child(), nullptr);
    EXPECT_EQ(node.next(), nullptr);
    EXPECT_EQ(node.prev(), nullptr);
    EXPECT_EQ(&node.get_root(), &node);
}

TEST(XmlNodeTest, AppendingLinksSiblingsInOrder) {
    XmlNode root("r");
    XmlNode& first = root.add_child("x");
    EXPECT_EQ(root.last_child(), &first);
    // This overload takes over a node built beforehand; the returned reference is to the node now
    // in the tree.
    XmlNode& second = root.add_child(std::make_unique<XmlNode>("y", "text"));
    XmlNode& third = root.add_child("z");

    EXPECT_FALSE(root.is_leaf());
    EXPECT_EQ(root.first_child(), &first);
    EXPECT_EQ(root.last_child(), &third);
    EXPECT_EQ(first.next(), &second);
    EXPECT_EQ(second.prev(), &first);
    EXPECT_EQ(second.next(), &third);
    EXPECT_EQ(third.prev(), &second);
    EXPECT_EQ(first.prev(), nullptr);
    EXPECT_EQ(third.next(), nullptr);
    for (const XmlNode& child : root.children()) EXPECT_EQ(child.parent(), &root);
    EXPECT_FALSE(second.is_root());
    EXPECT_EQ(&third.get_root(), &root);
    EXPECT_EQ(root.child_count(), 3u);
    EXPECT_EQ(xml_dump(&root), "r[x y\"text\" z]");
}

TEST(XmlNodeTest, SearchWithoutStartCoversTheWholeDocument) {
    SampleTree t;
    // The root's own name wins over a descendant of the same name.
    t.c2.add_child("a");
    EXPECT_EQ(t.d.get_node_by_name("a"), t.root.get());
    // Called on a node inside e, it still finds the c inside b: document order.
    EXPECT_EQ(t.c2.get_node_by_name("c"), &t.c1);
    EXPECT_EQ(t.c2.get_node_by_name("d"), &t.d);
    EXPECT_EQ(t.root->get_node_by_name("missing"), nullptr);
    EXPECT_EQ(t.root->get_node_by_name("C"), nullptr);  // case-sensitive
}

TEST(XmlNodeTest, SearchFromAStartStaysInItsSubtree) {
    SampleTree t;
    EXPECT_EQ(t.root->get_node_by_name("c", &t.e), &t.c2);
    // A start without a match gives null and does not fall back to the whole document, although b
    // holds a d.
    EXPECT_EQ(t.root->get_node_by_name("d", &t.e), nullptr);
    EXPECT_EQ(t.root->get_node_by_name("e", &t.e), &t.e);
    // A later sibling of the start is outside its subtree.
    EXPECT_EQ(t.root->get_node_by_name("d", &t.c1), nullptr);
    EXPECT_EQ(t.root->get_node_by_name("c", &t.b), &t.c1);
}

TEST(XmlNodeTest, DirectChildLookup) {
    XmlNode root("r");
    XmlNode& a1 = root.add_child("a", "1");
    root.add_child("b").add_child("a");
    XmlNode& a2 = root.add_child("a", "2");
    EXPECT_EQ(root.find_child("a"), &a1);
    EXPECT_EQ(root.find_last_child("a"), &a2);
    EXPECT_EQ(root.find_child("missing"), nullptr);
    EXPECT_EQ(root.find_last_child("missing"), nullptr);
    // Unlike get_node_by_name, this does not consider the node it is called on, so a leaf gives
    // null.
    EXPECT_EQ(a1.find_child("a"), nullptr);
}

TEST(XmlNodeTest, AttributesAreUniqueByName) {
    XmlNode node("map");
    node.set_attribute("name", "one");
    node.set_attribute("id", "7");
    node.set_attribute("name", "two");
    // attribute returns a pointer that is null for a missing name, so the test stops here before
    // it is dereferenced.
    ASSERT_NE(node.attribute("name"), nullptr);
    EXPECT_EQ(*node.attribute("name"), "two");
    EXPECT_EQ(*node.attribute("id"), "7");
    EXPECT_EQ(node.attribute("missing"), nullptr);
    EXPECT_EQ(node.attributes.size(), 2u);
    EXPECT_EQ(node.attributes.begin()->first, "id");  // kept in name order
}

// Both shapes would overflow the stack if destruction or search recursed per node.
TEST(XmlNodeTest, VeryWideAndVeryDeepTreesAreWalkedAndReleasedWithoutRecursion) {
    constexpr int kCount = 300000;
    auto wide = std::make_unique<XmlNode>("layer");
    for (int i = 0; i < kCount; ++i) wide->add_child("cell");
    // Renaming the last of 300000 siblings makes the search below pass all the others first.
    wide->last_child()->name = "last";
    EXPECT_EQ(wide->child_count(), static_cast<size_t>(kCount));
    EXPECT_EQ(wide->get_node_by_name("last"), wide->last_child());
    wide.reset();

    auto deep = std::make_unique<XmlNode>("level");
    XmlNode* node = deep.get();
    for (int i = 0; i < kCount; ++i) node = &node->add_child("level");
    node->name = "bottom";
    // The search has no start, so it begins at the root and goes down 300000 levels to the node it
    // was called on; get_root then climbs the same way back.
    EXPECT_EQ(node->get_node_by_name("bottom"), node);
    EXPECT_EQ(&node->get_root(), deep.get());
    deep.reset();
}

}  // namespace

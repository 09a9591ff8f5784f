#pragma once

#include <memory>
#include <vector>

class XmlNode;

// A copy of the element `node` with its attributes, text and every descendant, as a new root
// (the node's siblings are not copied). The walk is iterative, so any depth is copied.
std::unique_ptr<XmlNode> xml_clone(const XmlNode& node);
// Whether two elements hold the same names, attributes, texts and descendants in the same order.
bool xml_equal(const XmlNode& a, const XmlNode& b);

// Elements kept as they were read, shared by the copies of a record.
using XmlElements = std::vector<std::shared_ptr<const XmlNode>>;
// Whether both lists hold equal elements (see above) in the same order.
bool xml_equal(const XmlElements& a, const XmlElements& b);

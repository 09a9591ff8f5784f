#pragma once

#include <memory>

class XmlNode;

// Base of every record that is persisted as an XML element tree.
class Model {
  public:
    virtual ~Model() = default;

    // Fills the record from the tree whose top element is `data`; nullptr stands for a file that
    // held no element.
    virtual void load_data(const XmlNode* data) = 0;
    // A new tree holding the record, or nullptr when the record cannot be saved.
    virtual std::unique_ptr<XmlNode> save_data() const = 0;

    // The base holds no state, so records compare by their own fields.
    bool operator==(const Model&) const = default;

  protected:
    Model() = default;
    Model(const Model&) = default;
    Model& operator=(const Model&) = default;
};

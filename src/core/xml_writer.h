#pragma once

#include <string>

#include "core/xml_node.h"

// Prints an XmlNode tree in the fixed text form of every data file the editor writes:
//
//   <?xml version="1.0" encoding="UTF-8" ?>
//   <root>
//   	<leaf attr="value">text</leaf>
//   	<empty />
//   </root>
//
// The declaration line, then one element per line, indented by one tab per depth; line feeds
// only; attributes sorted by name; a leaf on one line (its text, or the empty-element form with
// one space before the slash); an element with children does not print its own text; the root's
// siblings are not printed; the text ends with a line feed. The five XML special characters in
// attribute values and texts are written as entities, everything else unchanged.
class XmlWriter {
  public:
    // Rebuilds text() from the tree below `root`. Throws Glib::MarkupError, leaving text() as it
    // was, when the reader would refuse the document: a name or text of the tree that is not
    // valid UTF-8 (BAD_UTF8), or elements nested deeper than XmlReader::MAX_DEPTH
    // (INVALID_CONTENT).
    void generate(const XmlNode& root);
    // The document produced by the last generate(); "" before the first.
    const std::string& text() const { return text_; }

    // Replaces the file at `path` atomically with text() (atomic_file::replace: the file keeps
    // its permissions, a read-only file is not replaced, and a text larger than the reader takes,
    // file_limits::XML_FILE, is not written). Throws Glib::FileError on failure; the old file is
    // then untouched and the writer can try again.
    void write(const std::string& path) const;

    // The document text of `root`; throws like generate().
    static std::string to_text(const XmlNode& root);
    // Generates and writes in one step; throws like generate() and write(), and writes nothing
    // when generating fails.
    static void write_file(const XmlNode& root, const std::string& path);
    // The entity that stands for `c` when it is one of the five XML special characters
    // (& < > " '), nullptr for any other character.
    static const char* entity_for(char c);

  private:
    void next_line(int level);
    void open_element(const XmlNode& node);
    void append_escaped(const std::string& value);

    std::string text_;
};

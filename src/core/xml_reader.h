#pragma once

#include <glibmm/error.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/xml_node.h"

// What reading one document gave: the tree (possibly partial) and, when reading failed, the
// error. `root` is null when no element was read.
struct XmlReadResult {
    std::unique_ptr<XmlNode> root;
    // A Glib::FileError when the file could not be read, a Glib::MarkupError when the text is
    // not a well-formed document; its what() is the message to show.
    std::optional<Glib::Error> error;
    // For a Glib::MarkupError of the parser's own: the message without the parser's "Error on
    // line 1 char 70: ", which counts in the text it was given (no tabs, no line feeds), and
    // how far into that text, in bytes, it had read (see XmlReader::line_at).
    std::string error_detail;
    size_t error_offset = 0;

    bool ok() const { return !error.has_value(); }
};

// Reads XML text into an XmlNode tree on top of Glib::Markup::ParseContext.
//
// A leading UTF-8 byte-order mark is skipped. Before parsing, every tab and line feed is removed
// from the text, so the indentation the writer adds never reaches the tree as text. Carriage
// returns stay, and the parser turns each into a line feed in text and into a space in an attribute
// value. The tree keeps element names, the attributes of every element below the top-level one (the
// top-level element's own attributes are dropped), and for each element its last run of text,
// entities decoded. Comments, processing instructions, the declaration and CDATA sections are
// dropped.
//
// Everything after the first top-level element (a second one, its children and text) is ignored
// without an error, as long as it is well-formed. A document that is not well-formed, is empty
// or white space only, ends inside an element (the second top-level one too) or nests elements
// more than MAX_DEPTH levels deep is an error (Glib::MarkupError); the tree read up to that
// point stays available. A document of only a declaration or comments reads without error and
// without a root.
class XmlReader {
  public:
    // No data file comes near it; the limit keeps a crafted file from building a tree whose
    // indentation alone would make the written text grow with the square of its depth.
    static constexpr int MAX_DEPTH = 1000;

    // Reads the file at `path` (file-system encoding, UTF-8). Throws Glib::FileError when the file
    // cannot be read: a pipe or a device is not even opened, and a file larger than
    // file_limits::XML_FILE is refused (see bounded_file.h). Throws Glib::MarkupError when its
    // text is not a document.
    void parse_file(const std::string& path);
    // Reads a document from memory. Throws Glib::MarkupError.
    void parse_text(std::string_view text);
    // Reads a document from a file's whole content, read by the caller; reuses its storage.
    // Throws Glib::MarkupError.
    void parse_file_content(std::string content);

    // The first top-level element of the last document read (possibly partial), or nullptr.
    const XmlNode* get_root() const { return root_.get(); }
    // Hands the tree of the last document read over to the caller.
    std::unique_ptr<XmlNode> take_root() { return std::move(root_); }
    // After a Glib::MarkupError of the last document read: see XmlReadResult.
    const std::string& error_detail() const { return error_detail_; }
    size_t error_offset() const { return error_offset_; }

    // The same without exceptions.
    static XmlReadResult read_file(const std::string& path);
    static XmlReadResult read_text(std::string_view text);
    static XmlReadResult read_file_content(std::string content);

    // The line (from 1) of a file's text `original` that holds byte `offset` of the text parsed
    // from it, as XmlReadResult::error_offset counts it.
    static int line_at(std::string_view original, size_t offset);
    // What `read`, from the file at `path`, found wrong with the text, where the file's lines
    // place it: "not well-formed XML at line 6: …". nullopt for an error of another kind, and when
    // the file cannot be read again to count its lines.
    static std::optional<std::string> text_fault(const XmlReadResult& read,
                                                 const std::string& path);

  private:
    void parse_cleaned(std::string_view text);

    std::unique_ptr<XmlNode> root_;
    std::string error_detail_;
    size_t error_offset_ = 0;
};

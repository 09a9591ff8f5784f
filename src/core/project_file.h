#pragma once

#include <glibmm/error.h>

#include <memory>
#include <string>

struct XmlReadResult;

class XmlNode;

// The project file (the editor's per-project settings) and reading the project's documents.
namespace project_file {

// The settings a project file holds; integers as stored, not yet checked.
struct Settings {
    int current_layer = 0;  // a LayerType value
    int current_map = 0;    // a map id; 0 for none
    int current_scale = 0;  // a Scale value
};

// The first element of each name in document order counts, wherever it stands; a missing one
// reads as 0.
Settings read_settings(const XmlNode& root);
// `project` with `current_map`, `current_layer` and `current_scale`, in that order.
std::unique_ptr<XmlNode> settings_node(const Settings& settings);
// Puts the settings into the document of `root`: the element of each name that read_settings
// takes gets the new value; a missing one is appended to the root. Every other element stays
// as it is.
void write_settings(XmlNode& root, const Settings& settings);

// The text of the first element named `name` anywhere in the document, or "" when none.
std::string text_of(const XmlNode& root, const std::string& name);

// Reads the document at `path`. Throws the reader's Glib::Error; a document without any element
// throws a Glib::MarkupError whose message names `what` and the file ("The project file
// “/p/x.rproject” holds no XML element.").
std::unique_ptr<XmlNode> read_document(const std::string& path, const std::string& what);

// Throws the error of `read`, met reading the file at `path`, so that its message names the file:
// a markup error becomes "The map tree file “/p/data/maps/maptree.xml” is not well-formed XML at
// line 6: …" (domain and code kept); other errors already name it and are thrown as they are.
[[noreturn]] void throw_read_error(const XmlReadResult& read, const std::string& path,
                                   const std::string& what);

}  // namespace project_file

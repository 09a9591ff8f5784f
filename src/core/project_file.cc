/*
 * Converts between a project document's XML tree and the three integer settings, and reads such
 * documents with errors that tell the user which file is at fault. Reading and writing look
 * elements up by name in the same way, so a value written into an existing tree is the one read
 * back later. read_document() returns a complete tree or throws, handing markup errors to
 * throw_read_error() for rewording.
 */
#include "core/project_file.h"

#include <glibmm/convert.h>
#include <glibmm/markup.h>

#include "core/utils.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"

namespace project_file {

// An element that is missing and one that is empty both give "", so callers cannot tell them
// apart.
std::string text_of(const XmlNode& root, const std::string& name) {
    const XmlNode* node = root.get_node_by_name(name, &root);
    return node ? node->content : std::string();
}

Settings read_settings(const XmlNode& root) {
    Settings settings;
    settings.current_layer = int_parse(text_of(root, "current_layer"));
    settings.current_map = int_parse(text_of(root, "current_map"));
    settings.current_scale = int_parse(text_of(root, "current_scale"));
    return settings;
}

std::unique_ptr<XmlNode> settings_node(const Settings& settings) {
    auto root = std::make_unique<XmlNode>("project");
    root->add_child("current_map", std::to_string(settings.current_map));
    root->add_child("current_layer", std::to_string(settings.current_layer));
    root->add_child("current_scale", std::to_string(settings.current_scale));
    return root;
}

void write_settings(XmlNode& root, const Settings& settings) {
    const std::pair<const char*, int> values[] = {
        {"current_map", settings.current_map},
        {"current_layer", settings.current_layer},
        {"current_scale", settings.current_scale},
    };
    for (auto [name, value] : values) {
        // Searching from the document's root, even if `root` is a node below it, finds the first
        // element of that name. Later duplicates keep their old text, which does no harm since
        // reading takes the first as well.
        XmlNode* element = root.get_node_by_name(name, &root.get_root());
        if (element == nullptr) element = &root.get_root().add_child(name);
        element->content = std::to_string(value);
    }
}

void throw_read_error(const XmlReadResult& read, const std::string& path, const std::string& what) {
    // A file error already names the file; a markup error only says where in the text.
    const Glib::Error& error = *read.error;
    // Only markup errors are reworded below; an error of another domain leaves here unchanged.
    if (error.domain() != G_MARKUP_ERROR) throw error;
    const std::string file = "The " + what + " “" + Glib::filename_display_name(path) + "”";
    const auto fault = XmlReader::text_fault(read, path);
    throw Glib::MarkupError(
        static_cast<Glib::MarkupError::Code>(error.code()),
        fault ? file + " is " + *fault : file + " could not be read: " + error.what().raw());
}

std::unique_ptr<XmlNode> read_document(const std::string& path, const std::string& what) {
    XmlReadResult result = XmlReader::read_file(path);
    // Checked before the error, so a text without any element gets the message naming the file,
    // whatever markup error the reader reported. Only a file error, such as a failed open, passes
    // through as it is.
    if (result.root == nullptr) {
        // Also when the reader has its own complaint about an empty text: the user needs to know
        // which of the project's files it is.
        if (result.error && result.error->domain() == G_FILE_ERROR) throw *result.error;
        throw Glib::MarkupError(
            Glib::MarkupError::EMPTY,
            "The " + what + " “" + Glib::filename_display_name(path) + "” holds no XML element.");
    }
    // A root can come together with an error; that tree is discarded instead of being returned as
    // if it were whole.
    if (result.error) throw_read_error(result, path, what);
    // The move is needed because `root` is a member of a local, which is not moved implicitly, and
    // a unique_ptr cannot be copied.
    return std::move(result.root);
}

}  // namespace project_file

#include "core/xml_reader.h"

#include <glibmm/convert.h>
#include <glibmm/fileutils.h>
#include <glibmm/markup.h>

#include "core/utils.h"

namespace {

// Builds the tree from the markup parser's events. Everything after the first top-level element
// is refused, so a later element never overrides what the document started with.
class TreeBuilder : public Glib::Markup::Parser {
  public:
    explicit TreeBuilder(std::unique_ptr<XmlNode>& root) : root_(root) {}

  private:
    void on_start_element(Glib::Markup::ParseContext&, const Glib::ustring& element_name,
                          const AttributeMap& attributes) override {
        if (!current_) {
            if (root_) {
                throw Glib::MarkupError(Glib::MarkupError::INVALID_CONTENT,
                                        "Document holds more than one top-level element (“" +
                                            element_name.raw() + "” after “" + root_->name + "”)");
            }
            root_ = std::make_unique<XmlNode>(element_name.raw());
            current_ = root_.get();
            depth_ = 1;
            return;
        }
        if (depth_ >= XmlReader::MAX_DEPTH) {
            throw Glib::MarkupError(Glib::MarkupError::INVALID_CONTENT,
                                    "Elements are nested more than " +
                                        std::to_string(XmlReader::MAX_DEPTH) + " levels deep");
        }
        ++depth_;
        auto node = std::make_unique<XmlNode>(element_name.raw());
        for (const auto& [key, value] : attributes)
            node->attributes.emplace(key.raw(), value.raw());
        current_ = &current_->add_child(std::move(node));
    }

    void on_end_element(Glib::Markup::ParseContext&, const Glib::ustring&) override {
        if (!current_) return;
        current_ = current_->parent();
        --depth_;
    }

    void on_text(Glib::Markup::ParseContext&, const Glib::ustring& text) override {
        // Text outside the top-level element is white space (the parser rejects anything else).
        if (!current_) return;
        // glibmm hands every run over as a temporary ustring made just for this call; taking its
        // buffer instead of copying it keeps a layer's long tile list from being copied twice.
        current_->content = std::move(const_cast<std::string&>(text.raw()));
    }

    std::unique_ptr<XmlNode>& root_;
    XmlNode* current_ = nullptr;
    int depth_ = 0;  // elements open, the top-level one included
};

}  // namespace

void XmlReader::parse_file(const std::string& path) {
    root_.reset();
    // Opening a pipe waits for a writer and a device such as /dev/zero never ends, so anything
    // that exists but is neither a regular file nor a directory (whose read fails by itself) is
    // refused before it is opened.
    if (Glib::file_test(path, Glib::FILE_TEST_EXISTS) &&
        !Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR) &&
        !Glib::file_test(path, Glib::FILE_TEST_IS_DIR)) {
        throw Glib::FileError(
            Glib::FileError::FAILED,
            "“" + Glib::filename_display_name(path) + "” is not a regular file and was not read.");
    }
    std::string text = Glib::file_get_contents(path);
    utils_clean_file_content_in_place(text);
    parse_cleaned(text);
}

void XmlReader::parse_text(std::string_view text) {
    root_.reset();
    parse_cleaned(utils_clean_file_content(text));
}

void XmlReader::parse_cleaned(const std::string& text) {
    TreeBuilder builder(root_);
    // A fresh context per document, so nothing of an earlier document or error carries over.
    Glib::Markup::ParseContext context(builder);
    try {
        context.parse(text.data(), text.data() + text.size());
        // Signalling the end turns a cut-off or empty document into an error instead of a
        // silently partial tree that a later save would write back.
        context.end_parse();
    } catch (const Glib::MarkupError& error) {
        // The markup parser quotes the offending bytes, which for text that is not UTF-8 makes
        // the message itself invalid: dialogs and labels would show nothing of it.
        const std::string message = error.what();
        if (g_utf8_validate(message.data(), static_cast<gssize>(message.size()), nullptr)) throw;
        gchar* valid = g_utf8_make_valid(message.data(), static_cast<gssize>(message.size()));
        const std::string repaired(valid);
        g_free(valid);
        throw Glib::MarkupError(error.code(), repaired);
    }
}

namespace {

// What `parse` left in a fresh reader, with the error it threw, if any.
template <typename Parse>
XmlReadResult read_with(Parse parse) {
    XmlReader reader;
    XmlReadResult result;
    try {
        parse(reader);
    } catch (const Glib::Error& error) {
        result.error = error;
    }
    result.root = reader.take_root();
    return result;
}

}  // namespace

XmlReadResult XmlReader::read_file(const std::string& path) {
    return read_with([&](XmlReader& reader) { reader.parse_file(path); });
}

XmlReadResult XmlReader::read_text(std::string_view text) {
    return read_with([&](XmlReader& reader) { reader.parse_text(text); });
}

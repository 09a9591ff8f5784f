#include "core/xml_reader.h"

#include <glibmm/convert.h>
#include <glibmm/fileutils.h>
#include <glibmm/markup.h>

#include <algorithm>
#include <memory>

#include "core/bounded_file.h"
#include "core/file_limits.h"
#include "core/utils.h"

namespace {

// Builds the tree from the markup parser's events. Everything after the first top-level element
// is ignored, so a later element never overrides what the document started with; the markup
// parser still reads it, so that a document cut off there stays an error.
//
// It sits on GLib's own parser callbacks rather than glibmm's wrapper: the wrapper hands the
// attributes over as a map that keeps the first of two equal names, while the callback's arrays
// are in document order, so a repeated attribute ends with its later value as it should.
class TreeBuilder {
  public:
    explicit TreeBuilder(std::unique_ptr<XmlNode>& root) : root_(root) {}

    static const GMarkupParser callbacks;

  private:
    static TreeBuilder& self(gpointer data) { return *static_cast<TreeBuilder*>(data); }

    static void on_start_element(GMarkupParseContext*, const gchar* element_name,
                                 const gchar** names, const gchar** values, gpointer data,
                                 GError** error) {
        self(data).start_element(element_name, names, values, error);
    }
    static void on_end_element(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        if (!self(data).stopped_) self(data).end_element();
    }
    static void on_text(GMarkupParseContext*, const gchar* text, gsize length, gpointer data,
                        GError**) {
        // Text outside the top-level element is white space (the parser rejects anything else).
        TreeBuilder& builder = self(data);
        if (builder.current_ && !builder.stopped_) builder.current_->content.assign(text, length);
    }

    void start_element(const gchar* element_name, const gchar** names, const gchar** values,
                       GError** error) {
        if (stopped_) return;
        if (!current_) {
            // A second top-level element: a stray addition that changes nothing of the tree.
            if (root_) {
                stopped_ = true;
                return;
            }
            root_ = std::make_unique<XmlNode>(element_name);
            current_ = root_.get();
            depth_ = 1;
            return;
        }
        if (depth_ >= XmlReader::MAX_DEPTH) {
            g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                        "Elements are nested more than %d levels deep", XmlReader::MAX_DEPTH);
            return;
        }
        ++depth_;
        auto node = std::make_unique<XmlNode>(element_name);
        for (int i = 0; names[i] != nullptr; ++i)
            node->attributes.insert_or_assign(names[i], values[i]);
        current_ = &current_->add_child(std::move(node));
    }

    void end_element() {
        if (!current_) return;
        current_ = current_->parent();
        --depth_;
    }

    std::unique_ptr<XmlNode>& root_;
    XmlNode* current_ = nullptr;
    int depth_ = 0;         // elements open, the top-level one included
    bool stopped_ = false;  // past the first top-level element
};

const GMarkupParser TreeBuilder::callbacks = {&TreeBuilder::on_start_element,
                                              &TreeBuilder::on_end_element, &TreeBuilder::on_text,
                                              nullptr, nullptr};

// The markup parser's message without the position it starts with, as the parser words it in
// the language of the messages; the message as it is when it starts otherwise.
std::string without_position(const std::string& message, int line, int character) {
    const std::string number = std::to_string(line);
    for (const char* format : {"Error on line %d char %d: %s", "Error on line %d: %s"}) {
        std::string prefix = g_dgettext("glib20", format);
        for (const std::string& value : {number, std::to_string(character)}) {
            const size_t at = prefix.find("%d");
            if (at != std::string::npos) prefix.replace(at, 2, value);
        }
        const size_t end = prefix.find("%s");
        if (end == std::string::npos || prefix.find('%') != end) continue;
        prefix.resize(end);
        if (message.starts_with(prefix)) return message.substr(prefix.size());
    }
    return message;
}

}  // namespace

void XmlReader::parse_file(const std::string& path) {
    root_.reset();
    parse_file_content(bounded_file::read_or_throw(path, file_limits::XML_FILE));
}

void XmlReader::parse_file_content(std::string content) {
    root_.reset();
    utils_clean_file_content_in_place(content);
    parse_cleaned(content);
}

void XmlReader::parse_text(std::string_view text) {
    root_.reset();
    parse_cleaned(utils_clean_file_content(text));
}

void XmlReader::parse_cleaned(std::string_view text) {
    text = utils_skip_byte_order_mark(text);
    error_detail_.clear();
    error_offset_ = 0;
    TreeBuilder builder(root_);
    // A fresh context per document, so nothing of an earlier document or error carries over.
    std::unique_ptr<GMarkupParseContext, void (*)(GMarkupParseContext*)> context(
        g_markup_parse_context_new(&TreeBuilder::callbacks, GMarkupParseFlags(0), &builder,
                                   nullptr),
        g_markup_parse_context_free);
    GError* error = nullptr;
    // Signalling the end turns a cut-off or empty document into an error instead of a silently
    // partial tree that a later save would write back.
    if (g_markup_parse_context_parse(context.get(), text.data(), static_cast<gssize>(text.size()),
                                     &error) &&
        g_markup_parse_context_end_parse(context.get(), &error))
        return;
    // The markup parser quotes the offending bytes, which for text that is not UTF-8 makes the
    // message itself invalid: dialogs and labels would show nothing of it.
    Glib::MarkupError failure(error);
    std::string message = failure.what();
    if (!g_utf8_validate(message.data(), static_cast<gssize>(message.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(message.data(), static_cast<gssize>(message.size()));
        message = valid;
        g_free(valid);
        failure = Glib::MarkupError(failure.code(), message);
    }
    int line = 0, character = 0;
    g_markup_parse_context_get_position(context.get(), &line, &character);
    error_offset_ = std::min(static_cast<size_t>(std::max(character - 1, 0)), text.size());
    error_detail_ = without_position(message, line, character);
    throw failure;
}

std::optional<std::string> XmlReader::text_fault(const XmlReadResult& read,
                                                 const std::string& path) {
    if (read.error_detail.empty()) return std::nullopt;
    try {
        const int line =
            line_at(bounded_file::read_or_throw(path, file_limits::XML_FILE), read.error_offset);
        return "not well-formed XML at line " + std::to_string(line) + ": " + read.error_detail;
    } catch (const Glib::FileError&) {
        return std::nullopt;  // gone since: nothing better to say
    }
}

int XmlReader::line_at(std::string_view original, size_t offset) {
    original = utils_skip_byte_order_mark(original);
    int line = 1;
    size_t kept = 0;
    for (char c : original) {
        if (c == '\n') {
            ++line;
        } else if (c != '\t' && kept++ == offset) {
            break;
        }
    }
    return line;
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
    } catch (const std::bad_alloc&) {
        result.error = Glib::FileError(Glib::FileError::NOT_ENOUGH_MEMORY,
                                       "There is not enough memory to read the document.");
    }
    result.root = reader.take_root();
    if (result.error && result.error->domain() == G_MARKUP_ERROR) {
        result.error_detail = reader.error_detail();
        result.error_offset = reader.error_offset();
    }
    return result;
}

}  // namespace

XmlReadResult XmlReader::read_file(const std::string& path) {
    return read_with([&](XmlReader& reader) { reader.parse_file(path); });
}

XmlReadResult XmlReader::read_text(std::string_view text) {
    return read_with([&](XmlReader& reader) { reader.parse_text(text); });
}

XmlReadResult XmlReader::read_file_content(std::string content) {
    return read_with([&](XmlReader& reader) { reader.parse_file_content(std::move(content)); });
}

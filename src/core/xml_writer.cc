#include "core/xml_writer.h"

#include <glib.h>
#include <glibmm/markup.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/xml_reader.h"

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

bool is_ascii(const std::string& text) {
    // Eight bytes at a time: a layer's tile list is long and always plain ASCII.
    const char* p = text.data();
    const char* const end = p + text.size();
    uint64_t seen = 0;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        seen |= word;
    }
    for (; p != end; ++p) seen |= static_cast<unsigned char>(*p);
    return (seen & 0x8080808080808080ull) == 0;
}

// The reader refuses text that is not UTF-8, so a document holding some would never read back.
void check_utf8(const std::string& text, const XmlNode& node) {
    if (is_ascii(text) || g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return;
    }
    const bool name_ok =
        g_utf8_validate(node.name.data(), static_cast<gssize>(node.name.size()), nullptr);
    throw Glib::MarkupError(
        Glib::MarkupError::BAD_UTF8,
        (name_ok ? "The element “" + node.name + "”" : std::string("An element")) +
            " holds text that is not valid UTF-8, so the document was not "
            "written.");
}

// The reader refuses a document nested deeper than this, so none is written.
[[noreturn]] void refuse_depth(const XmlNode& node) {
    throw Glib::MarkupError(Glib::MarkupError::INVALID_CONTENT,
                            "The element “" + node.name + "” lies more than " +
                                std::to_string(XmlReader::MAX_DEPTH) +
                                " levels deep, so the document was not written.");
}

// Checks every text and the depth of the tree and returns close to the document's length
// (escapes aside), so that nothing is written when the tree is refused and the text is
// allocated once.
size_t checked_size(const XmlNode& root) {
    size_t size = kDeclaration.size() + 2;
    int depth = 1;
    for (const XmlNode* node = &root; node;) {
        check_utf8(node->name, *node);
        check_utf8(node->content, *node);
        size += 2 * node->name.size() + node->content.size() + 16;
        for (const auto& [key, value] : node->attributes) {
            check_utf8(key, *node);
            check_utf8(value, *node);
            size += key.size() + value.size() + 4;
        }
        if (!node->is_leaf()) {
            if (++depth > XmlReader::MAX_DEPTH) refuse_depth(*node->first_child());
            node = node->first_child();
            continue;
        }
        while (node != &root && !node->next()) {
            node = node->parent();
            --depth;
        }
        node = node == &root ? nullptr : node->next();
    }
    return size;
}

}  // namespace

void XmlWriter::generate(const XmlNode& root) {
    const size_t size = checked_size(root);
    text_.clear();
    text_.reserve(size);
    text_.append(kDeclaration);
    next_line(0);
    // Walks the tree through its links instead of recursing, so depth costs no stack.
    const XmlNode* node = &root;
    int level = 0;
    while (node) {
        open_element(*node);
        if (!node->is_leaf()) {
            ++level;
            next_line(level);
            node = node->first_child();
            continue;
        }
        while (node != &root && !node->next()) {
            node = node->parent();
            --level;
            next_line(level);
            text_.append("</").append(node->name).append(">");
        }
        if (node == &root) break;
        next_line(level);
        node = node->next();
    }
    text_.push_back('\n');
}

void XmlWriter::next_line(int level) {
    text_.push_back('\n');
    text_.append(static_cast<size_t>(level), '\t');
}

void XmlWriter::open_element(const XmlNode& node) {
    text_.push_back('<');
    text_.append(node.name);
    for (const auto& [key, value] : node.attributes) {
        text_.push_back(' ');
        text_.append(key).append("=\"");
        append_escaped(value);
        text_.push_back('"');
    }
    if (!node.is_leaf()) {
        text_.push_back('>');
    } else if (!node.content.empty()) {
        text_.push_back('>');
        append_escaped(node.content);
        text_.append("</").append(node.name).append(">");
    } else {
        text_.append(" />");
    }
}

void XmlWriter::append_escaped(const std::string& value) {
    // strcspn skips the runs between special characters in vectorised steps; a layer's tile list
    // has none, so it is copied in one piece. It also stops at an embedded NUL, kept as it is.
    const char* from = value.c_str();
    const char* const end = from + value.size();
    while (from != end) {
        size_t run = std::strcspn(from, "&<>\"'");
        text_.append(from, run);
        from += run;
        if (from == end) break;
        if (const char* entity = XmlWriter::entity_for(*from)) {
            text_.append(entity);
        } else {
            text_.push_back(*from);
        }
        ++from;
    }
}

void XmlWriter::write(const std::string& path) const {
    atomic_file::replace(path, text_, file_limits::XML_FILE);
}

std::string XmlWriter::to_text(const XmlNode& root) {
    XmlWriter writer;
    writer.generate(root);
    return std::move(writer.text_);
}

void XmlWriter::write_file(const XmlNode& root, const std::string& path) {
    XmlWriter writer;
    writer.generate(root);
    writer.write(path);
}

const char* XmlWriter::entity_for(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        default:
            return nullptr;
    }
}

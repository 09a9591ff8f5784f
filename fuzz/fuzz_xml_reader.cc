// Any text through the XML reader, then the tree through the writer and back: the writer's text
// must always read without error into the same tree, up to the characters reading removes.
#include <string>

#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "fuzz_support.h"

namespace {

// Reading drops tabs and line feeds before parsing; the parser turns a carriage return into a
// line feed in text and into a space in an attribute value. Everything else must survive.
std::string comparable(const std::string& text, bool attribute) {
    std::string out;
    for (char c : text) {
        if (c == '\r' && attribute) {
            out.push_back(' ');
        } else if (c != '\t' && c != '\n' && c != '\r') {
            out.push_back(c);
        }
    }
    return out;
}

void check_same_tree(const XmlNode& a, const XmlNode& b) {
    FUZZ_CHECK(a.name == b.name);
    FUZZ_CHECK(a.attributes.size() == b.attributes.size());
    for (auto ia = a.attributes.begin(), ib = b.attributes.begin(); ia != a.attributes.end();
         ++ia, ++ib) {
        FUZZ_CHECK(ia->first == ib->first);
        FUZZ_CHECK(comparable(ia->second, true) == comparable(ib->second, true));
    }
    // A parent's own text is not written, so only leaves keep theirs.
    if (a.is_leaf()) {
        FUZZ_CHECK(b.is_leaf());
        FUZZ_CHECK(comparable(a.content, false) == comparable(b.content, false));
        return;
    }
    FUZZ_CHECK(a.child_count() == b.child_count());
    const XmlNode* cb = b.first_child();
    for (const XmlNode& ca : a.children()) {
        check_same_tree(ca, *cb);
        cb = cb->next();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_logging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlReadResult read = XmlReader::read_text(fuzz_text(data, size));
    if (!read.root) return 0;
    // Searching and walking a partial tree is as safe as a complete one.
    read.root->get_node_by_name("map");
    std::string written = XmlWriter::to_text(*read.root);
    XmlReadResult again = XmlReader::read_text(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.root != nullptr);
    check_same_tree(*read.root, *again.root);
    // After two rounds nothing is left for reading to remove: the text is then stable.
    XmlReadResult third = XmlReader::read_text(XmlWriter::to_text(*again.root));
    FUZZ_CHECK(third.ok());
    std::string stable = XmlWriter::to_text(*third.root);
    XmlReadResult fourth = XmlReader::read_text(stable);
    FUZZ_CHECK(fourth.ok());
    FUZZ_CHECK(XmlWriter::to_text(*fourth.root) == stable);
    return 0;
}

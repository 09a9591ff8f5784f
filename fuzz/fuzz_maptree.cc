// Any text as a map tree file: the maps read from it, saved and read again, must be the same
// maps in the same order and nesting.
#include "core/maptree_file.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_logging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlReadResult read = XmlReader::read_text(fuzz_text(data, size));
    std::vector<maptree_file::Entry> entries = maptree_file::read_entries(read.root.get());
    int previous_depth = 0;
    for (const maptree_file::Entry& entry : entries) {
        FUZZ_CHECK(entry.id > 0);
        FUZZ_CHECK(entry.depth >= 1);
        FUZZ_CHECK(entry.depth <= maptree_file::MAX_DEPTH);
        // A map's parent is the nearest earlier map one level up: it has to exist.
        FUZZ_CHECK(entry.depth <= previous_depth + 1);
        previous_depth = entry.depth;
    }
    std::unique_ptr<XmlNode> saved = maptree_file::to_node(entries);
    FUZZ_CHECK(saved != nullptr);
    XmlReadResult again = XmlReader::read_text(XmlWriter::to_text(*saved));
    FUZZ_CHECK(again.ok());
    maptree_file::Mending mending;
    std::vector<maptree_file::Entry> reread =
        maptree_file::read_entries(again.root.get(), &mending);
    // What was mended once needs no mending again.
    FUZZ_CHECK(mending.empty());
    // Names lose the characters reading removes; ids and nesting must come back unchanged.
    FUZZ_CHECK(reread.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(reread[i].id == entries[i].id);
        FUZZ_CHECK(reread[i].depth == entries[i].depth);
    }
    return 0;
}

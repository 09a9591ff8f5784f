// Any text as a game file: the party and the three vehicles read from it must save and read
// back to the same records; a vehicle without an element name is refused, not saved.
#include "core/party.h"
#include "core/vehicle.h"
#include "core/xml_reader.h"
#include "core/xml_writer.h"
#include "fuzz_support.h"

namespace {

// The tree a record's element gives after a trip through its file text.
std::unique_ptr<XmlNode> through_text(const XmlNode& element) {
    XmlReadResult read = XmlReader::read_text(XmlWriter::to_text(element));
    FUZZ_CHECK(read.ok());
    FUZZ_CHECK(read.root != nullptr);
    return std::move(read.root);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_logging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlReadResult read = XmlReader::read_text(fuzz_text(data, size));
    const XmlNode* root = read.root.get();

    Party party;
    party.load_data(root ? root->get_node_by_name("party") : nullptr);
    std::unique_ptr<XmlNode> party_element = party.save_data();
    FUZZ_CHECK(party_element != nullptr);
    Party party_again;
    party_again.load_data(through_text(*party_element).get());
    FUZZ_CHECK(party_again == party);

    for (const char* name : {"boat", "ship", "airship"}) {
        Vehicle vehicle(name);
        vehicle.load_data(root ? root->get_node_by_name(name) : nullptr);
        std::unique_ptr<XmlNode> element = vehicle.save_data();
        FUZZ_CHECK(element != nullptr);
        FUZZ_CHECK(element->name == name);
        Vehicle again;
        again.load_data(through_text(*element).get());
        FUZZ_CHECK(again == vehicle);
    }

    // Any element at all as a vehicle, including the top-level one.
    Vehicle unnamed;
    unnamed.load_data(root);
    std::unique_ptr<XmlNode> element = unnamed.save_data();
    FUZZ_CHECK((element != nullptr) == (root != nullptr));
    return 0;
}

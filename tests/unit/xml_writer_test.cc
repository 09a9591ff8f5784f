#include "core/xml_writer.h"

#include <gtest/gtest.h>

#include "core/xml_reader.h"

namespace {

std::unique_ptr<XmlNode> sample_tree() {
    auto root = std::make_unique<XmlNode>("map");
    root->add_child("name", "A & <b>");
    XmlNode& panorama = root->add_child("panorama");
    panorama.add_child("enabled", "false");
    XmlNode& deep = panorama.add_child("x");
    deep.set_attribute("name", "n'q\"");
    deep.set_attribute("id", "3");
    root->add_child("lower", "1 2 3");
    return root;
}

TEST(XmlWriterTest, PrintsTheFixedTextForm) {
    EXPECT_EQ(XmlWriter::to_text(*sample_tree()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<map>\n"
              "\t<name>A &amp; &lt;b&gt;</name>\n"
              "\t<panorama>\n"
              "\t\t<enabled>false</enabled>\n"
              "\t\t<x id=\"3\" name=\"n&apos;q&quot;\" />\n"
              "\t</panorama>\n"
              "\t<lower>1 2 3</lower>\n"
              "</map>\n");
}

TEST(XmlWriterTest, RoundTripIsByteIdentical) {
    auto root = sample_tree();
    std::string first = XmlWriter::to_text(*root);
    XmlReadResult read = XmlReader::read_text(first);
    ASSERT_TRUE(read.ok()) << read.error->what();
    ASSERT_TRUE(read.root);
    EXPECT_EQ(XmlWriter::to_text(*read.root), first);
}

}  // namespace

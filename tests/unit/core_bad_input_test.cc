// Broken files given straight to the readers of core and render: each read comes back (no
// hang on pipes or endless devices) with an error that says what is wrong, and leaves the record
// it would have filled as it was.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairomm/context.h>
#include <functional>

#include "core/file_limits.h"
#include "core/map.h"
#include "core/project_file.h"
#include "core/project_layout.h"
#include "core/xml_node.h"
#include "core/xml_reader.h"
#include "project_files_fixture.h"
#include "render/tileset.h"

namespace {

// Puts the bad input at `path`.
using Maker = std::function<void(const ProjectDirFixture&, const std::string& path)>;

// The content is captured by value, so a Maker stored in a case table does not depend on the
// string it was made from. A std::string also carries NUL bytes, which one of the cases needs.
Maker text(std::string content) {
    return [content](const ProjectDirFixture&, const std::string& path) {
        Glib::file_set_contents(path, content);
    };
}

// Creates nothing, so the reader meets a path without a file.
const Maker kMissing = [](const ProjectDirFixture&, const std::string&) {};
const Maker kDirectory = [](const ProjectDirFixture&, const std::string& path) {
    g_mkdir(path.c_str(), 0755);
};
// Opening a pipe for reading blocks until somebody opens it for writing, and nobody does here: a
// reader that opens the path without looking at its type would hang the test.
const Maker kPipe = [](const ProjectDirFixture&, const std::string& path) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
};
// Reading /dev/zero yields bytes without end, so waiting for the end of the file would not return.
const Maker kEndlessDevice = [](const ProjectDirFixture&, const std::string& path) {
    ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
};

// A file claiming `bytes` without holding them, as `truncate -s` leaves it.
Maker sparse(off_t bytes) {
    // truncate lengthens the file with a hole that reads as NUL bytes and takes up hardly any disk
    // space, so even 3 GiB is cheap to make.
    return [bytes](const ProjectDirFixture&, const std::string& path) {
        Glib::file_set_contents(path, "<map><name>Huge</name>");
        ASSERT_EQ(truncate(path.c_str(), bytes), 0);
    };
}
// A regular file that claims no size and never ends.
const Maker kEndlessFile = [](const ProjectDirFixture&, const std::string& path) {
    // A check of the reported size alone lets this file through. The limit has to hold while bytes
    // are being read, which is why the cases expect the "is larger than" message here too.
    ASSERT_EQ(symlink("/proc/self/pagemap", path.c_str()), 0);
};
// Typed as off_t so that 3 * GiB, or 3221225472, is not computed in an int, where it would
// overflow.
constexpr off_t GiB = off_t{1} << 30;

// One case for the three parameterised tests below. An empty `says` is found in every message, so
// such a case only demands that there is an error with some text.
struct BadFile {
    const char* what;
    Maker make;
    bool blank = false;     // no element and no other complaint: only white space, or nothing
    std::string says = "";  // part of the reader's message, when it matters
};

// GoogleTest finds this by argument-dependent lookup and prints the case's short name instead of a
// dump of the struct.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.what; }

// The case one byte over the limit pins the boundary itself. The text with the NUL byte passes its
// length, 7, because a string built from the bare literal would stop at the first byte and turn
// into the empty case.
std::vector<BadFile> bad_documents() {
    return {
        {"missing", kMissing},
        {"a directory", kDirectory},
        {"a pipe", kPipe},
        {"a link to an endless device", kEndlessDevice},
        {"a link to an endless file", kEndlessFile, false, "is larger than 64 MiB"},
        {"a sparse file of 3 GiB", sparse(3 * GiB), false, "is larger than 64 MiB"},
        {"one byte over the limit", sparse(file_limits::XML_FILE + 1), false, "is larger than"},
        {"empty", text(""), true},
        {"whitespace only", text(" \r\n\t "), true},
        {"not XML", text("plain words")},
        {"cut off mid-element", text("<map><name>Half</na")},
        {"cut off after an element opened", text("<map><layers>")},
        {"invalid UTF-8", text("<map><name>\xc3\x28</name></map>")},
        {"an overlong UTF-8 form", text("<map><name>\xc0\xaf</name></map>")},
        {"an undefined entity", text("<map><name>&eacute;</name></map>")},
        {"a character reference to nothing", text("<map><name>&#0;</name></map>")},
        {"a second top-level element cut off", text("<map></map><map>")},
        {"a NUL byte before the element", text(std::string("\0<map/>", 7))},
        {"a doctype with entities", text("<!DOCTYPE m [<!ENTITY a \"aaaa\">]><map>&a;</map>")},
    };
}

class CoreBadInputTest : public testing::TestWithParam<BadFile> {
  protected:
    // Must stay declared before `path`: members are initialised in order of declaration, and
    // `path` is built from `dir`.
    ProjectDirFixture dir;
    std::string path = dir.file("bad.xml");
    // A failed ASSERT inside a maker ends only that maker, but GoogleTest then skips the test
    // body, so no reader runs on a half-made input.
    void SetUp() override { GetParam().make(dir, path); }
};

TEST_P(CoreBadInputTest, ReaderReportsAnError) {
    const XmlReadResult result = XmlReader::read_file(path);
    // Blank input has its own error code, which lets a caller tell a file with nothing in it from
    // a damaged one.
    if (GetParam().blank) {
        EXPECT_EQ(result.root, nullptr);
        ASSERT_TRUE(result.error);
        EXPECT_TRUE(result.error->matches(G_MARKUP_ERROR, G_MARKUP_ERROR_EMPTY));
        return;
    }
    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.error->what().empty());
    EXPECT_NE(result.error->what().raw().find(GetParam().says), std::string::npos)
        << result.error->what().raw();
}

TEST_P(CoreBadInputTest, ProjectDocumentErrorNamesTheFile) {
    try {
        // Unlike XmlReader, which returns its error, this call throws it. The blank cases must
        // throw as well.
        project_file::read_document(path, "game file");
        ADD_FAILURE() << "no error";
    } catch (const Glib::Error& error) {
        EXPECT_NE(error.what().raw().find(path), std::string::npos) << error.what();
    }
}

TEST_P(CoreBadInputTest, MapRecordStaysAsItWas) {
    // Name and size are set so that a record reset to defaults would differ from the copy taken
    // below.
    Map map("Kept");
    map.set_size(5, 4);
    const Map before = map;
    bool loaded = false;
    // A refusal may come as false or as a thrown error; `loaded` stays false either way.
    try {
        loaded = map.load_from_file(path);
    } catch (const Glib::Error&) {
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(map, before);
}

// Test names may hold only letters, digits and underscores and must be unique. The index ensures
// the latter: the fourth case becomes f3_alinktoanendlessdevice.
INSTANTIATE_TEST_SUITE_P(Files, CoreBadInputTest, testing::ValuesIn(bad_documents()),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             std::string name = "f" + std::to_string(info.index) + "_";
                             for (const char* c = info.param.what; *c; ++c) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can have.
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

std::string png_of(int width, int height) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
    auto ctx = Cairo::Context::create(surface);
    ctx->set_source_rgb(0, 0, 1);
    ctx->paint();
    std::string bytes;
    // Cairo hands over the PNG in pieces, so they are appended; a status other than success would
    // abort the writing.
    surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
        bytes.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    });
    return bytes;
}

// A PNG signature and header chunk claiming `width` × `height` pixels; nothing follows.
std::string png_header(uint32_t width, uint32_t height) {
    // The length is given because the literal contains NUL bytes: 8 bytes of signature, 4 of chunk
    // length (13) and 4 of chunk type. The 13 bytes of header data are the two sides and the first
    // 5 of the 9 bytes added at the end; the other 4 take the place of the checksum.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t side : {width, height}) {
        // PNG stores numbers with the high byte first: 480 becomes 00 00 01 e0.
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>(side >> shift));
    }
    return png + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

struct BadImage {
    const char* what;
    Maker make;
    std::string error_part;  // "" for an image that is read
};

void PrintTo(const BadImage& i, std::ostream* os) { *os << i.what; }

class TilesetBadInputTest : public testing::TestWithParam<BadImage> {};

TEST_P(TilesetBadInputTest, LeavesATransparentTilesetAndSaysWhy) {
    ProjectDirFixture dir;
    const std::string path = dir.file("t.png");
    GetParam().make(dir, path);
    // The constructor does not throw on a bad image; what went wrong is asked for afterwards
    // through load_error().
    Tileset tileset(path);
    if (GetParam().error_part.empty()) {
        EXPECT_EQ(tileset.load_error(), "");
    } else {
        EXPECT_NE(tileset.load_error().find(GetParam().error_part), std::string::npos)
            << tileset.load_error();
        EXPECT_NE(tileset.load_error().find(path), std::string::npos);
    }
    // Whatever was read, the sheets have their fixed size and give tiles for any id.
    ASSERT_TRUE(tileset.get_lower_layer_tiles());
    EXPECT_EQ(tileset.get_lower_layer_tiles()->get_height(), 432);
    // The lower sheet has 6 columns and 27 rows of 16 pixels, hence a height of 432 and ids 1 to
    // 162. The others are the empty tile 0, the neighbours just outside and the extremes of int,
    // where careless arithmetic on the id would overflow.
    for (int id : {-1, 0, 1, 162, 163, INT32_MAX, INT32_MIN}) {
        EXPECT_TRUE(tileset.get_tile(id, LAYER_TYPE_LOWER));
    }
}

// The sizes in the messages must be the unsigned ones from the header: 0x80000000 reads
// 2147483648, not a negative number. The single pixel image is far smaller than a tileset and
// still loads without an error.
INSTANTIATE_TEST_SUITE_P(
    Images, TilesetBadInputTest,
    testing::Values(
        BadImage{"missing", kMissing, "is missing"},
        BadImage{"directory", kDirectory, "is not a file"},
        BadImage{"pipe", kPipe, "is not a file"},
        BadImage{"endless device", kEndlessDevice, "is not a file"},
        BadImage{"endless file", kEndlessFile, "is larger than 16 MiB"},
        BadImage{"sparse 3 GiB", sparse(3 * GiB), "is larger than 16 MiB"},
        BadImage{"empty", text(""), "is not a PNG image"},
        BadImage{"not PNG", text("GIF89a and more bytes than a header"), "is not a PNG image"},
        BadImage{"huge", text(png_header(100000, 100000)), "100000 x 100000 pixels"},
        BadImage{"negative when signed", text(png_header(0x80000000u, 16)), "2147483648 x 16"},
        BadImage{"no pixels", text(png_header(0, 0)), "0 x 0 pixels"},
        BadImage{"header only", text(png_header(480, 256)), "could not be read as a PNG"},
        BadImage{"cut off", text(png_of(480, 256).substr(0, 100)), "could not be read as a PNG"},
        BadImage{"tiny", text(png_of(1, 1)), ""}),
    [](const testing::TestParamInfo<BadImage>& info) {
        std::string name;
        // No index is added here, so the letters and digits of `what` have to differ between
        // cases.
        for (const char* c = info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

// A file name that is not UTF-8 cannot be stored as a map's tileset: the map file would no
// longer read.
TEST(TilesetListBadInput, NamesThatAreNotUtf8AreLeftOut) {
    ProjectDirFixture dir;
    dir.write("graphics/tilesets/good.png", "x");
    dir.write("graphics/tilesets/bad\xff.png", "x");
    // Comparing the whole list also shows that names come without their directory.
    EXPECT_EQ(project_layout::list_tilesets(dir.project_path()),
              std::vector<std::string>{"good.png"});
}

}  // namespace

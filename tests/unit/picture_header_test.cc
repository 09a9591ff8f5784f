/*
 * Checks what picture_header::read finds in the leading bytes of a picture and what size_problem
 * says about a size. The bytes are a PNG made by cairo and JPEG, GIF and BMP headers written by
 * hand, some of them cut short. A table pairs the bytes with the format and size to expect, or
 * with nothing where read has to refuse them. A second table probes both sides of the size limits.
 */
#include "core/picture_header.h"

#include <cairomm/surface.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using picture_header::Format;
using picture_header::Header;
using picture_header::Size;

// Cairo may hand over the file in several pieces, so the callback appends each one.
std::string png_of(int width, int height) {
    std::string bytes;
    Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height)
        ->write_to_png_stream([&](const unsigned char* data, unsigned int length) {
            bytes.append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        });
    return bytes;
}

// Start of image, an APP0 segment, fill bytes, then a baseline frame of 640 x 480.
const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x06JFIF\xFF\xFF\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80",
                       21);
// A BMP with the usual 40-byte header: 30000 wide, 20000 high from the top (-20000).
const std::string bmp = std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4) +
                        std::string("\x30\x75\0\0", 4) + std::string("\xE0\xB1\xFF\xFF", 4);

struct Case {
    const char* what;
    std::string bytes;
    std::optional<Header> header;
};

TEST(PictureHeader, ReadsTheSizeOfEachFormatFromItsHeader) {
    const std::string png = png_of(37, 5);
    for (const Case& c : {
             // A PNG's height ends at byte 24: 8 of signature, 8 of chunk length and type, then 4
             // each for width and height. So 24 bytes are enough and 23 are not. The JPEG likewise
             // ends with its width, so 20 of its 21 bytes are too few.
             Case{"png", png, Header{Format::PNG, {37, 5}}},
             Case{"png header only", png.substr(0, 24), Header{Format::PNG, {37, 5}}},
             Case{"png cut off in the size", png.substr(0, 23), std::nullopt},
             Case{"jpeg", jpeg, Header{Format::JPEG, {640, 480}}},
             Case{"jpeg cut off", jpeg.substr(0, 20), std::nullopt},
             Case{"gif", std::string("GIF89a\x10\x27\x01\x00", 10),
                  Header{Format::GIF, {10000, 1}}},
             Case{"bmp", bmp, Header{Format::BMP, {30000, 20000}}},
             Case{"bmp of OS/2",
                  std::string("BM") + std::string(12, '\0') +
                      std::string("\x0C\0\0\0\x20\0\x10\0\0\0\0\0", 12),
                  Header{Format::BMP, {32, 16}}},
             Case{"words", "not a picture at all", std::nullopt},
             Case{"empty", "", std::nullopt},
         }) {
        SCOPED_TRACE(c.what);
        const auto header = picture_header::read(c.bytes);
        // Ends the test on a mismatch, so past the next line both headers are known to hold a
        // value.
        ASSERT_EQ(header.has_value(), c.header.has_value());
        if (!header) continue;
        EXPECT_EQ(header->format, c.header->format);
        EXPECT_EQ(header->size, c.header->size);
    }
}

TEST(PictureHeader, RefusesPicturesBeyondTheLimits) {
    // Besides the side limit of 16384 there is one on the area: 8000 × 8000 = 64,000,000 pixels
    // pass, while 16384 × 3907 = 64,012,288 do not, though neither side is too long.
    for (const auto& [size, problem] : std::initializer_list<std::pair<Size, std::string>>{
             {{16384, 3906}, ""},
             {{8000, 8000}, ""},
             {{16385, 1}, "“p” is 16385 × 1 pixels; pictures of at most 16384 pixels a side"},
             {{1, 16385}, "“p” is 1 × 16385 pixels; pictures"},
             {{16384, 3907}, "“p” is 16384 × 3907 pixels; pictures"},
             {{30000, 30000}, "“p” is 30000 × 30000 pixels; pictures"},
             {{0, 10}, "“p” is 0 × 10 pixels, which is no picture."},
         }) {
        SCOPED_TRACE(problem);
        const std::string said = picture_header::size_problem(size, "“p”");
        if (problem.empty()) {
            EXPECT_EQ(said, "");
        } else {
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix; the table holds just the beginnings of the longer messages.
            EXPECT_EQ(said.rfind(problem, 0), 0u) << said;
        }
    }
}

}  // namespace

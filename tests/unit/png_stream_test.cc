// PNG files whose image data was compressed in parts: every chunk's CRC holds, and the parts
// joined inflate, checksum included, to the filtered rows they were made of.
#include "render/png_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

uint32_t read_u32(const std::string& bytes, size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

struct Chunk {
    std::string type, data;
};

// The file's chunks after the signature; a failure for a wrong CRC.
std::vector<Chunk> chunks_of(const std::string& file) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = read_u32(file, at);
        Chunk chunk{file.substr(at + 4, 4), file.substr(at + 8, length)};
        const auto* typed = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        EXPECT_EQ(read_u32(file, at + 8 + length), crc32_z(0, typed, 4 + length)) << chunk.type;
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

// Inflates with zlib, which checks the Adler-32 at the end; empty on any error.
std::string inflate_all(const std::string& stream, size_t expected) {
    std::string out(expected + 1, '\0');
    uLongf length = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

TEST(PngStream, PartsJoinIntoOneStreamWithItsChecksum) {
    std::mt19937 random(3);
    for (int parts : {1, 2, 7}) {
        SCOPED_TRACE(testing::Message() << parts << " parts");
        std::string file = png_stream::header(5, 4, false);
        png_stream::DataEnd end;
        std::string rows;
        for (int i = 0; i < parts; ++i) {
            // Parts of different lengths, one of them empty.
            std::string part(i == 1 ? 0 : 1000 + 137 * i, '\0');
            for (char& byte : part) byte = static_cast<char>(random() % 4);
            rows += part;
            const png_stream::Part compressed =
                png_stream::compress_part(part, i == 0, i + 1 == parts, 1);
            file += compressed.chunks;
            end.add(compressed);
        }
        file += end.chunks();
        const std::vector<Chunk> chunks = chunks_of(file);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().type, "IHDR");
        EXPECT_EQ(chunks.front().data, std::string("\0\0\0\5\0\0\0\4\x08\2\0\0\0", 13));
        EXPECT_EQ(chunks.back().type, "IEND");
        std::string stream;
        for (size_t i = 1; i + 1 < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].type, "IDAT");
            stream += chunks[i].data;
        }
        EXPECT_EQ(inflate_all(stream, rows.size()), rows);
    }
}

TEST(PngStream, RowsAreFilteredWithTheAlphaDividedOut) {
    // Cairo's pixels: native-endian ARGB, premultiplied.
    const uint32_t pixels[3] = {0xff102030, 0x80081018, 0x00000000};
    unsigned char row[1 + 3 * 4];
    png_stream::filter_row(reinterpret_cast<const unsigned char*>(pixels), 3, true, row);
    const unsigned char expected[] = {1,                        // the "sub" filter
                                      0x10, 0x20, 0x30, 0xff,   // the first as it is
                                      0x00, 0x00, 0x00, 0x81,   // 10 20 30 80 less it
                                      0xf0, 0xe0, 0xd0, 0x80};  // 0 0 0 0 less that
    EXPECT_EQ(std::memcmp(row, expected, sizeof expected), 0);
    unsigned char rgb[1 + 3 * 3];
    png_stream::filter_row(reinterpret_cast<const unsigned char*>(pixels), 3, false, rgb);
    EXPECT_EQ(png_stream::row_bytes(3, false), sizeof rgb);
    EXPECT_EQ(rgb[4], 0xf8);  // 0x08 − 0x10: without alpha the colour is taken as it is
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The pieces of a PNG file whose image data is compressed in independent parts, so that the
// parts can be compressed on several threads at once and written in their order: each part is
// a deflate stream of its own, ended with a full flush (the last one with the stream's end),
// so that the parts joined make one valid deflate stream; their Adler-32 sums are combined
// into the one of the whole. The rows are 8-bit RGB or RGBA, each with the "sub" filter.
namespace png_stream {

// The PNG signature and the IHDR chunk of a `width` × `height` image (pixels, 1 … 2^31 − 1).
std::string header(uint32_t width, uint32_t height, bool alpha);

// Bytes per filtered row: the filter byte and 3 or 4 bytes per pixel.
inline size_t row_bytes(int width, bool alpha) {
    return 1 + static_cast<size_t>(width) * (alpha ? 4 : 3);
}

// One row of cairo pixels (native-endian 32-bit words; ARGB32 with premultiplied alpha, or
// RGB24) as filtered PNG bytes: row_bytes(width, alpha) bytes into `out`. The alpha is divided
// out the way cairo's own PNG writer does it.
void filter_row(const unsigned char* pixels, int width, bool alpha, unsigned char* out);

// One compressed part of the image data, ready to be written.
struct Part {
    std::string chunks;  // IDAT chunks holding the part's deflate data
    uint32_t adler = 1;  // Adler-32 of the part's filtered rows
    size_t length = 0;   // bytes of filtered rows in the part
};

// Compresses `rows` (filtered rows) at zlib level `level` (1 … 9) into IDAT chunks: `first`
// puts the zlib header in front, `last` ends the deflate stream. Throws std::bad_alloc when
// zlib has no memory.
Part compress_part(std::string_view rows, bool first, bool last, int level);

// The end of the image data: the Adler-32 of all the parts, added in their order, in a last
// IDAT chunk, then the IEND chunk.
class DataEnd {
  public:
    void add(const Part& part);
    std::string chunks() const;

  private:
    uint32_t adler_ = 1;
};

}  // namespace png_stream

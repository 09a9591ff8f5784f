#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The size a picture file claims in its header, read before anything of it is decoded: a small
// file can claim a picture of gigabytes, and decoding would first allocate them.
namespace picture_header {

// The largest picture the editor opens: no side longer than MAX_SIDE pixels and no more than
// MAX_PIXELS pixels in all (about 256 MB once decoded).
constexpr uint32_t MAX_SIDE = 16384;
constexpr uint64_t MAX_PIXELS = 64'000'000;

// In pixels.
struct Size {
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const Size&) const = default;
};

enum class Format { PNG, JPEG, GIF, BMP };

struct Header {
    Format format = Format::PNG;
    Size size;
};

// The format and size the header of the file content `bytes` states, for PNG, JPEG, GIF and
// BMP; nullopt for other content, or a header cut off before the size.
std::optional<Header> read(std::string_view bytes);

// "" when a picture of `size` may be opened; otherwise why not, as a sentence about the picture
// `shown` (a quoted name, for instance): a side of 0 or a size beyond the limits above.
std::string size_problem(Size size, const std::string& shown);

}  // namespace picture_header

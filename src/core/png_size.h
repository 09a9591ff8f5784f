#pragma once

#include <string>
#include <string_view>

// The size a PNG file declares in its header, read without decoding anything.
namespace png_size {

struct Result {
    bool ok = false;
    int width = 0;  // pixels
    int height = 0;
    std::string problem;  // when not ok: "is missing", "is not a PNG image"
};

Result read(const std::string& path);
// The same from the first bytes of a file (24 are enough; fewer are not a PNG).
Result from_head(std::string_view head);

}  // namespace png_size

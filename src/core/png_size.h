#pragma once

#include <string>

// The size a PNG file declares in its header, read without decoding anything.
namespace png_size {

struct Result {
    bool ok = false;
    int width = 0;  // pixels
    int height = 0;
    std::string problem;  // when not ok: "is missing", "is not a PNG image"
};

Result read(const std::string& path);

}  // namespace png_size

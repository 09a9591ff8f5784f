#include "core/png_size.h"

#include <glibmm/fileutils.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace png_size {
namespace {

// The PNG signature followed by the IHDR chunk's length and type: the image size follows.
constexpr unsigned char PNG_HEAD[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};

uint32_t read_be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

Result read(const std::string& path) {
    Result result;
    if (!Glib::file_test(path, Glib::FILE_TEST_EXISTS)) {
        result.problem = "is missing";
        return result;
    }
    if (!Glib::file_test(path, Glib::FILE_TEST_IS_REGULAR)) {
        result.problem = "is not a file";
        return result;
    }
    unsigned char header[sizeof(PNG_HEAD) + 8] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(header), sizeof header);
    if (!file || std::memcmp(header, PNG_HEAD, sizeof PNG_HEAD) != 0) {
        result.problem = "is not a PNG image";
        return result;
    }
    const uint32_t width = read_be32(header + sizeof PNG_HEAD);
    const uint32_t height = read_be32(header + sizeof PNG_HEAD + 4);
    if (width > INT32_MAX || height > INT32_MAX) {
        result.problem = "is not a PNG image";
        return result;
    }
    result.ok = true;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    return result;
}

}  // namespace png_size

/*
 * Tells a picture's format from its leading bytes and picks out the stated width and height
 * without decoding. read() chooses the reader by signature, and each reader checks the length
 * before the byte helpers index, as they check nothing. size_problem() judges only the numbers,
 * whatever the format.
 */
#include "core/picture_header.h"

#include <cstdlib>
#include <cstring>

namespace picture_header {
namespace {

// Goes through unsigned char because a signed char of 0xFF would widen to 0xFFFFFFFF and spoil the
// shifts and ORs built on it.
uint32_t byte(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

uint32_t be16(std::string_view b, size_t at) { return (byte(b, at) << 8) | byte(b, at + 1); }
uint32_t be32(std::string_view b, size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }
uint32_t le16(std::string_view b, size_t at) { return byte(b, at) | (byte(b, at + 1) << 8); }
uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

// The signature, then the IHDR chunk's length and type; its width and height follow.
std::optional<Header> read_png(std::string_view bytes) {
    // Holds zero bytes, so its length comes from sizeof less the closing NUL: 16. Width and height
    // take bytes 16–23, hence at least 24.
    static constexpr char head[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    constexpr size_t head_size = sizeof head - 1;
    if (bytes.size() < head_size + 8 || std::memcmp(bytes.data(), head, head_size) != 0)
        return std::nullopt;
    return Header{Format::PNG, {be32(bytes, head_size), be32(bytes, head_size + 4)}};
}

// The segments after the start marker, up to the first start-of-frame one, which holds the size.
std::optional<Header> read_jpeg(std::string_view bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byte(bytes, at) != 0xFF) return std::nullopt;
        const uint32_t marker = byte(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Markers without a length: the start of an image, restarts, and TEM.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        const uint32_t length = be16(bytes, at + 2);
        // C4, C8 and CC lie in the range but start no frame.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length, one precision byte, height, then width make 9 bytes; the height
            // comes first.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return Header{Format::JPEG, {be16(bytes, at + 7), be16(bytes, at + 5)}};
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Header> read_bmp(std::string_view bytes) {
    // Both header kinds need no more than this: the 32-bit height ends at byte 25.
    if (bytes.size() < 26) return std::nullopt;
    // The OS/2 header keeps 16-bit sizes; every later one 32-bit signed ones, a negative height
    // meaning rows from the top.
    if (le32(bytes, 14) == 12) return Header{Format::BMP, {le16(bytes, 18), le16(bytes, 20)}};
    // Widened to 64 bits because the lowest 32-bit value has no positive counterpart there. A
    // stored 0xFFFFFE20 is −480 and gives 480.
    const auto magnitude = [](uint32_t value) {
        const int64_t signed_value = static_cast<int32_t>(value);
        return static_cast<uint32_t>(std::llabs(signed_value));
    };
    return Header{Format::BMP, {magnitude(le32(bytes, 18)), magnitude(le32(bytes, 22))}};
}

}  // namespace

std::optional<Header> read(std::string_view bytes) {
    if (starts_with(bytes, "\x89PNG")) return read_png(bytes);
    if (starts_with(bytes, "\xFF\xD8\xFF")) return read_jpeg(bytes);
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) {
        if (bytes.size() < 10) return std::nullopt;
        return Header{Format::GIF, {le16(bytes, 6), le16(bytes, 8)}};
    }
    if (starts_with(bytes, "BM")) return read_bmp(bytes);
    return std::nullopt;
}

std::string size_problem(Size size, const std::string& shown) {
    const std::string stated = shown + " is " + std::to_string(size.width) + " × " +
                               std::to_string(size.height) + " pixels";
    if (size.width == 0 || size.height == 0) return stated + ", which is no picture.";
    // 10000 × 6400 is exactly the limit and passes; 8001 × 8000 fails, though both sides are short
    // enough.
    if (size.width > MAX_SIDE || size.height > MAX_SIDE ||
        uint64_t{size.width} * size.height > MAX_PIXELS) {
        return stated + "; pictures of at most " + std::to_string(MAX_SIDE) +
               " pixels a side and 64 million pixels are opened.";
    }
    return {};
}

}  // namespace picture_header

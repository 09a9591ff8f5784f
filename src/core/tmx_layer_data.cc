/*
 * Decodes a tile layer's text into 32-bit ids, either comma-separated decimals or base64 with four
 * bytes an id, plain or compressed. decode chooses the reader by encoding, and both readers hold
 * the list to the map's number of cells. Ids go behind those already in the list, which count
 * towards that limit. Problems come back as text, with "" for success; too few ids are not
 * reported as a problem here.
 */
#include "core/tmx_layer_data.h"

#include <giomm/zlibdecompressor.h>
#include <glibmm/base64.h>

#include <algorithm>
#include <charconv>

namespace tmx_layer_data {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string not_a_tile_id(std::string_view text) {
    return "holds “" + std::string(text.substr(0, 20)) + "”, which is not a tile id.";
}

// Splits at commas and trims blanks: "1, 2," gives 1 and 2. An empty piece between commas, as in
// "1,,2", is refused by parse_gid, and so is blank text while the list is still empty.
std::string read_csv(std::string_view text, size_t cells, int width, int height,
                     std::vector<uint32_t>& gids) {
    size_t pos = 0;
    while (true) {
        // Without a further comma find returns npos, which min turns into the text's end; that
        // marks the last piece.
        const size_t comma = std::min(text.find(',', pos), text.size());
        size_t begin = pos, end = comma;
        while (begin < end && is_blank(text[begin])) ++begin;
        while (end > begin && is_blank(text[end - 1])) --end;
        const bool last = comma == text.size();
        // White space after the last comma is no cell: some writers end their rows so.
        if (!(last && begin == end && !gids.empty())) {
            uint32_t gid = 0;
            if (!parse_gid(text.substr(begin, end - begin), gid))
                return not_a_tile_id(text.substr(begin, end - begin));
            if (gids.size() == cells) return too_many_cells(width, height);
            gids.push_back(gid);
        }
        if (last) return {};
        pos = comma + 1;
    }
}

// Unpacks at most one byte more than `limit`, so that a small file cannot unpack into
// gigabytes. Returns "" or what is wrong.
std::string inflate(const std::string& input, Gio::ZlibCompressorFormat format, size_t limit,
                    const std::string& compression, std::string& output) {
    auto converter = Gio::ZlibDecompressor::create(format);
    // The spare byte tells a full layer from an oversized one. For 2 × 2 cells the limit is 16 and
    // the buffer 17: data of 16 bytes leaves room for the converter to report its end, while
    // longer data fills the buffer.
    output.assign(limit + 1, '\0');
    size_t read = 0, written = 0;
    bool finished = false;
    try {
        while (!finished && written < output.size()) {
            gsize bytes_read = 0, bytes_written = 0;
            const Gio::ConverterResult result = converter->convert(
                input.data() + read, input.size() - read, output.data() + written,
                output.size() - written, Gio::CONVERTER_INPUT_AT_END, bytes_read, bytes_written);
            read += bytes_read;
            written += bytes_written;
            finished = result == Gio::CONVERTER_FINISHED;
            // Nothing was read or written although the whole input was offered, so another round
            // would repeat forever.
            if (!finished && bytes_read == 0 && bytes_written == 0)
                return "holds " + compression + " data that is cut off.";
        }
    } catch (const Glib::Error& error) {
        // Without giomm's error types registered the converter's errors arrive as Glib::Error,
        // so that is what is caught.
        return "holds " + compression + " data that cannot be unpacked: " + error.what();
    }
    output.resize(written);
    // "too large" is a marker, not wording for the user: read_base64 compares with exactly this
    // text and puts its own message in place.
    return finished ? std::string() : std::string("too large");
}

std::string read_base64(const std::string& text, const std::string& compression, size_t cells,
                        int width, int height, std::vector<uint32_t>& gids) {
    std::string packed;
    packed.reserve(text.size());
    for (char c : text) {
        // Blanks may break up the text; other characters outside the base64 alphabet are refused
        // before decoding.
        if (is_blank(c)) continue;
        const bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (!valid) return "is not valid base64.";
        packed += c;
    }
    std::string bytes = Glib::Base64::decode(packed);
    if (!compression.empty()) {
        std::string unpacked;
        // Any compression name other than "gzip" is unpacked as zlib, so the caller must pass a
        // supported one.
        const auto format = compression == "gzip" ? Gio::ZLIB_COMPRESSOR_FORMAT_GZIP
                                                  : Gio::ZLIB_COMPRESSOR_FORMAT_ZLIB;
        const std::string problem = inflate(bytes, format, cells * 4, compression, unpacked);
        if (problem == "too large") return too_many_cells(width, height);
        if (!problem.empty()) return problem;
        bytes = std::move(unpacked);
    }
    // Data that finishes on the spare byte of inflate is caught here, as its size is no multiple
    // of four.
    if (bytes.size() % 4 != 0 || bytes.size() / 4 + gids.size() > cells)
        return too_many_cells(width, height);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const auto byte = [&](size_t k) { return uint32_t{static_cast<uint8_t>(bytes[i + k])}; };
        // The lowest byte comes first whatever the host's byte order: 1, 1, 0, 0 gives 257. Going
        // through uint8_t keeps bytes from 128 up from being sign-extended.
        gids.push_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
    }
    return {};
}

}  // namespace

bool parse_gid(std::string_view text, uint32_t& gid) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), gid);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

std::string too_many_cells(int width, int height) {
    return "has more cells than the map's " + std::to_string(width) + " × " +
           std::to_string(height) + ".";
}

// Width and height must not be negative, since the cast to size_t would turn them into a huge
// limit. An encoding other than the two handled adds nothing and returns "", so it has to be ruled
// out beforehand.
std::string decode(const std::string& text, const std::string& encoding,
                   const std::string& compression, int width, int height,
                   std::vector<uint32_t>& gids) {
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (encoding == "csv") return read_csv(text, cells, width, height, gids);
    if (encoding == "base64") return read_base64(text, compression, cells, width, height, gids);
    return {};
}

}  // namespace tmx_layer_data

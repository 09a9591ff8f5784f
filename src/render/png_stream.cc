/*
 * Builds the pieces of a PNG file as byte strings. A caller puts the header first, then the chunks
 * of the parts in row order, then the closing chunks. Rows go through the filter before
 * compression, and the parts share no stream state, so they can be compressed in any order. Each
 * part carries the checksum and length of its filtered rows, from which the closing object folds
 * one sum for the whole image.
 */
#include "render/png_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace png_stream {
namespace {

constexpr unsigned char FILTER_SUB = 1;
// Longer parts go into several chunks; a chunk may hold up to 2^31 − 1 bytes.
constexpr size_t MAX_CHUNK = size_t{1} << 24;

// Shifts put the highest byte first whatever the machine's byte order, as PNG and zlib's trailer
// require: 13 becomes 00 00 00 0d.
void put_u32(std::string& out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// The length field counts only the data, while the CRC covers type and data; hence `start` is
// taken after the length is written.
void put_chunk(std::string& out, const char (&type)[5], std::string_view data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* checked = reinterpret_cast<const Bytef*>(out.data() + start);
    put_u32(out, static_cast<uint32_t>(crc32_z(0, checked, out.size() - start)));
}

}  // namespace

std::string header(uint32_t width, uint32_t height, bool alpha) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_u32(ihdr, width);
    put_u32(ihdr, height);
    // 8 bits per sample, RGB (2) or RGBA (6), deflate, adaptive filtering, no interlace.
    ihdr += {8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
    put_chunk(out, "IHDR", ihdr);
    return out;
}

void filter_row(const unsigned char* pixels, int width, bool alpha, unsigned char* out) {
    *out++ = FILTER_SUB;
    // The left neighbour's samples as they were before filtering; zero for the first pixel, as the
    // filter demands.
    uint32_t left_r = 0, left_g = 0, left_b = 0, left_a = 0;
    for (int x = 0; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels + 4 * x, 4);
        uint32_t r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
        if (alpha) {
            const uint32_t a = pixel >> 24;
            // Fully transparent pixels have no colour to recover, and dividing by their alpha
            // would be a division by zero.
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                // Adding half the alpha rounds to nearest: r = 64 at a = 128 gives (16320 + 64) /
                // 128 = 128.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            *out++ = static_cast<unsigned char>(r - left_r);
            *out++ = static_cast<unsigned char>(g - left_g);
            *out++ = static_cast<unsigned char>(b - left_b);
            *out++ = static_cast<unsigned char>(a - left_a);
            left_a = a;
        } else {
            *out++ = static_cast<unsigned char>(r - left_r);
            *out++ = static_cast<unsigned char>(g - left_g);
            *out++ = static_cast<unsigned char>(b - left_b);
        }
        // Differences wrap modulo 256, so a step from 250 to 4 is stored as 10.
        left_r = r;
        left_g = g;
        left_b = b;
    }
}

Part compress_part(std::string_view rows, bool first, bool last, int level) {
    z_stream stream{};
    // Raw deflate: the zlib header and checksum are written once for all parts.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    // Kept by each thread, so that a part's compression touches no fresh memory.
    thread_local std::string deflated;
    std::string_view zlib_header;
    // Deflate with a 32 KiB window; the level field only informs, and says "fastest".
    if (first) zlib_header = std::string_view("\x78\x01", 2);
    // The bound covers the stream's end; a full flush adds at most an empty stored block.
    deflated.resize(zlib_header.size() + deflateBound(&stream, rows.size()) + 16);
    if (!zlib_header.empty()) std::memcpy(deflated.data(), zlib_header.data(), zlib_header.size());
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rows.data()));
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data() + zlib_header.size());
    stream.avail_out = static_cast<uInt>(deflated.size() - zlib_header.size());
    // A full flush ends on a byte boundary and forgets earlier data, so the next part can follow
    // directly.
    const int result = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    const size_t length = zlib_header.size() + stream.total_out;
    deflateEnd(&stream);
    if (!done) throw std::bad_alloc();
    Part part;
    // Each chunk adds 12 bytes: length, type and CRC, 4 each.
    part.chunks.reserve(length + 12 * (length / MAX_CHUNK + 1));
    // This views the thread's reused buffer, so the bytes are copied into the chunks before
    // returning.
    const std::string_view data(deflated.data(), length);
    for (size_t at = 0; at < data.size(); at += MAX_CHUNK)
        put_chunk(part.chunks, "IDAT", data.substr(at, MAX_CHUNK));
    part.adler = static_cast<uint32_t>(
        adler32_z(1, reinterpret_cast<const Bytef*>(rows.data()), rows.size()));
    part.length = rows.size();
    return part;
}

// Combining depends on order and on the added part's length. The initial 1 is the sum of no data,
// so the first part's sum comes through unchanged.
void DataEnd::add(const Part& part) {
    adler_ = static_cast<uint32_t>(
        adler32_combine(adler_, part.adler, static_cast<z_off_t>(part.length)));
}

std::string DataEnd::chunks() const {
    std::string sum;
    put_u32(sum, adler_);
    std::string out;
    put_chunk(out, "IDAT", sum);
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace png_stream

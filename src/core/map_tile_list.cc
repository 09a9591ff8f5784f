#include "core/map_tile_list.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/utils.h"

namespace {

// The longest cell: "-2147483648" and its separating space.
constexpr size_t MAX_CELL_CHARS = 12;

}  // namespace

void map_tile_list_write(const TileGrid& layer,
                         const std::function<void(std::string_view)>& append) {
    // A run of cells at a time through a buffer on the stack: the list is never held whole.
    constexpr size_t RUN = 1024;
    char buffer[RUN * MAX_CELL_CHARS];
    const size_t count = layer.cells.size();
    for (size_t first = 0; first < count; first += RUN) {
        char* cursor = buffer;
        for (size_t i = first, last = std::min(count, first + RUN); i < last; ++i) {
            cursor = std::to_chars(cursor, buffer + sizeof buffer, layer.cells[i]).ptr;
            *cursor++ = ' ';
        }
        // No space after the last cell.
        if (first + RUN >= count) --cursor;
        append(std::string_view(buffer, static_cast<size_t>(cursor - buffer)));
    }
}

namespace {

// The characters of `cell` in decimal, its sign included.
size_t cell_length(int32_t cell) {
    // The magnitude, also of the most negative cell.
    const uint32_t magnitude =
        cell < 0 ? 0u - static_cast<uint32_t>(cell) : static_cast<uint32_t>(cell);
    size_t length = size_t{cell < 0} + 1;
    for (uint32_t power = 10; magnitude >= power; power *= 10) {
        ++length;
        if (power == 1000000000) break;
    }
    return length;
}

}  // namespace

size_t map_tile_list_length(const TileGrid& layer) {
    if (layer.cells.empty()) return 0;
    // A space after each cell but the last, and each cell's characters.
    size_t length = layer.cells.size() - 1;
    const int32_t* cell = layer.cells.data();
    const int32_t* const end = cell + layer.cells.size();
#ifdef __SSE2__
    // Four cells at a time where all four are tile numbers below 10000, as nearly all are: one
    // character each, and one more for each power of ten a cell reaches (counted as minus ones
    // in 32-bit lanes, emptied every run so that none overflows). Any other four one by one.
    constexpr ptrdiff_t RUN = 1 << 20;
    const __m128i ten_thousand = _mm_set1_epi32(9999);
    while (end - cell >= 4) {
        const int32_t* const run_end = cell + std::min((end - cell) / 4 * 4, RUN);
        __m128i counts = _mm_setzero_si128();
        for (; cell != run_end; cell += 4) {
            const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell));
            // Negative or too large.
            const __m128i other =
                _mm_or_si128(_mm_srai_epi32(cells, 31), _mm_cmpgt_epi32(cells, ten_thousand));
            if (_mm_movemask_epi8(other) != 0) {
                for (int i = 0; i < 4; ++i) length += cell_length(cell[i]);
                continue;
            }
            length += 4;
            counts = _mm_add_epi32(
                counts, _mm_add_epi32(_mm_cmpgt_epi32(cells, _mm_set1_epi32(9)),
                                      _mm_add_epi32(_mm_cmpgt_epi32(cells, _mm_set1_epi32(99)),
                                                    _mm_cmpgt_epi32(cells, _mm_set1_epi32(999)))));
        }
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), counts);
        for (const int32_t lane : lanes) length += static_cast<size_t>(-static_cast<int64_t>(lane));
    }
#endif
    for (; cell != end; ++cell) length += cell_length(*cell);
    return length;
}

void map_tile_list_format(const TileGrid& layer, std::string& out) {
    // Mostly numbers of a few digits: room for three and a space each grows once at most.
    // (Room for the longest cells everywhere would be four times the usual list, all of it
    // touched.)
    out.reserve(out.size() + layer.cells.size() * 4);
    map_tile_list_write(layer, [&out](std::string_view run) { out.append(run); });
}

namespace {

// Which bytes of a block of at most 64 are spaces, and which are neither a space nor a digit.
struct BlockMasks {
    uint64_t spaces = 0;
    uint64_t others = 0;
};

BlockMasks block_masks(const char* block, size_t length) {
    BlockMasks masks;
#ifdef __SSE2__
    if (length == 64) {
        const __m128i space = _mm_set1_epi8(' ');
        // Digits are the bytes that, biased by '0' + 128, are below -128 + 10 as signed bytes.
        const __m128i bias = _mm_set1_epi8(static_cast<char>('0' + 128));
        const __m128i ten = _mm_set1_epi8(static_cast<char>(-128 + 10));
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + part);
            const __m128i is_space = _mm_cmpeq_epi8(bytes, space);
            const __m128i is_digit = _mm_cmplt_epi8(_mm_sub_epi8(bytes, bias), ten);
            const auto spaces = static_cast<uint16_t>(_mm_movemask_epi8(is_space));
            const auto known =
                static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(is_space, is_digit)));
            masks.spaces |= uint64_t{spaces} << (16 * part);
            masks.others |= uint64_t{static_cast<uint16_t>(~known)} << (16 * part);
        }
        return masks;
    }
#endif
    for (size_t i = 0; i < length; ++i) {
        const char c = block[i];
        masks.spaces |= uint64_t{c == ' '} << i;
        masks.others |= uint64_t{c != ' ' && (c < '0' || c > '9')} << i;
    }
    return masks;
}

// The value of `length` (1 to 8) digits at `start`, from one eight-byte load that the text must
// allow: the digits are moved to the top bytes behind leading zeros and combined pairwise.
uint32_t digits_value(const char* start, size_t length) {
    uint64_t chunk;
    std::memcpy(&chunk, start, sizeof chunk);
    if constexpr (std::endian::native == std::endian::big) chunk = __builtin_bswap64(chunk);
    uint64_t value = (chunk & 0x0F0F0F0F0F0F0F0Fu) << ((8 * (8 - length)) & 63);
    value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFu;
    value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFu;
    return static_cast<uint32_t>(value * 10000 + (value >> 32));
}

// Tile ids are never negative.
int32_t general_piece_value(const char* start, const char* stop) {
    return std::max(0, int_parse(std::string_view(start, static_cast<size_t>(stop - start))));
}

// The common text, nothing but numbers of one to eight digits between single spaces, read
// without a branch per digit or per piece. Answers false, leaving `layer` partly written, as soon
// as the text is anything else.
bool parse_plain(std::string_view text, TileGrid& layer) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    int32_t* cell = layer.cells.data();
    int32_t* const cells_end = cell + layer.cells.size();
    const char* piece = begin;
    size_t lengths = 0;  // every piece length less one, or-ed: at most 7 when all fit
    for (size_t block = 0; block < text.size() && cell != cells_end; block += 64) {
        const BlockMasks masks =
            block_masks(begin + block, std::min<size_t>(64, text.size() - block));
        if (masks.others != 0) return false;
        uint64_t spaces = masks.spaces;
        // Most blocks need neither the check for the end of the layer nor for the end of the text.
        if (block + 64 + 8 <= text.size() && std::popcount(spaces) <= cells_end - cell) {
            for (; spaces != 0; spaces &= spaces - 1) {
                const char* separator = begin + block + std::countr_zero(spaces);
                const auto length = static_cast<size_t>(separator - piece);
                lengths |= length - 1;
                *cell++ = static_cast<int32_t>(digits_value(piece, length));
                piece = separator + 1;
            }
            continue;
        }
        for (; spaces != 0 && cell != cells_end; spaces &= spaces - 1) {
            const char* separator = begin + block + std::countr_zero(spaces);
            const auto length = static_cast<size_t>(separator - piece);
            lengths |= length - 1;
            *cell++ = end - piece >= 8 ? static_cast<int32_t>(digits_value(piece, length))
                                       : general_piece_value(piece, separator);
            piece = separator + 1;
        }
    }
    if (cell != cells_end && piece != end) {
        lengths |= static_cast<size_t>(end - piece) - 1;
        *cell = general_piece_value(piece, end);
    }
    return lengths < 8;
}

void parse_general(std::string_view text, TileGrid& layer) {
    const char* piece = text.data();
    const char* const end = piece + text.size();
    for (int32_t& cell : layer.cells) {
        const char* separator = std::find(piece, end, ' ');
        cell = general_piece_value(piece, separator);
        if (separator == end) break;
        piece = separator + 1;
    }
}

}  // namespace

// A layer holds up to a quarter of a million numbers, so the separators are found 64 bytes at a
// time and reading one number never waits for the end of the one before.
TileGrid map_tile_list_parse(std::string_view text, int rows, int columns) {
    TileGrid layer(rows, columns);
    if (!text.empty() && !parse_plain(text, layer)) {
        std::fill(layer.cells.begin(), layer.cells.end(), 0);
        parse_general(text, layer);
    }
    return layer;
}

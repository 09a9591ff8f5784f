#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// String and number helpers shared by the readers of the data files.

// `content` with every tab and every line feed removed (carriage returns stay). The reader
// applies it to a whole file so that the writer's indentation never reaches the tree as text.
std::string utils_clean_file_content(std::string_view content);
// The same, in place, without a second copy of the text.
void utils_clean_file_content_in_place(std::string& content);

// `text` without a leading UTF-8 byte-order mark, which some editors write and the markup parser
// refuses.
std::string_view utils_skip_byte_order_mark(std::string_view text);

// `text` with every non-overlapping occurrence of `old`, scanning from the start and taken
// literally, replaced by `replacement`. An empty `old` matches nothing: the text is returned as is.
std::string string_replace(std::string_view text, std::string_view old,
                           std::string_view replacement);

// How many characters of a name the editor shows in its window title, tree and messages; the
// record keeps the whole name. Laying out a name of millions of characters would freeze the
// window for many seconds.
constexpr size_t SHOWN_NAME_CHARS = 200;

// `text` (UTF-8) when it has at most `max_chars` characters, else its first `max_chars`
// characters followed by "…". Only the characters kept are looked at.
std::string utils_shortened(std::string_view text, size_t max_chars = SHOWN_NAME_CHARS);

// Whether `value` lies between the bounds, both included; the bounds may come in either order.
bool utils_is_in_range(int32_t value, int32_t a, int32_t b);

// True exactly for "true"; "TRUE", "1", "" and everything else are false.
bool bool_parse(std::string_view text);
// "true" or "false".
std::string bool_to_string(bool value);

// Reads an integer the way every record does: leading white space is skipped, then an optional
// sign and the decimal digits that follow, up to the first other character. No digits give 0.
// A value outside the signed 32-bit range saturates at the nearest bound.
int32_t int_parse(std::string_view text);

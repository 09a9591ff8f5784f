#pragma once

#include "core/rect.h"

// The layouts of the pictures characters are drawn from, in pixels.
namespace picture_sheets {

// A face sheet (graphics/faces/): 4 × 4 faces of 48 × 48, numbered 0–15 left to right, then top
// to bottom.
constexpr int FACE_SHEET_WIDTH = 192;
constexpr int FACE_SHEET_HEIGHT = 192;
constexpr int FACE_SIZE = 48;
constexpr int FACE_COLUMNS = 4;
constexpr int FACES = 16;

// A character sheet (graphics/charsets/): 4 × 2 characters of 72 × 128, numbered 0–7 left to
// right, then top to bottom; each character has 3 frames (columns) for each of 4 facings (rows:
// up, right, down, left), every frame 24 × 32.
constexpr int CHARSET_WIDTH = 288;
constexpr int CHARSET_HEIGHT = 256;
constexpr int CHARACTER_WIDTH = 72;
constexpr int CHARACTER_HEIGHT = 128;
constexpr int CHARACTER_COLUMNS = 4;
constexpr int CHARACTERS = 8;
constexpr int FRAME_WIDTH = 24;
constexpr int FRAME_HEIGHT = 32;
constexpr int FRAMES = 3;
enum Facing { FACING_UP, FACING_RIGHT, FACING_DOWN, FACING_LEFT };
constexpr int FACINGS = 4;

// Where face `index` (0 … FACES − 1) lies on its sheet.
constexpr Rect face_rect(int index) {
    return {index % FACE_COLUMNS * FACE_SIZE, index / FACE_COLUMNS * FACE_SIZE, FACE_SIZE,
            FACE_SIZE};
}

// Where the frame `frame` (0 … FRAMES − 1) of `character` (0 … CHARACTERS − 1) facing `facing`
// lies on its sheet.
constexpr Rect frame_rect(int character, Facing facing, int frame) {
    return {character % CHARACTER_COLUMNS * CHARACTER_WIDTH + frame * FRAME_WIDTH,
            character / CHARACTER_COLUMNS * CHARACTER_HEIGHT + facing * FRAME_HEIGHT, FRAME_WIDTH,
            FRAME_HEIGHT};
}

}  // namespace picture_sheets

/*
 * Stores one 16-bit value per level, level n at index n - 1. Values pass through one clamp before
 * being stored, whether set singly, generated from a shape or read from text, so they stay between
 * MIN_VALUE and MAX_VALUE.
 */
#include "core/parameter_curve.h"

#include <algorithm>
#include <cmath>

#include "core/utils.h"

namespace {

// Takes 64 bits so that a product or rounded result is limited before it is narrowed.
int clamped(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, ParameterCurve::MIN_VALUE, ParameterCurve::MAX_VALUE));
}

// Maps progress 0 to 1 onto 0 to 1, with both ends fixed for every shape. Halfway, at t = 0.5,
// STRAIGHT gives 0.5, EVEN 0.375, LATE 0.25 and EARLY 0.75.
double shaped(ParameterCurve::Shape shape, double t) {
    switch (shape) {
        case ParameterCurve::Shape::STRAIGHT:
            return t;
        case ParameterCurve::Shape::EVEN:
            return (t + t * t) / 2;
        case ParameterCurve::Shape::LATE:
            return t * t;
        case ParameterCurve::Shape::EARLY:
            return 1 - (1 - t) * (1 - t);
    }
    return t;
}

}  // namespace

ParameterCurve::ParameterCurve() { values_.fill(MIN_VALUE); }

// Reading takes the nearest valid level, whereas set_value ignores a level out of range.
int ParameterCurve::value(int level) const { return values_[std::clamp(level, 1, LEVELS) - 1]; }

void ParameterCurve::set_value(int level, int value) {
    if (level < 1 || level > LEVELS) return;
    values_[level - 1] = static_cast<int16_t>(clamped(value));
}

void ParameterCurve::fill(int first, int last, Shape shape) {
    first = clamped(first);
    last = clamped(last);
    for (int level = 1; level <= LEVELS; ++level) {
        const double t = double(level - 1) / (LEVELS - 1);
        values_[level - 1] =
            static_cast<int16_t>(clamped(std::lround(first + (last - first) * shaped(shape, t))));
    }
    // Rounding never moves the ends, but they are the promise.
    values_.front() = static_cast<int16_t>(first);
    values_.back() = static_cast<int16_t>(last);
}

// The preset's numeric value indexes the factors, so their order must match the enumerators. A
// first value of 500 gives 5000, 4000, 3000 or 2000, before the limit is applied.
int ParameterCurve::preset_last_value(Preset preset, int first) {
    static constexpr int factors[] = {10, 8, 6, 4};
    return clamped(int64_t{clamped(first)} * factors[static_cast<int>(preset)]);
}

void ParameterCurve::apply_preset(Preset preset) {
    const int first = values_.front();
    fill(first, preset_last_value(preset, first), Shape::EVEN);
}

std::string ParameterCurve::to_text() const {
    std::string text;
    for (int16_t value : values_) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

// Short text repeats its last value to the end: "10 20" sets level 1 to 10 and all later levels to
// 20, and returns false. Text without any words fills the curve with MIN_VALUE.
bool ParameterCurve::read_text(const std::string& text) {
    bool mended = false;
    int count = 0;
    int last = MIN_VALUE;
    size_t pos = 0;
    while (count < LEVELS) {
        pos = text.find_first_not_of(" \t\r\n", pos);
        if (pos == std::string::npos) break;
        // With no further whitespace the search gives npos, the largest size_t, so the minimum is
        // the end of the text.
        const size_t end = std::min(text.find_first_of(" \t\r\n", pos), text.size());
        const int32_t read = int_parse(std::string_view(text).substr(pos, end - pos));
        last = clamped(read);
        if (last != read) mended = true;
        values_[count++] = static_cast<int16_t>(last);
        pos = end;
    }
    if (count < LEVELS) mended = true;
    for (int i = count; i < LEVELS; ++i) values_[i] = static_cast<int16_t>(last);
    if (count == LEVELS && text.find_first_not_of(" \t\r\n", pos) != std::string::npos)
        mended = true;
    return !mended;
}

#pragma once

#include <array>
#include <cstdint>
#include <string>

// One parameter of a character (its maximum hit points, for example) for every level: a value
// from MIN_VALUE to MAX_VALUE for each level from 1 to LEVELS.
class ParameterCurve {
  public:
    static constexpr int LEVELS = 99;
    static constexpr int MIN_VALUE = 1;
    static constexpr int MAX_VALUE = 999;

    // The ready-made growths of the "Easy choice" buttons, fastest first.
    enum class Preset { GREAT, GOOD, NORMAL, LOW };
    // How a filled curve climbs from its first value to its last.
    enum class Shape {
        STRAIGHT,  // the same step at every level
        EVEN,      // a little slower at first: (t + t²) / 2, the presets' shape
        LATE,      // slowly at first, fast near the end: t²
        EARLY,     // fast at first, slowly near the end: 1 − (1 − t)²
    };

    // Every level at MIN_VALUE.
    ParameterCurve();

    // `level` 1 … LEVELS; a level outside gives the nearest end.
    int value(int level) const;
    // Sets the value at `level` (1 … LEVELS, others ignored), clamped into MIN … MAX_VALUE.
    void set_value(int level, int value);

    // Fills every level from `first` at level 1 to `last` at level LEVELS, both exact (after
    // clamping into MIN … MAX_VALUE), along `shape`: level L gets first + (last − first) × s(t)
    // with t = (L − 1) / (LEVELS − 1), rounded to the nearest integer.
    void fill(int first, int last, Shape shape);
    // Fills the curve from its own value at level 1 by `preset`: the last value is the first
    // times 10 (GREAT), 8 (GOOD), 6 (NORMAL) or 4 (LOW), at most MAX_VALUE, along Shape::EVEN.
    void apply_preset(Preset preset);
    // The last value `apply_preset` gives for a first value.
    static int preset_last_value(Preset preset, int first);

    // The values, space-separated, level 1 first.
    std::string to_text() const;
    // Reads what to_text wrote. Values outside the range are clamped, missing ones repeat the
    // last value read (MIN_VALUE when none), extra ones are ignored. Returns false when anything
    // had to be mended that way.
    bool read_text(const std::string& text);

    bool operator==(const ParameterCurve&) const = default;

  private:
    std::array<int16_t, LEVELS> values_;
};

#pragma once

#include <cstdint>

// xoshiro256** (Blackman and Vigna), seeded through splitmix64: a small generator whose every
// number is defined by its seed alone, so a seed gives the same sequence on every machine and
// compiler (the standard library's distributions are not specified that exactly).
class Xoshiro256 {
  public:
    explicit Xoshiro256(uint64_t seed);

    uint64_t next();
    // A number in 0 … bound − 1 without bias (Lemire's multiply and reject); 0 for bound 0.
    uint64_t below(uint64_t bound);
    // A number in low … high, both included (low ≤ high).
    int between(int low, int high);
    // True with the chance `percent` in 100.
    bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }

  private:
    uint64_t state_[4];
};

/*
 * Expands a seed into four state words and steps them per draw; ranged draws use the raw one, so
 * call order shapes the results.
 */
#include "core/xoshiro256.h"

namespace {

// Needs k in 1 to 63, since a shift by 64 is undefined.
uint64_t rotate_left(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

Xoshiro256::Xoshiro256(uint64_t seed) {
    // The call advances seed through its reference, so each word differs.
    for (uint64_t& word : state_) word = splitmix64(seed);
}

uint64_t Xoshiro256::next() {
    const uint64_t result = rotate_left(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotate_left(state_[3], 45);
    return result;
}

uint64_t Xoshiro256::below(uint64_t bound) {
    if (bound == 0) return 0;
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * bound;
    auto low = static_cast<uint64_t>(product);
    if (low < bound) {
        // This is 2^64 mod bound, 6 for bound 10; redrawing lower halves below it leaves each
        // result equally likely.
        const uint64_t threshold = -bound % bound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next()) * bound;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

int Xoshiro256::between(int low, int high) {
    // Widened before subtracting, as high - low can overflow int; -3 to 3 gives 7.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(below(span)));
}

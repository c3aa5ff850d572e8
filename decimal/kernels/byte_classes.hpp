#pragma once

// The classes of a window's bytes, as the bulk readers see them.

#include <cstdint>

// What a bulk reader sees of 64 bytes: where the digits, blanks, minus signs and signs of either kind
// stand, one bit a byte, the first byte lowest.
struct ByteClasses {
    std::uint64_t digits = 0;
    std::uint64_t blanks = 0;
    std::uint64_t minus = 0;
    std::uint64_t signs = 0;
};

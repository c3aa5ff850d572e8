#pragma once

// palettecount's course and the counting of its bins, apart from the real console so that tests can run
// them.

#include "console.hpp"
#include "heap.hpp"

#include <cstdint>

// The whole run of the palette counter; returns the exit status.
int palettecount(Console& console, const Heap& heap);

// A bin of the palette: the last pixel that fell into it, and how many did, however many that is.
struct PaletteBin {
    std::int32_t value;
    std::int64_t count;
};

constexpr std::int32_t binCount = 3;

// Adds the pixels of a row to the counts of their bins.
void countBins(const std::int32_t* row, std::int32_t cols, std::int64_t (&counts)[binCount]);

// Gives each bin its count and the last of its pixels in row-major order, as one pass that sets value
// and count pixel by pixel would.
void binPixels(std::int32_t* const* matrix, std::int32_t rows, std::int32_t cols,
               const std::int64_t (&counts)[binCount], PaletteBin* const* palette);

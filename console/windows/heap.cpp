// The runtime heap on Windows: no tuning, as the tuning of the POSIX heap has no counterpart here, and
// the layout of its blocks.
#include "heap.hpp"

#include <cstdint>

void prepareRuntimeHeap(std::size_t) {}

// msvcrt's malloc takes its blocks from the process heap, whose blocks on 64-bit Windows carry a header
// of 16 bytes and are rounded to 16; a block beyond what a fixed-size heap holds, slightly under 1 MiB
// for a 64-bit process as HeapCreate's documentation gives it, is committed in whole pages of its own.
BlockLayout runtimeBlockLayout() {
    return {16, 16, 32, std::size_t{1016} << 10, 16, 4096};
}

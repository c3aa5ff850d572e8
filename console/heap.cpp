// The runtime heap behind the heap seam; its tuning is the platform's (posix/heap.cpp, windows/heap.cpp).
#include "heap.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void* allocateFromRuntime(void*, std::size_t bytes) {
    return std::malloc(bytes);
}

void* allocateZeroedFromRuntime(void*, std::size_t count, std::size_t size) {
    return std::calloc(count, size);
}

void releaseToRuntime(void*, void* block) {
    std::free(block);
}

bool prepareForBlocks(void*, std::size_t bytes) {
    prepareRuntimeHeap(bytes);
    return true;
}

}  // namespace

Heap runtimeHeap() {
    return {nullptr, allocateFromRuntime, allocateZeroedFromRuntime, releaseToRuntime, prepareForBlocks};
}

std::size_t blockFootprint(std::size_t bytes) {
    // A block carries a word of bookkeeping and is rounded to 16 bytes, 32 at the least; a large one is
    // mapped on its own, in whole pages.
    constexpr std::size_t mappedOnItsOwn = std::size_t{128} << 10;
    if (bytes > SIZE_MAX / 2) {
        return SIZE_MAX;
    }
    if (bytes >= mappedOnItsOwn) {
        return (bytes + 16 + 4095) / 4096 * 4096;
    }
    return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

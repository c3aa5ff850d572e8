// The runtime heap behind the heap seam; its tuning and the layout of its blocks are the platform's
// (posix/heap.cpp, windows/heap.cpp, wasi/heap.cpp).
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
    const BlockLayout layout = runtimeBlockLayout();
    if (bytes > SIZE_MAX / 2) {
        return SIZE_MAX;
    }
    if (bytes >= layout.largeFrom) {
        return (bytes + layout.largeHeader + layout.pageSize - 1) / layout.pageSize * layout.pageSize;
    }
    return std::max(layout.least,
                    (bytes + layout.header + layout.granule - 1) / layout.granule * layout.granule);
}

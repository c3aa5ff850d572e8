// The runtime heap whose reserve refuses what the memory reckoning says cannot be had.
#include "reckoning.hpp"

namespace {

bool reserveWithinRoom(void* root, std::size_t bytes) {
    if (bytes > memoryRoom(static_cast<const char*>(root))) {
        return false;
    }
    prepareRuntimeHeap(bytes);
    return true;
}

}  // namespace

Heap reckonedRuntimeHeap(const char* root) {
    Heap heap = runtimeHeap();
    // The heap's context is never written through.
    heap.context = const_cast<char*>(root);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    heap.reserve = reserveWithinRoom;
    return heap;
}

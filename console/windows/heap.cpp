// The runtime heap's tuning on Windows: none; the tuning of the POSIX heap has no counterpart here.
#include "heap.hpp"

void prepareRuntimeHeap(std::size_t) {}

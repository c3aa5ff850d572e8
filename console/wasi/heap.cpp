// The runtime heap's tuning on WebAssembly: none. The C library's heap grows the module's linear memory,
// which has no pages of the system's to fault in or to back with huge ones.
#include "heap.hpp"

void prepareRuntimeHeap(std::size_t) {}

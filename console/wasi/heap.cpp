// The runtime heap on WebAssembly: no tuning, as the C library's heap grows the module's linear memory,
// which has no pages of the system's to fault in or to back with huge ones; and the layout of its blocks.
#include "heap.hpp"

#include <cstdint>

void prepareRuntimeHeap(std::size_t) {}

// wasi-libc's dlmalloc: a block carries one size_t of bookkeeping, 4 bytes on wasm32, and is rounded to
// 16 bytes, 16 at the least. Nothing is mapped on its own: every block comes from the linear memory.
BlockLayout runtimeBlockLayout() {
    return {sizeof(std::size_t), 16, 16, SIZE_MAX, 0, 65536};
}

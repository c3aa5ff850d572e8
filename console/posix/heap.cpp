// The runtime heap's tuning on POSIX systems: grown at once, on huge pages, where the C library and the
// kernel take it.
#include "heap.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

// Many small blocks come from the top of the heap, which grows a little at a time, and each new page
// costs a fault. Grown once for all of them, on a region that the kernel may back with huge pages, they
// cost a few hundred faults instead of thousands. Where the heap cannot grow so, nothing is lost.
void prepareRuntimeHeap(std::size_t bytes) {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_MAX) && defined(MADV_HUGEPAGE)
    constexpr std::size_t hugePage = std::size_t{2} << 20;
    constexpr int defaultMappingCount = 65536;
    if (bytes < 2 * hugePage) {
        return;
    }
    // Room given back stays at the top for the blocks to come, and the one large block comes from the
    // top instead of a mapping of its own.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(sizeProduct(bytes, 2), INT32_MAX)));
    mallopt(M_MMAP_MAX, 0);
    void* room = std::malloc(bytes);
    mallopt(M_MMAP_MAX, defaultMappingCount);
    if (room == nullptr) {
        return;
    }
    // The whole huge pages within the room. Advice that the kernel does not take costs nothing.
    const std::size_t skip = (hugePage - reinterpret_cast<std::uintptr_t>(room) % hugePage) % hugePage;
    if (bytes > skip + hugePage) {
        (void)::madvise(static_cast<char*>(room) + skip, (bytes - skip) / hugePage * hugePage, MADV_HUGEPAGE);
    }
    std::free(room);
#else
    (void)bytes;
#endif
}

// glibc's blocks carry a word of bookkeeping and are rounded to 16 bytes, 32 at the least; a block of
// 128 KiB and more is mapped on its own, in whole pages, with two words before it. The C libraries of
// other POSIX systems (musl, the BSDs, macOS) keep their blocks in size classes of their own, whose
// rounding this follows closely enough for a reckoning of whole images.
BlockLayout runtimeBlockLayout() {
    return {8, 16, 32, std::size_t{128} << 10, 16, 4096};
}

#pragma once

// The heap seam: the runtime heap as plain functions, and what its blocks take of it.

#include <cstddef>
#include <cstdint>

// The runtime heap as plain functions, so that a test can make any one allocation fail or stand in a
// small machine.
struct Heap {
    void* context;
    // Uninitialised room for bytes; null when the heap cannot give it.
    void* (*allocate)(void* context, std::size_t bytes);
    // Zero-filled room for count elements of size bytes each; null when the heap cannot give it.
    void* (*allocateZeroed)(void* context, std::size_t count, std::size_t size);
    void (*release)(void* context, void* block);
    // Readies the heap for blocks of about bytes in all, their overhead included, that the program is
    // about to ask for; false when this process cannot be given that much, so that the program can say
    // so at once instead of meeting the limit, or the kernel's OOM killer, halfway.
    bool (*reserve)(void* context, std::size_t bytes);
};

// The runtime heap. Its reserve readies the heap for the blocks to come and refuses nothing: the memory
// reckoning (reckoning.hpp) gives one that refuses what cannot be had.
Heap runtimeHeap();

// Readies the runtime heap for blocks of about bytes in all: the platform's own tuning, where it has any.
void prepareRuntimeHeap(std::size_t bytes);

// a times b, or SIZE_MAX where the product is beyond what a size holds, which no heap can give: a size
// from the input never wraps to a smaller one.
constexpr std::size_t sizeProduct(std::size_t a, std::size_t b) {
    std::size_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? SIZE_MAX : product;
}

// A block table: a table of count pointers, uninitialised or zero-filled as its program has it, each to a
// zero-filled block of its own, made table first and then block by block in index order. Null when the
// heap cannot give one of them: what it gave is left to the process's end, as the programs end at once.
enum class TableFill { uninitialised, zeroFilled };

template <typename Block>
Block** allocateBlockTable(const Heap& heap, std::int32_t count, TableFill fill) {
    const auto entries = static_cast<std::size_t>(count);
    // A table of pointers to the blocks, as the programs have it.
    // NOLINTBEGIN(bugprone-sizeof-expression)
    void* const room = fill == TableFill::zeroFilled
                           ? heap.allocateZeroed(heap.context, entries, sizeof(Block*))
                           : heap.allocate(heap.context, sizeProduct(entries, sizeof(Block*)));
    // NOLINTEND(bugprone-sizeof-expression)
    auto** const table = static_cast<Block**>(room);
    if (table == nullptr) {
        return nullptr;
    }
    for (std::size_t k = 0; k < entries; ++k) {
        table[k] = static_cast<Block*>(heap.allocateZeroed(heap.context, 1, sizeof(Block)));
        if (table[k] == nullptr) {
            return nullptr;
        }
    }
    return table;
}

// Gives back each block in index order, then the table.
template <typename Block>
void releaseBlockTable(const Heap& heap, Block** table, std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) {
        heap.release(heap.context, table[k]);
    }
    heap.release(heap.context, table);
}

// How the runtime heap lays out its blocks: the platform's C library's (posix/heap.cpp, windows/heap.cpp,
// wasi/heap.cpp).
struct BlockLayout {
    // The bookkeeping a block carries, the granule it is rounded up to, and the least it takes.
    std::size_t header;
    std::size_t granule;
    std::size_t least;
    // From this size on a block is mapped or committed on its own, in whole pages of pageSize, with
    // largeHeader bytes before it; SIZE_MAX where no block is.
    std::size_t largeFrom;
    std::size_t largeHeader;
    std::size_t pageSize;
};
BlockLayout runtimeBlockLayout();

// What a block of the given size takes from the runtime heap, its bookkeeping included; SIZE_MAX for a
// block beyond what the heap can give.
std::size_t blockFootprint(std::size_t bytes);

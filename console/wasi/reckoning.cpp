// The memory reckoning on WebAssembly: the linear memory that the module may still grow into. WASI has no
// resource limits and no control groups; the runtime's own limit shows when the memory grows.
#include "reckoning.hpp"

#include <algorithm>
#include <cstdint>

std::size_t memoryRoom(const char*) {
    // wasm32 addresses 4 GiB in pages of 64 KiB; size_t cannot hold the whole, so one byte is left out.
    constexpr std::uint64_t pageSize = 65536;
    constexpr std::uint64_t addressable = std::uint64_t{1} << 32;
    const std::uint64_t used = std::uint64_t{__builtin_wasm_memory_size(0)} * pageSize;
    return static_cast<std::size_t>(std::min<std::uint64_t>(addressable - used, SIZE_MAX));
}

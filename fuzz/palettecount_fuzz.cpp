// palettecount's course on the fuzzer's bytes.
#include "fuzz_console.hpp"
#include "palettecount.hpp"

// An image of a quarter of a million pixels prints more than the output cap lets through: a larger one
// would only cost the fuzzer its pace and the sanitizer's memory, so the heap gives no more.
constexpr std::size_t imageLimit = std::size_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<int> status = runFuzzed(data, size, palettecount, imageLimit);
    require(!status || *status == 0 || *status == 1 || *status == -1);
    return 0;
}

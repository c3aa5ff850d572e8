// menucalc's course on the fuzzer's bytes.
#include "fuzz_console.hpp"
#include "menucalc.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<int> status =
        runFuzzed(data, size, [](Console& console, const Heap&) { return menucalc(console); });
    // Every return in menucalc gives 0, so a run the output cap did not stop must end with status
    // 0.
    require(!status || *status == 0);
    return 0;
}

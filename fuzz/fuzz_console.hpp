#pragma once

// What the fuzz targets share: a console over the fuzzer's bytes, on the tests' stand-ins for its streams
// and heap.

#include "console.hpp"
#include "stand_ins.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

// How the first of a fuzzer's bytes sets up a console: how much one read hands over, how large the
// console's buffers are and which of the kernels this processor runs reads and writes the numbers, so
// that every kernel meets every buffer edge. The rest is the input.
struct FuzzedConsole {
    static constexpr std::size_t outputCap = std::size_t{1} << 20;
    struct CapReached {};

    FuzzedConsole(const std::uint8_t* data, std::size_t size) {
        if (size > 0) {
            streams.chunk = data[0] % 4 == 0 ? std::size_t{1} << 20 : 1 + data[0] % 17;
            bufferSize = data[0] >= 0x80 ? 32 + data[0] % 8 : Console::defaultBufferSize;
            const UsableKernels usable = usableDecimalKernels();
            kernel = usable.kernels[data[0] / 4U % usable.count];
            streams.input.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        }
        // Output beyond the cap ends the course: a short input asking for a huge factorial or image stays
        // quick.
        streams.outputCap = outputCap;
        streams.capReached = [] { throw CapReached{}; };
    }

    StringStreams streams{"", 1};
    std::size_t bufferSize = Console::defaultBufferSize;
    const DecimalKernel* kernel = &plainKernel;
};

// A heap of 16 MiB stands in the fuzzer's machine.
constexpr std::size_t fuzzedHeapRoom = std::size_t{16} << 20;

// Runs a course on the fuzzer's bytes, with a heap of heapRoom bytes; its status, or nothing when the
// output cap ended it.
template <typename Course>
std::optional<int> runFuzzed(const std::uint8_t* data, std::size_t size, Course course,
                             std::size_t heapRoom = fuzzedHeapRoom) {
    FuzzedConsole fuzzed(data, size);
    FailingHeap heap(FailingHeap::never, heapRoom);
    Console console(fuzzed.streams.streams(), fuzzed.bufferSize, *fuzzed.kernel);
    int status = 0;
    try {
        status = course(console, heap.heap());
        // Here, so that the console's own last flush has nothing left that could reach the cap.
        console.flush();
    } catch (const FuzzedConsole::CapReached&) {
        return std::nullopt;
    }
    return status;
}

// A broken invariant stops the fuzzer with the input that broke it.
inline void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

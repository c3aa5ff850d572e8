#pragma once

// Streams over strings, a heap that fails at will, and a course run in this process.

#include "console.hpp"
#include "heap.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Console streams over strings. chunk limits how much one read hands over, to reach every buffer edge.
struct StringStreams {
    explicit StringStreams(std::string given = "", std::size_t chunkSize = std::string::npos)
        : input(std::move(given)), chunk(chunkSize) {}

    std::string input;
    std::size_t chunk;
    std::size_t position = 0;
    // Whether the input is there before the console asks for it, as in a pipe or a file.
    bool typedAhead = false;
    std::string output;
    // How much output had been delivered when each read asked for input.
    std::vector<std::size_t> deliveredAtRead;

    Streams streams();
};

// A heap that refuses the allocation with the given number (counting from 0), or none, stands in a
// machine that can give room bytes in all, and releases whatever the course left behind.
class FailingHeap {
public:
    static constexpr int never = -1;

    explicit FailingHeap(int failingAllocation = never, std::size_t room = SIZE_MAX)
        : failingAllocation_(failingAllocation), room_(room) {}
    ~FailingHeap();
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    Heap heap();
    int allocations() const { return allocations_; }
    std::size_t outstanding() const { return blocks_.size(); }
    // Every request in order, as "uninitialised BYTES" or "zero-filled COUNTxSIZE".
    const std::vector<std::string>& requests() const { return requests_; }

private:
    static void* allocate(void* self, std::size_t bytes);
    static void* allocateZeroed(void* self, std::size_t count, std::size_t size);
    static void release(void* self, void* block);
    static bool reserve(void* self, std::size_t bytes);
    bool refuses();

    int failingAllocation_;
    std::size_t room_;
    int allocations_ = 0;
    std::vector<void*> blocks_;
    std::vector<std::string> requests_;
};

struct CourseRun {
    std::string output;
    int status;
};

// Runs a course in this process on the given input and heap.
CourseRun runCourse(int (*course)(Console&, const Heap&), const std::string& input, const Heap& heap);

#pragma once

// Stand-ins for the console's streams and heap, and a course run on them in this process: one set for the
// tests and the fuzz targets alike, so it needs nothing of GoogleTest.

#include "console.hpp"
#include "heap.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Console streams over strings. chunk limits how much one read hands over, to reach every buffer edge;
// output beyond outputCap calls capReached once, which may end the course by throwing, so that a short
// input that asks for a huge factorial or image stays quick.
struct StringStreams {
    explicit StringStreams(std::string given = "", std::size_t chunkSize = std::string::npos)
        : input(std::move(given)), chunk(chunkSize) {}

    std::string input;
    std::size_t chunk;
    std::size_t position = 0;
    // Whether the input is there before the console asks for it, as in a pipe or a file.
    bool typedAhead = false;
    std::string output;
    std::size_t outputCap = SIZE_MAX;
    void (*capReached)() = nullptr;
    // How much output had been delivered when each read asked for input.
    std::vector<std::size_t> deliveredAtRead;

    Streams streams() { return {this, read, write, waiting}; }

private:
    static std::size_t read(void* context, char* buffer, std::size_t capacity) {
        auto& self = *static_cast<StringStreams*>(context);
        self.deliveredAtRead.push_back(self.output.size());
        const std::size_t size = std::min({capacity, self.chunk, self.input.size() - self.position});
        self.input.copy(buffer, size, self.position);
        self.position += size;
        return size;
    }

    static bool write(void* context, const char* bytes, std::size_t size) {
        auto& self = *static_cast<StringStreams*>(context);
        const bool reaches =
            self.output.size() <= self.outputCap && size > self.outputCap - self.output.size();
        self.output.append(bytes, std::min(size, SIZE_MAX - self.output.size()));
        if (reaches && self.capReached != nullptr) {
            self.capReached();
        }
        return true;
    }

    static bool waiting(void* context) { return static_cast<StringStreams*>(context)->typedAhead; }
};

// A heap that refuses the allocation with the given number (counting from 0), or none, and whatever goes
// beyond room bytes in all, as a small machine would; it releases whatever the course left behind.
class FailingHeap {
public:
    static constexpr int never = -1;

    explicit FailingHeap(int failingAllocation = never, std::size_t room = SIZE_MAX)
        : failingAllocation_(failingAllocation), room_(room) {}
    ~FailingHeap() {
        for (void* block : blocks_) {
            std::free(block);
        }
    }
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    Heap heap() { return {this, allocate, allocateZeroed, release, reserve}; }
    int allocations() const { return static_cast<int>(requests_.size()); }
    std::size_t outstanding() const { return blocks_.size(); }
    // Every request in order, as "uninitialised BYTES" or "zero-filled COUNTxSIZE".
    std::vector<std::string> requests() const {
        std::vector<std::string> told;
        for (const Request& request : requests_) {
            told.push_back(request.zeroed ? "zero-filled " + std::to_string(request.count) + "x" +
                                                std::to_string(request.size)
                                          : "uninitialised " + std::to_string(request.size));
        }
        return told;
    }

private:
    struct Request {
        bool zeroed;
        std::size_t count;
        std::size_t size;
    };

    static void* allocate(void* self, std::size_t bytes) {
        return static_cast<FailingHeap*>(self)->take({false, 1, bytes});
    }
    static void* allocateZeroed(void* self, std::size_t count, std::size_t size) {
        return static_cast<FailingHeap*>(self)->take({true, count, size});
    }
    static void release(void* self, void* block) {
        static_cast<FailingHeap*>(self)->blocks_.erase(block);
        std::free(block);
    }
    static bool reserve(void* self, std::size_t bytes) {
        const auto& heap = *static_cast<FailingHeap*>(self);
        return bytes <= heap.room_ - heap.used_;
    }

    void* take(Request request) {
        const bool refused = static_cast<int>(requests_.size()) == failingAllocation_;
        requests_.push_back(request);
        const std::size_t bytes = sizeProduct(request.count, request.size);
        if (refused || bytes > room_ - used_) {
            return nullptr;
        }
        // A block of no bytes is still a block of its own, as the C library's may be.
        void* block = request.zeroed ? std::calloc(1, std::max<std::size_t>(bytes, 1))
                                     : std::malloc(std::max<std::size_t>(bytes, 1));
        if (block != nullptr) {
            used_ += bytes;
            blocks_.insert(block);
        }
        return block;
    }

    int failingAllocation_;
    std::size_t room_;
    std::size_t used_ = 0;
    std::vector<Request> requests_;
    // A set, so that releasing the many rows of a large image stays quick.
    std::unordered_set<void*> blocks_;
};

struct CourseRun {
    std::string output;
    int status;
};

// Runs a course in this process on the given input and heap.
inline CourseRun runCourse(int (*course)(Console&, const Heap&), const std::string& input, const Heap& heap) {
    StringStreams streams{input};
    int status = 0;
    {
        Console console(streams.streams());
        status = course(console, heap);
    }
    return {streams.output, status};
}

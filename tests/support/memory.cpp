// Streams over strings, a heap that fails at will, and a course run in this process.
#include "memory.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Records how much output exists, then hands over the least of capacity, chunk and the unread
// input; 0 once input is used up. With input "abcdef", chunk 4 and capacity 16, reads give 4, then
// 2, then 0.
std::size_t readString(void* context, char* buffer, std::size_t capacity) {
    auto& self = *static_cast<StringStreams*>(context);
    // Taken before any bytes are copied, so each entry shows what the console had written before
    // it asked for input.
    self.deliveredAtRead.push_back(self.output.size());
    const std::size_t size = std::min({capacity, self.chunk, self.input.size() - self.position});
    self.input.copy(buffer, size, self.position);
    self.position += size;
    return size;
}

bool writeString(void* context, const char* bytes, std::size_t size) {
    static_cast<StringStreams*>(context)->output.append(bytes, size);
    return true;
}

bool inputWaiting(void* context) {
    return static_cast<StringStreams*>(context)->typedAhead;
}

}  // namespace

Streams StringStreams::streams() {
    return {this, readString, writeString, inputWaiting};
}

FailingHeap::~FailingHeap() {
    for (void* block : blocks_) {
        std::free(block);
    }
}

Heap FailingHeap::heap() {
    return {this, allocate, allocateZeroed, release, reserve};
}

// Compares against the whole room, not room minus what has been handed out.
bool FailingHeap::reserve(void* self, std::size_t bytes) {
    return bytes <= static_cast<FailingHeap*>(self)->room_;
}

// Counts both kinds of request; post-increment tests the number before counting, so
// failingAllocation 2 refuses the third request, and never (-1) matches no count.
bool FailingHeap::refuses() {
    return allocations_++ == failingAllocation_;
}

void* FailingHeap::allocate(void* self, std::size_t bytes) {
    auto& heap = *static_cast<FailingHeap*>(self);
    // Logged before the refusal check, so refused requests also appear in requests().
    heap.requests_.push_back("uninitialised " + std::to_string(bytes));
    if (heap.refuses()) {
        return nullptr;
    }
    void* block = std::malloc(bytes);
    // Only blocks actually given are tracked, so the destructor frees exactly what the course
    // never released.
    if (block != nullptr) {
        heap.blocks_.push_back(block);
    }
    return block;
}

void* FailingHeap::allocateZeroed(void* self, std::size_t count, std::size_t size) {
    auto& heap = *static_cast<FailingHeap*>(self);
    heap.requests_.push_back("zero-filled " + std::to_string(count) + "x" + std::to_string(size));
    if (heap.refuses()) {
        return nullptr;
    }
    void* block = std::calloc(count, size);
    if (block != nullptr) {
        heap.blocks_.push_back(block);
    }
    return block;
}

// Drops the block from tracking before freeing it; an untracked or null block changes nothing in
// the list.
void FailingHeap::release(void* self, void* block) {
    auto& blocks = static_cast<FailingHeap*>(self)->blocks_;
    blocks.erase(std::remove(blocks.begin(), blocks.end(), block), blocks.end());
    std::free(block);
}

CourseRun runCourse(int (*course)(Console&, const Heap&), const std::string& input, const Heap& heap) {
    StringStreams streams{input};
    int status;
    {
        Console console(streams.streams());
        status = course(console, heap);
    }
    return {streams.output, status};
}

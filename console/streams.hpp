#pragma once

// The streams seam, which the console reads and writes through.

#include <cstddef>

// Where a console's bytes come from and go to: the process's standard streams, or a stand-in that a
// test or a fuzzer provides. Plain functions with a context, so no class hierarchy is needed.
struct Streams {
    void* context;
    // Fills up to capacity bytes and returns how many, waiting until there are some; 0 means the input
    // has ended.
    std::size_t (*read)(void* context, char* buffer, std::size_t capacity);
    // Delivers all size bytes, waiting as long as the reader needs; false when they cannot be delivered.
    bool (*write)(void* context, const char* bytes, std::size_t size);
    // Whether a read now would find input without waiting: typed ahead, piped in, or a file. May be
    // null, when every read may have to wait for the user.
    bool (*inputWaiting)(void* context);
};

// Standard input and output, blocking or not: a stream that is not ready is waited for, so the bytes
// and the outcome are those of a blocking run at any pace of the other side.
Streams standardStreams();

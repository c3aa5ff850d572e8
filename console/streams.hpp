#pragma once

// The streams seam, which the console reads and writes through.

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>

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
// and the outcome are those of a blocking run at any pace of the other side. Into a pipe or a file go the
// programs' Windows-1254 bytes; a terminal is shown their letters in its own character set. Output that
// cannot be written is told on standard error as "PROGRAM: write error: REASON", except where its
// reader has gone.
Streams standardStreams(const char* program);

// Writes text to standard error as it stands.
void writeStandardError(std::string_view text);

// Writes one line to standard error, its pieces joined and a line end after them, in one write: the one
// thing a program says there. A line too long for its buffer is cut.
inline void writeErrorLine(std::initializer_list<std::string_view> pieces) {
    char line[512];
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        const std::size_t taken =
            piece.size() < sizeof line - 1 - size ? piece.size() : sizeof line - 1 - size;
        std::memcpy(line + size, piece.data(), taken);
        size += taken;
    }
    line[size++] = '\n';
    writeStandardError({line, size});
}

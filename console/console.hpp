#pragma once

// The console of one program run: buffered integer input and buffered output in the forms the programs
// write, over the streams seam.

#include "decimal.hpp"
#include "heap.hpp"
#include "kernels.hpp"
#include "streams.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A number right-aligned in at least width places, as "%4d" writes it, among the pieces of a line; a
// count may go beyond 32 bits.
struct Field {
    std::int64_t value;
    int width;
};

// A double with the given decimals, as "%.2f" writes it in the C locale, among the pieces of a line.
struct Fixed {
    double value;
    int decimals;
};

// Everything written is delivered before a read waits for input, and at destruction. When output cannot
// be delivered the process ends at once with status 1.
class Console {
public:
    // Room for input and for output, each. Into the pipe of 1 MiB that the console asks for, a full
    // output buffer is half, which the reader drains while the program fills the other half. A test may
    // ask for less, to meet every buffer edge.
    static constexpr std::size_t defaultBufferSize = std::size_t{1} << 19;

    // Rows of numbers are read and written in bulk by the given kernel: for a program that reads them,
    // the best this processor runs (environmentKernel), for a test any of the list. The buffers come
    // from the given heap.
    explicit Console(Streams streams, std::size_t bufferSize = defaultBufferSize,
                     const DecimalKernel& kernel = plainKernel, Heap heap = runtimeHeap());
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // One "%d" read: a value, an invalid token (consumed up to the next white space) or the end.
    IntRead readInt();
    // count reads into values, up to the first that gives no value; returns its outcome, or
    // ReadOutcome::value when all count gave one.
    ReadOutcome readInts(std::int32_t* values, std::size_t count);

    void write(std::string_view text);
    // Texts, characters, numbers ("%d") and Field and Fixed forms one after the other, as a line of
    // printf writes them: room for all of them is made once, which spares each piece of a short line its
    // own check.
    template <typename... Pieces>
    requires(sizeof...(Pieces) > 1) void write(const Pieces&... pieces);
    void writeLine(std::string_view text);
    void writeChar(char c);
    // "%d" with width 0, "%3d" with width 3, and so on: right-aligned in at least width places.
    void writeInt(std::int32_t value, int width = 0);
    // The same for a count that may go beyond 32 bits.
    void writeInt(std::int64_t value, int width = 0);
    // Each value as writeInt writes it in the form's width, each followed by the form's separator.
    void writeInts(const std::int32_t* values, std::size_t count, FieldForm form);
    // "%.Nf" with N decimals, as printf writes it in the C locale.
    void writeFixed(double value, int decimals);

    void flush();

private:
    // Makes at least one unread byte available; false at the end of input.
    bool refill();
    // Sets the input's end behind the given bytes: the stop mark and the defined room that the quick
    // reads may look at behind it.
    void endInputAt(std::size_t size);
    IntRead readIntAcrossRefills();
    void writeAfterFlush(std::string_view text);
    // One piece of a line: the room it may touch, its bytes placed at the given place with no check, and
    // the same written with a check, for a line longer than the buffer.
    static std::size_t roomOf(char) { return 1; }
    static std::size_t roomOf(std::int32_t) { return fieldRoom; }
    static std::size_t roomOf(std::string_view text) { return text.size(); }
    static std::size_t roomOf(Field field) {
        return std::max(fieldRoom, static_cast<std::size_t>(std::max(field.width, 0)) + longestDigits);
    }
    static std::size_t roomOf(Fixed) { return fixedRoom; }
    static char* place(char* at, char c) {
        *at = c;
        return at + 1;
    }
    static char* place(char* at, std::int32_t value) { return at + formatInt(at, value, 0); }
    static char* place(char* at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    static char* place(char* at, Field field);
    static char* place(char* at, Fixed fixed);
    void writePiece(char c) { writeChar(c); }
    void writePiece(Field field) { writeInt(field.value, field.width); }
    void writePiece(Fixed fixed) { writeFixed(fixed.value, fixed.decimals); }
    void writePiece(std::int32_t value) { writeInt(value); }
    void writePiece(std::string_view text) { write(text); }
    void writeWideInt(std::int32_t value, std::size_t width);
    // The most that a 64-bit number takes with its sign, and that "%.Nf" takes for the largest double
    // with every decimal the programs ask for.
    static constexpr std::size_t longestDigits = 20;
    static constexpr std::size_t fixedRoom = 400;

    Streams streams_;
    DecimalKernel kernel_;
    Heap heap_;
    // The buffers come from the heap, so that a small stack holds the console, and their pages are
    // touched only as they fill. Where the heap has no room for them, the small ones below serve.
    char* input_;
    char* output_;
    std::size_t inputCapacity_;
    std::size_t outputCapacity_;
    // The unread input, [unread_, inputEnd_), held as places so that a read moves one of them only.
    const char* unread_;
    const char* inputEnd_;
    bool inputEnded_ = false;
    std::size_t outputSize_ = 0;
    static constexpr std::size_t smallBufferSize = 4096;
    char smallInput_[smallBufferSize + parseSlack];
    char smallOutput_[smallBufferSize];
};

inline IntRead Console::readInt() {
    const WholeInt whole = parseWholeInt(unread_, inputEnd_);
    if (whole.next == nullptr) {
        return readIntAcrossRefills();
    }
    unread_ = whole.next;
    return {ReadOutcome::value, whole.value};
}

// The size is read before the bytes are copied and set after: as far as the compiler knows, the bytes may
// land on the size itself, and reading it again would make every write wait on the last one's store.
inline void Console::write(std::string_view text) {
    const std::size_t size = outputSize_;
    if (outputCapacity_ - size < text.size()) {
        writeAfterFlush(text);
        return;
    }
    std::memcpy(output_ + size, text.data(), text.size());
    outputSize_ = size + text.size();
}

// Inlined into each line, where the texts' sizes are known and the numbers need not go through memory.
template <typename... Pieces>
requires(sizeof...(Pieces) > 1) [[gnu::always_inline]] inline void Console::write(const Pieces&... pieces) {
    const std::size_t room = (roomOf(pieces) + ...);
    if (outputCapacity_ - outputSize_ < room) {
        flush();
        if (outputCapacity_ < room) {
            (writePiece(pieces), ...);
            return;
        }
    }
    char* at = output_ + outputSize_;
    ((at = place(at, pieces)), ...);
    outputSize_ = static_cast<std::size_t>(at - output_);
}

inline void Console::writeLine(std::string_view text) {
    write(text);
    writeChar('\n');
}

inline void Console::writeChar(char c) {
    write({&c, 1});
}

inline void Console::writeInt(std::int32_t value, int width) {
    const auto places = static_cast<std::size_t>(std::max(width, 0));
    if (places > widestField) {
        writeWideInt(value, places);
        return;
    }
    if (outputCapacity_ - outputSize_ < fieldRoom) {
        flush();
    }
    const std::size_t size = outputSize_;
    outputSize_ = size + formatInt(output_ + size, value, places);
}

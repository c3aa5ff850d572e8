// The console's buffers, its refills and its flushes, and the forms that are written out of line.
#include "console.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

// Enough for a field, its separator and what the batched writes may touch behind them.
constexpr std::size_t smallestBuffer = formattedRoom(widestField, widestSeparator) + formatSlack;

}  // namespace

Console::Console(Streams streams, std::size_t bufferSize, const DecimalKernel& kernel, Heap heap)
    : streams_(streams), kernel_(kernel), heap_(heap) {
    bufferSize = std::min<std::size_t>(std::max(bufferSize, smallestBuffer), SIZE_MAX / 2);
    input_ = static_cast<char*>(heap_.allocate(heap_.context, bufferSize + parseSlack));
    output_ = static_cast<char*>(heap_.allocate(heap_.context, bufferSize));
    inputCapacity_ = bufferSize;
    outputCapacity_ = bufferSize;
    if (input_ == nullptr || output_ == nullptr) {
        heap_.release(heap_.context, input_);
        heap_.release(heap_.context, output_);
        input_ = smallInput_;
        output_ = smallOutput_;
        inputCapacity_ = smallBufferSize;
        outputCapacity_ = smallBufferSize;
    }
    endInputAt(0);
}

Console::~Console() {
    flush();
    if (input_ != smallInput_) {
        heap_.release(heap_.context, input_);
        heap_.release(heap_.context, output_);
    }
}

void Console::endInputAt(std::size_t size) {
    // The stop mark, neither blank nor digit, so that the quick scans need no bounds of their own, and
    // behind it the bytes that they may look at: never a byte that was not written.
    std::memset(input_ + size, '\0', parseSlack);
    unread_ = input_;
    inputEnd_ = input_ + size;
}

bool Console::refill() {
    if (unread_ < inputEnd_) {
        return true;
    }
    if (inputEnded_) {
        return false;
    }
    // A read that waits for the user waits for one who has seen everything written so far. Input that
    // is already there is read at once, and what was written goes out with the next full buffer.
    if (streams_.inputWaiting == nullptr || !streams_.inputWaiting(streams_.context)) {
        flush();
    }
    const std::size_t got = streams_.read(streams_.context, input_, inputCapacity_);
    endInputAt(got);
    inputEnded_ = got == 0;
    return !inputEnded_;
}

IntRead Console::readIntAcrossRefills() {
    TokenScan scan;
    do {
        unread_ = scanToken(scan, unread_, inputEnd_);
    } while (scan.stage != TokenScan::Stage::done && refill());
    return tokenRead(scan);
}

ReadOutcome Console::readInts(std::int32_t* values, std::size_t count) {
    std::size_t taken = 0;
    while (taken < count) {
        const ParsedInts bulk = kernel_.parseInts(unread_, inputEnd_, values + taken, count - taken);
        taken += bulk.count;
        unread_ = bulk.next;
        if (taken == count) {
            break;
        }
        // The next token runs into the end of the buffer, or is no plain number: the quick way has
        // already been tried on it.
        const IntRead read = readIntAcrossRefills();
        if (read.outcome != ReadOutcome::value) {
            return read.outcome;
        }
        values[taken++] = read.value;
    }
    return ReadOutcome::value;
}

void Console::writeAfterFlush(std::string_view text) {
    flush();
    if (text.size() > outputCapacity_) {
        if (!streams_.write(streams_.context, text.data(), text.size())) {
            std::_Exit(1);
        }
        return;
    }
    std::memcpy(output_, text.data(), text.size());
    outputSize_ = text.size();
}

void Console::writeWideInt(std::int32_t value, std::size_t width) {
    // Wider than any number: the blanks beyond the widest field, then the number in that field.
    for (std::size_t k = widestField; k < width; ++k) {
        writeChar(' ');
    }
    writeInt(value, static_cast<int>(widestField));
}

namespace {

// The digits of a 64-bit value, with its sign, at the end of digits; how many.
std::size_t longDigits(std::int64_t value, char (&digits)[24]) {
    std::size_t size = 0;
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[sizeof digits - ++size] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[sizeof digits - ++size] = '-';
    }
    return size;
}

}  // namespace

void Console::writeInt(std::int64_t value, int width) {
    if (value >= INT32_MIN && value <= INT32_MAX) {
        writeInt(static_cast<std::int32_t>(value), width);
        return;
    }
    char digits[24];
    const std::size_t size = longDigits(value, digits);
    for (std::size_t k = size; k < static_cast<std::size_t>(std::max(width, 0)); ++k) {
        writeChar(' ');
    }
    write({digits + sizeof digits - size, size});
}

char* Console::place(char* at, Field field) {
    const auto width = static_cast<std::size_t>(std::max(field.width, 0));
    if (field.value >= INT32_MIN && field.value <= INT32_MAX && width <= widestField) {
        return at + formatInt(at, static_cast<std::int32_t>(field.value), width);
    }
    char digits[24];
    const std::size_t size = longDigits(field.value, digits);
    for (std::size_t k = size; k < width; ++k) {
        *at++ = ' ';
    }
    std::memcpy(at, digits + sizeof digits - size, size);
    return at + size;
}

char* Console::place(char* at, Fixed fixed) {
    char text[fixedRoom];
    const int length = std::snprintf(text, sizeof text, "%.*f", fixed.decimals, fixed.value);
    const std::size_t size = length > 0 ? std::min(static_cast<std::size_t>(length), sizeof text - 1) : 0;
    std::memcpy(at, text, size);
    return at + size;
}

void Console::writeInts(const std::int32_t* values, std::size_t count, FieldForm form) {
    const std::size_t places = form.width;
    const std::string_view separator = form.separator;
    if (places > widestField || separator.size() > widestSeparator) {
        for (std::size_t k = 0; k < count; ++k) {
            writeInt(values[k], static_cast<int>(std::min<std::size_t>(places, INT32_MAX)));
            write(separator);
        }
        return;
    }
    // In batches that the room left in the buffer surely holds.
    const std::size_t widest = formattedRoom(places, separator.size());
    for (std::size_t k = 0; k < count;) {
        if (outputCapacity_ - outputSize_ < widest + formatSlack) {
            flush();
        }
        const std::size_t batch = std::min(count - k, (outputCapacity_ - outputSize_ - formatSlack) / widest);
        outputSize_ += kernel_.formatInts(output_ + outputSize_, values + k, batch, places, separator);
        k += batch;
    }
}

void Console::writeFixed(double value, int decimals) {
    char text[fixedRoom];
    write({text, static_cast<std::size_t>(place(text, Fixed{value, decimals}) - text)});
}

void Console::flush() {
    if (outputSize_ == 0) {
        return;
    }
    const std::size_t size = outputSize_;
    outputSize_ = 0;
    if (!streams_.write(streams_.context, output_, size)) {
        std::_Exit(1);
    }
}

// The decimal codec and the console's reads against a plain reading of the same bytes: the codec on the
// whole range, each kernel that the processor runs in runs of reads, the console one read at a time and in
// whole runs of reads, at every buffer edge, must all give what the plain reading gives. The kernels also
// write the same bytes as formatInt, field by field, for the same bytes taken as numbers.
#include "fuzz_console.hpp"

#include <cstring>
#include <string>
#include <string_view>

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<IntRead> plainReading(std::string_view text) {
    std::vector<IntRead> reads;
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && blank(text[at])) {
            ++at;
        }
        if (at == text.size()) {
            return reads;
        }
        const bool negative = text[at] == '-';
        if (negative || text[at] == '+') {
            ++at;
        }
        std::int64_t magnitude = 0;
        std::size_t digits = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            if (magnitude <= (std::int64_t{1} << 32)) {
                magnitude = magnitude * 10 + (text[at] - '0');
            }
        }
        const std::int64_t value = negative ? -magnitude : magnitude;
        if (digits == 0 || value < INT32_MIN || value > INT32_MAX) {
            while (at < text.size() && !blank(text[at])) {
                ++at;
            }
            reads.push_back({ReadOutcome::invalid, 0});
        } else {
            reads.push_back({ReadOutcome::value, static_cast<std::int32_t>(value)});
        }
    }
}

bool same(const IntRead& a, const IntRead& b) {
    return a.outcome == b.outcome && a.value == b.value;
}

// The codec over the whole text, the quick way where it takes a token and the careful way otherwise.
void requireCodecReads(std::string_view text, const std::vector<IntRead>& expected) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + parseSlack, '\0');
    const char* next = buffer.data();
    const char* const last = buffer.data() + text.size();
    for (const IntRead& read : expected) {
        const WholeInt whole = parseWholeInt(next, last);
        if (whole.next != nullptr) {
            require(same({ReadOutcome::value, whole.value}, read));
            next = whole.next;
            continue;
        }
        TokenScan scan;
        next = scanToken(scan, next, last);
        require(same(tokenRead(scan), read));
    }
    TokenScan scan;
    scanToken(scan, next, last);
    require(tokenRead(scan).outcome == ReadOutcome::end);
}

// Runs of bulk reads of count numbers each, the careful way taking what a run leaves.
void requireBulkReads(const DecimalKernel& way, std::string_view text, std::size_t count,
                      const std::vector<IntRead>& expected) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + parseSlack, '\0');
    const char* next = buffer.data();
    const char* const last = buffer.data() + text.size();
    std::vector<std::int32_t> values(count);
    std::size_t k = 0;
    for (;;) {
        const ParsedInts run = way.parseInts(next, last, values.data(), count);
        require(k + run.count <= expected.size());
        for (std::size_t v = 0; v < run.count; ++v, ++k) {
            require(same({ReadOutcome::value, values[v]}, expected[k]));
        }
        next = run.next;
        if (run.count == count) {
            continue;
        }
        TokenScan scan;
        next = scanToken(scan, next, last);
        const IntRead read = tokenRead(scan);
        if (read.outcome == ReadOutcome::end) {
            require(k == expected.size());
            return;
        }
        require(k < expected.size() && same(read, expected[k]));
        ++k;
    }
}

void requireBulkWrites(const DecimalKernel& way, const std::vector<std::int32_t>& values, std::size_t width,
                       std::string_view separator) {
    std::string expected;
    for (const std::int32_t v : values) {
        char field[fieldRoom];
        expected.append(field, formatInt(field, v, width));
        expected += separator;
    }
    std::string out(values.size() * formattedRoom(width, separator.size()) + formatSlack, '\0');
    const std::size_t size = way.formatInts(out.data(), values.data(), values.size(), width, separator);
    require(std::string_view(out).substr(0, size) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<IntRead> expected = plainReading(text);
    requireCodecReads(text, expected);

    // The same bytes as numbers, four at a time, mostly below 1000 as in an image.
    std::vector<std::int32_t> numbers(text.size() / 4);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        std::uint32_t bits;
        std::memcpy(&bits, text.data() + 4 * k, sizeof bits);
        numbers[k] = static_cast<std::int32_t>((bits & 0x80000000) != 0 ? bits : bits % 1000);
    }
    for (const DecimalKernel* way : usableDecimalKernels()) {
        requireBulkReads(*way, text, 1 + data[0] % 64, expected);
        requireBulkReads(*way, text, 4096, expected);
        requireBulkWrites(*way, numbers, threePlaceField.width, threePlaceField.separator);
        requireBulkWrites(*way, numbers, data[0] % 13, " ");
    }

    FuzzedConsole one(data, size);
    {
        Console console(one.streams.streams(), one.bufferSize, *one.kernel);
        for (const IntRead& read : expected) {
            require(same(console.readInt(), read));
        }
        require(console.readInt().outcome == ReadOutcome::end);
    }

    FuzzedConsole runs(data, size);
    Console console(runs.streams.streams(), runs.bufferSize, *runs.kernel);
    std::vector<std::int32_t> values(expected.size() + 1);
    std::size_t k = 0;
    for (;;) {
        const ReadOutcome outcome = console.readInts(values.data(), expected.size() - k + 1);
        std::size_t read = 0;
        while (k + read < expected.size() && expected[k + read].outcome == ReadOutcome::value) {
            require(values[read] == expected[k + read].value);
            ++read;
        }
        k += read;
        if (k == expected.size()) {
            require(outcome == ReadOutcome::end);
            return 0;
        }
        require(outcome == ReadOutcome::invalid);
        ++k;
    }
}

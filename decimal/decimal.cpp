// The careful reading of a token in pieces, and the plain bulk reader and writer that every kernel is held
// to.
#include "decimal.hpp"

namespace {

// One past the largest magnitude, the smallest value's.
constexpr std::int64_t beyond = std::int64_t{1} << 31;

bool fits(const TokenScan& scan) {
    return scan.anyDigit && scan.magnitude <= (scan.negative ? beyond : beyond - 1);
}

}  // namespace

const char* scanToken(TokenScan& scan, const char* first, const char* last) {
    using Stage = TokenScan::Stage;
    if (scan.stage == Stage::blanks) {
        while (first < last && isBlank(*first)) {
            ++first;
        }
        if (first == last) {
            return last;
        }
        scan.negative = *first == '-';
        if (scan.negative || *first == '+') {
            ++first;
        }
        scan.stage = Stage::digits;
    }
    if (scan.stage == Stage::digits) {
        for (; first < last && isDigit(*first); ++first) {
            scan.anyDigit = true;
            scan.magnitude = std::min(scan.magnitude * 10 + (*first - '0'), beyond + 1);
        }
        if (first == last) {
            return last;
        }
        scan.stage = fits(scan) ? Stage::done : Stage::rest;
    }
    if (scan.stage == Stage::rest) {
        while (first < last && !isBlank(*first)) {
            ++first;
        }
        if (first == last) {
            return last;
        }
        scan.stage = Stage::done;
    }
    return first;
}

IntRead tokenRead(const TokenScan& scan) {
    if (scan.stage == TokenScan::Stage::blanks) {
        return {ReadOutcome::end, 0};
    }
    if (!fits(scan)) {
        return {ReadOutcome::invalid, 0};
    }
    return {ReadOutcome::value, static_cast<std::int32_t>(scan.negative ? -scan.magnitude : scan.magnitude)};
}

ParsedInts parseInts(const char* first, const char* last, std::int32_t* values, std::size_t count) {
    std::size_t taken = 0;
    while (taken < count) {
        const WholeInt whole = parseWholeInt(first, last);
        if (whole.next == nullptr) {
            break;
        }
        values[taken++] = whole.value;
        first = whole.next;
    }
    return {first, taken};
}

namespace {

// The whole field of three places of a number below 1000, "%3d" and three blanks, in the six lowest bytes of
// eight, the first lowest: its three places from the table, and blanks behind.
std::uint64_t threePlaceFieldOf(std::uint32_t number) {
    return (smallFields[number] & 0xFFFFFF) | (eachByte(' ') & ~std::uint64_t{0xFFFFFF});
}

// Negative values the largest of all.
std::uint32_t unsignedOf(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

// Field by field. One copy of it serves every call: fields of three places come here only now and then.
[[gnu::noinline]] std::size_t formatEach(char* out, const std::int32_t* values, std::size_t count,
                                         std::size_t width, std::string_view separator) {
    // The separator is copied in a piece of fixed size; what lands behind it is overwritten next.
    char gap[widestSeparator] = {};
    std::memcpy(gap, separator.data(), std::min(separator.size(), sizeof gap));
    std::size_t size = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // Fields of three places take their numbers from the table whole; the byte of the
        // length behind them goes under the separator.
        if (width == threePlaceField.width && static_cast<std::uint32_t>(values[k]) < smallFields.size()) {
            storeLittle32(out + size, smallFields[static_cast<std::size_t>(values[k])]);
            size += width;
        } else {
            size += formatInt(out + size, values[k], width);
        }
        std::memcpy(out + size, gap, sizeof gap);
        size += separator.size();
    }
    return size;
}

}  // namespace

std::size_t formatInts(char* out, const std::int32_t* values, std::size_t count, std::size_t width,
                       std::string_view separator) {
    if (!isThreePlaceField(width, separator)) {
        return formatEach(out, values, count, width, separator);
    }
    // Fields of three places, four at a time where all four are below 1000: a store each, the last two bytes
    // of each overwritten by the next.
    std::size_t size = 0;
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        __builtin_prefetch(values + k + valuesAhead);
        // Taken before any store, which as far as the compiler knows may change them.
        const std::uint32_t four[] = {unsignedOf(values[k]), unsignedOf(values[k + 1]),
                                      unsignedOf(values[k + 2]), unsignedOf(values[k + 3])};
        // Their bits together tell at once where all four are below 512, as a pixel of 8 bits is.
        if ((four[0] | four[1] | four[2] | four[3]) >= 512 &&
            std::max({four[0], four[1], four[2], four[3]}) >= smallFields.size()) {
            size += formatEach(out + size, values + k, 4, width, separator);
            continue;
        }
        for (std::size_t f = 0; f < 4; ++f) {
            storeLittle64(out + size + threePlaceFieldSize * f, threePlaceFieldOf(four[f]));
        }
        size += 4 * threePlaceFieldSize;
    }
    return size + formatEach(out + size, values + k, count - k, width, separator);
}

// The readers alone: each named kernel reads the rows of numbers of an image's text, after its first
// line, into memory that is already in use, and its time a number is printed, one line a kernel in the
// order named. Built by bench/platforms.py against a build's decimal library, for a processor that
// runs the programs only through another build, as i686.
//
//     readers FILE KERNEL...
#include "kernels.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        return 2;
    }
    std::vector<char> text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.insert(text.end(), block, block + got);
    }
    std::fclose(file);
    const std::size_t size = text.size();
    text.resize(size + parseSlack, '\0');
    const char* rows = static_cast<const char*>(std::memchr(text.data(), '\n', size));
    if (rows == nullptr) {
        return 2;
    }
    ++rows;
    const char* end = text.data() + size;
    std::vector<std::int32_t> values(static_cast<std::size_t>(end - rows) / 2 + 1);
    // Once with the plain reader first, so that no kernel meets the values' pages fresh.
    plainKernel.parseInts(rows, end, values.data(), values.size());
    for (int k = 2; k < argc; ++k) {
        const DecimalKernel* kernel = chosenDecimalKernel(argv[k]);
        if (kernel == nullptr) {
            std::fprintf(stderr, "%s: no kernel this processor runs\n", argv[k]);
            return 2;
        }
        const auto start = std::chrono::steady_clock::now();
        const ParsedInts read = kernel->parseInts(rows, end, values.data(), values.size());
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        std::printf("%s %.3f\n", kernel->name, took.count() / static_cast<double>(read.count));
    }
    return 0;
}

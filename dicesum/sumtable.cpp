// The table of the dice totals that both dice programs share: its blocks, its filling and its lines.
#include "sumtable.hpp"

SumBin** allocateTable(const Heap& heap) {
    return allocateBlockTable<SumBin>(heap, sumCount, TableFill::uninitialised);
}

void releaseTable(const Heap& heap, SumBin** table) {
    releaseBlockTable(heap, table, sumCount);
}

void fillTable(SumBin* const* table) {
    for (std::int32_t i = 1; i <= 6; ++i) {
        for (std::int32_t j = 1; j <= 6; ++j) {
            for (std::int32_t k = 1; k <= 6; ++k) {
                const std::int32_t total = i + j + k;
                SumBin& bin = *table[total - 3];
                bin.sum = static_cast<float>(total);
                bin.probability += outcomeShare;
            }
        }
    }
}

void writeTable(Console& console, const SumBin* const* table) {
    for (std::int32_t b = 0; b < sumCount; ++b) {
        console.write(Fixed{table[b]->sum, 0}, '\t', Fixed{table[b]->probability, 8}, '\n');
    }
}

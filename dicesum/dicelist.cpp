// dicelist's course: the bare table of the dice totals, with every allocation checked.
#include "dicelist.hpp"

#include "sumtable.hpp"

namespace {

// Written without a line end.
constexpr std::string_view outOfMemory = "Bellekte yer ayrilamadi!!";

}  // namespace

int dicelist(Console& console, const Heap& heap) {
    SumBin** const table = allocateTable(heap);
    if (table == nullptr) {
        console.write(outOfMemory);
        return -1;
    }
    fillTable(table);
    writeTable(console, table);
    releaseTable(heap, table);
    return 0;
}

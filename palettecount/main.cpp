// palettecount: its course on the real console, the best kernel and the reckoned heap.
#include "palettecount.hpp"
#include "reckoning.hpp"

int main() {
    // The image's rows are read and written by the best kernel this processor runs.
    Console console(standardStreams(), Console::defaultBufferSize, bestDecimalKernel());
    return palettecount(console, reckonedRuntimeHeap());
}

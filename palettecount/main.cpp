#include "palettecount.hpp"
#include "reckoning.hpp"

int main() {
    Console console(standardStreams());
    return palettecount(console, reckonedRuntimeHeap());
}

// palettecount: its course on the real console, the best kernel and the reckoned heap, after its command
// line.
#include "palettecount.hpp"
#include "reckoning.hpp"

#include "program_about.hpp"

int main(int argc, char** argv) {
    // The image's rows are read and written by the best kernel this processor runs, its memory reckoned.
    return runOnStandardConsole(argc, argv, programAbout, palettecount, reckonedRuntimeHeap(),
                                environmentKernel);
}

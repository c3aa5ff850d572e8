// palettecount: its course on the real console, the best kernel and the reckoned heap, after its command
// line.
#include "palettecount.hpp"
#include "reckoning.hpp"

#include "command_line.hpp"

namespace {

constexpr ProgramAbout about{
    "palettecount",
    "Reads the size and the pixels of an image, prints it as a matrix, and counts its pixels in a\n"
    "palette of three bins (0 to 126, 127 to 253, 254 to 380).\n"};

}  // namespace

int main(int argc, char** argv) {
    // The image's rows are read and written by the best kernel this processor runs, its memory reckoned.
    return runOnStandardConsole(argc, argv, about, palettecount, reckonedRuntimeHeap(), environmentKernel);
}

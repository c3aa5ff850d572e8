// menucalc: its course on the real console, after its command line.
#include "menucalc.hpp"

#include "program_about.hpp"

int main(int argc, char** argv) {
    // menucalc asks the heap for nothing.
    return runOnStandardConsole(argc, argv, programAbout,
                                [](Console& console, const Heap&) { return menucalc(console); });
}

// menucalc: its course on the real console, after its command line.
#include "menucalc.hpp"

#include "command_line.hpp"

namespace {

constexpr ProgramAbout about{
    "menucalc",
    "A menu calculator for 32-bit integers: addition, subtraction, multiplication, division, and\n"
    "the factorial written out as its whole product. Results wrap around as 32-bit arithmetic does.\n"};

}  // namespace

int main(int argc, char** argv) {
    // menucalc asks the heap for nothing.
    return runOnStandardConsole(argc, argv, about,
                                [](Console& console, const Heap&) { return menucalc(console); });
}

// pointsort: its course on the real console, after its command line.
#include "pointsort.hpp"

#include "command_line.hpp"

namespace {

constexpr ProgramAbout about{
    "pointsort",
    "Lists five fixed points of integer space with their distances from the origin, asks for a\n"
    "direction, and lists them again sorted by distance: ascending for 1, descending otherwise.\n"};

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardConsole(argc, argv, about, pointsort);
}

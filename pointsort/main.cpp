// pointsort: its course on the real console, after its command line.
#include "pointsort.hpp"

#include "program_about.hpp"

int main(int argc, char** argv) {
    return runOnStandardConsole(argc, argv, programAbout, pointsort);
}

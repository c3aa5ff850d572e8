// dicelist: its course on the real console, after its command line.
#include "dicelist.hpp"

#include "program_about.hpp"

int main(int argc, char** argv) {
    return runOnStandardConsole(argc, argv, programAbout, dicelist);
}

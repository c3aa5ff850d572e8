// dicetable: its course on the real console, after its command line.
#include "dicetable.hpp"

#include "program_about.hpp"

int main(int argc, char** argv) {
    return runOnStandardConsole(argc, argv, programAbout, dicetable);
}

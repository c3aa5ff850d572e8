// dicelist: its course on the real console, after its command line.
#include "dicelist.hpp"

#include "command_line.hpp"

namespace {

constexpr ProgramAbout about{
    "dicelist", "Prints the probability of every total of three six-sided dice, one total a line.\n"};

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardConsole(argc, argv, about, dicelist);
}

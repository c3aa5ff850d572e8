// dicetable: its course on the real console, after its command line.
#include "dicetable.hpp"

#include "command_line.hpp"

namespace {

constexpr ProgramAbout about{
    "dicetable", "Prints the probability of every total of three six-sided dice, under a header.\n"};

}  // namespace

int main(int argc, char** argv) {
    return runOnStandardConsole(argc, argv, about, dicetable);
}

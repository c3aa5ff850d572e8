// menucalc: its course on the real console.
#include "menucalc.hpp"

int main() {
    Console console(standardStreams());
    return menucalc(console);
}

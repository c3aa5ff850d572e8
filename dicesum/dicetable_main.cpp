// dicetable: its course on the real console.
#include "dicetable.hpp"

int main() {
    Console console(standardStreams());
    return dicetable(console, runtimeHeap());
}

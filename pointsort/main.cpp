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
    const Streams streams = standardStreams(about.name);
    if (const std::optional<int> answered = answerCommandLine(argc, argv, about, streams)) {
        return *answered;
    }
    Console console(streams);
    return pointsort(console, runtimeHeap());
}

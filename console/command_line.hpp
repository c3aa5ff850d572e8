#pragma once

// The command line as GNU's programs take it: --help and --version, and a complaint for anything else;
// then the program's course on the real console.

#include "console.hpp"
#include "heap.hpp"
#include "streams.hpp"

#include <optional>

// What a program tells of itself.
struct ProgramAbout {
    const char* name;
    // What it does, in a sentence or two, each line ending in a line end.
    const char* purpose;
};

// Answers the command line before any dialogue, as getopt_long reads it (an unambiguous prefix names an
// option; "--" ends the options): --help and --version on output, with status 0 (on Windows /? too);
// any other option, or any operand, one complaint and a hint on standard error, with status 2. Nothing
// when the command line asks for nothing: the dialogue runs.
std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramAbout& about,
                                     const Streams& output);

// A program's course: its dialogue on a console, with the heap it takes its memory from.
using Course = int (*)(Console& console, const Heap& heap);

// Runs a program on the real console: what its command line asks is answered first, and else its course
// runs over the standard streams, its rows of numbers read and written by kernel. Its exit status.
int runOnStandardConsole(int argc, const char* const* argv, const ProgramAbout& about, Course course,
                         const Heap& heap = runtimeHeap(), const DecimalKernel& kernel = plainKernel);

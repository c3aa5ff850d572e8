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

// How a program takes the kernel it reads and writes its rows of numbers with, given its name: null when
// the choice is refused, which it has told on standard error.
using KernelChoice = const DecimalKernel* (*)(const char* program);

// The plain ways, for a program that reads no rows of numbers: it links none of the kernels.
inline const DecimalKernel* plainWays(const char*) {
    return &plainKernel;
}

// The kernel that the environment's KONSOL_KERNEL names, so that tests and benchmarks can take every
// path, or else the best this processor runs (kernel_choice.cpp). A name of no kernel that this processor
// runs is refused.
const DecimalKernel* environmentKernel(const char* program);

// Runs a program on the real console: what its command line asks is answered first; then its kernel is
// chosen, and a refused choice ends the run with status 2; else its course runs over the standard
// streams. Its exit status.
int runOnStandardConsole(int argc, const char* const* argv, const ProgramAbout& about, Course course,
                         const Heap& heap = runtimeHeap(), KernelChoice chooseKernel = plainWays);
